/*
 * Converts a finger's offset from the box centre into a pair of axis values. Touches, moves and
 * letting go all pass through setKnob(), which stores the deflection for drawing and for restate()
 * and then reports both axes.
 */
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
    // In a 200 × 100 box the radius is 50, so a finger at (160, 130) gives (1.2, 1.6) of length 2,
    // which is scaled back to (0.6, 0.8); the direction is kept.
    return length > 1.0 ? v / length : v;
}

JoystickInterpreter::JoystickInterpreter(const ControlElement &element)
    : m_axisX(element.axisCodeX()), m_axisY(element.axisCodeY()), m_target(targetOf(element))
{
}

QList<InputEvent> JoystickInterpreter::follow(QPointF pos, QSizeF size, qint64 ts)
{
    return setKnob(joystickDeflection(pos, size), ts);
}

QList<InputEvent> JoystickInterpreter::restate(qint64 ts) const
{
    // A centred stick needs no restating, as zero is its rest position.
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
