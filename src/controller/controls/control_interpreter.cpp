#include "controller/controls/control_interpreter.h"

#include "protocol/format_error.h"

namespace qvo {

bool ControlInterpreter::takes(QPointF, QSizeF) const
{
    return true;
}

QList<InputEvent> ControlInterpreter::tilt(double, qint64)
{
    return {};
}

QList<InputEvent> ControlInterpreter::restate(qint64) const
{
    return {};
}

std::optional<InputTarget> ControlInterpreter::targetOf(const ControlElement &element)
{
    try {
        return targetFromWire(element.target());
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

bool GestureOwner::claim(int pointId)
{
    if (m_pointId)
        return false;
    m_pointId = pointId;
    return true;
}

bool GestureOwner::letGo(int pointId)
{
    if (!owns(pointId))
        return false;
    m_pointId.reset();
    return true;
}

} // namespace qvo
