#include "controller/controls/joystick.h"

#include <algorithm>
#include <cmath>

namespace qvo {

QPointF joystickDeflection(QPointF pos, QSizeF size)
{
    const double radius = std::min(size.width(), size.height()) / 2.0;
    if (radius <= 0)
        return {};
    const QPointF v = (pos - QPointF(size.width() / 2.0, size.height() / 2.0)) / radius;
    const double length = std::hypot(v.x(), v.y());
    return length > 1.0 ? v / length : v;
}

JoystickInterpreter::JoystickInterpreter(const ControlElement &element)
    : m_axisX(element.axisCodeX()), m_axisY(element.axisCodeY()), m_target(targetOf(element))
{
}

QList<InputEvent> JoystickInterpreter::press(int pointId, QPointF pos, QSizeF size, qint64 ts)
{
    if (!m_owner.claim(pointId))
        return {};
    return setKnob(joystickDeflection(pos, size), ts);
}

QList<InputEvent> JoystickInterpreter::move(int pointId, QPointF pos, QSizeF size, qint64 ts)
{
    if (!m_owner.owns(pointId))
        return {};
    return setKnob(joystickDeflection(pos, size), ts);
}

QList<InputEvent> JoystickInterpreter::release(int pointId, qint64 ts)
{
    if (!m_owner.letGo(pointId))
        return {};
    return setKnob({}, ts);
}

QList<InputEvent> JoystickInterpreter::releaseAll(qint64 ts)
{
    // A stick at rest has nothing to let go of; only a held one sends its zeros.
    if (!m_owner.active() && m_knob.isNull())
        return {};
    m_owner.reset();
    return setKnob({}, ts);
}

QList<InputEvent> JoystickInterpreter::restate(qint64 ts) const
{
    if (m_knob.isNull() || !m_target)
        return {};
    return {stamped(InputEvent::axis(m_axisX, *m_target, m_knob.x()), ts),
            stamped(InputEvent::axis(m_axisY, *m_target, m_knob.y()), ts)};
}

QList<InputEvent> JoystickInterpreter::setKnob(QPointF knob, qint64 ts)
{
    m_knob = knob;
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::axis(m_axisX, *m_target, knob.x()), ts),
            stamped(InputEvent::axis(m_axisY, *m_target, knob.y()), ts)};
}

} // namespace qvo
