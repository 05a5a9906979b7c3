/*
 * Keeps a list of the attached controls and runs one action on those still alive: release, restate
 * or tilt.
 */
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

template <typename Action> void ControlInputSink::forEachControl(Action action)
{
    m_controls.removeAll(nullptr);
    // Walks a copy, because an action can deliver events whose handling attaches or detaches
    // controls. The null check skips a control destroyed during the walk.
    for (const QPointer<ControlItem> &control : QList(m_controls)) {
        if (control)
            action(*control);
    }
}

void ControlInputSink::releaseAllControls()
{
    forEachControl([](ControlItem &control) { control.releaseAll(); });
}

void ControlInputSink::restateControls()
{
    forEachControl([](ControlItem &control) { control.restate(); });
}

void ControlInputSink::tiltControls(double value)
{
    forEachControl([value](ControlItem &control) { control.tilt(value); });
}

} // namespace qvo
