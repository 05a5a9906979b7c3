#include "app/controls/control_input_sink.h"

#include "app/controls/control_item.h"

namespace qvo {

void ControlInputSink::attach(ControlItem *control)
{
    if (!m_controls.contains(control))
        m_controls.append(control);
}

void ControlInputSink::detach(ControlItem *control)
{
    m_controls.removeAll(control);
}

void ControlInputSink::releaseAllControls()
{
    m_controls.removeAll(nullptr);
    for (const QPointer<ControlItem> &control : QList(m_controls)) {
        if (control)
            control->releaseAll();
    }
}

void ControlInputSink::tiltControls(double value)
{
    m_controls.removeAll(nullptr);
    for (const QPointer<ControlItem> &control : QList(m_controls)) {
        if (control)
            control->tilt(value);
    }
}

} // namespace qvo
