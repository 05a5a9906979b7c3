/*
 * Supplies the defaults for controls without tilt or held state, and the ownership rule for
 * one-finger controls. press() claims the control for a point, move() and release() ignore other
 * points, and the derived kind's hooks produce the events.
 */
#include "controller/controls/control_interpreter.h"

#include "protocol/format_error.h"

namespace qvo {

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

QList<InputEvent> OneFingerInterpreter::press(int pointId, QPointF pos, QSizeF size, qint64 ts)
{
    if (m_owner || !canTake())
        return {};
    m_owner = pointId;
    return down(pos, size, ts);
}

QList<InputEvent> OneFingerInterpreter::move(int pointId, QPointF pos, QSizeF size, qint64 ts)
{
    // An empty owner compares unequal to any id, even the mouse's -1, so moves without an accepted
    // press are dropped.
    if (m_owner != pointId)
        return {};
    return follow(pos, size, ts);
}

QList<InputEvent> OneFingerInterpreter::release(int pointId, qint64 ts)
{
    if (m_owner != pointId)
        return {};
    m_owner.reset();
    return rest(ts);
}

QList<InputEvent> OneFingerInterpreter::releaseAll(qint64 ts)
{
    // Either condition is enough to go on: a stick held exactly at its centre is at rest yet
    // owned, and its owner must still be cleared.
    if (!m_owner && atRest())
        return {};
    m_owner.reset();
    return rest(ts);
}

} // namespace qvo
