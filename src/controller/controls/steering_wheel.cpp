/*
 * Turns a finger's direction around the centre, or a tilt sample, into one steering axis from -1
 * to 1. Both inputs meet in emitAngle(), which stores the angle that restate() later repeats.
 */
#include "controller/controls/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvo {

double wheelAngleAt(QPointF pos, QSizeF size)
{
    const QPointF d = pos - QPointF(size.width() / 2.0, size.height() / 2.0);
    const double quarter = std::numbers::pi / 2.0;
    // Swapping the arguments and negating y measures from straight up, clockwise positive. In a
    // 200 × 200 box the corner (200, 0) is 45 degrees, giving 0.5; directions beyond a quarter
    // turn clamp to full lock.
    return std::clamp(std::atan2(d.x(), -d.y()), -quarter, quarter) / quarter;
}

double tiltFromAcceleration(double x, double y, double z)
{
    // Only the ratio of the components matters, so their unit cancels out. Full lock comes at 45
    // degrees: y = -5 with x = 5 and z = 0 gives 1.
    return std::clamp(std::atan2(-y, std::hypot(x, z)) / (std::numbers::pi / 4.0), -1.0, 1.0);
}

SteeringWheelInterpreter::SteeringWheelInterpreter(const ControlElement &element)
    : m_tiltMode(element.wheelMode() == u"tilt"),
      m_axis(element.wheelAxisCode()),
      m_target(targetOf(element))
{
}

QList<InputEvent> SteeringWheelInterpreter::follow(QPointF pos, QSizeF size, qint64 ts)
{
    return emitAngle(wheelAngleAt(pos, size), ts);
}

void SteeringWheelInterpreter::setTiltAvailable(bool available)
{
    // Repeating the known state must not raise the revision, which would cause a needless repaint.
    if (available == m_tiltAvailable)
        return;
    m_tiltAvailable = available;
    changed();
}

QList<InputEvent> SteeringWheelInterpreter::tilt(double value, qint64 ts)
{
    if (!followsTilt())
        return {};
    return emitAngle(std::clamp(value, -1.0, 1.0), ts);
}

QList<InputEvent> SteeringWheelInterpreter::restate(qint64 ts) const
{
    if (m_angle == 0.0 || !m_target)
        return {};
    return {stamped(InputEvent::axis(m_axis, *m_target, m_angle), ts)};
}

QList<InputEvent> SteeringWheelInterpreter::emitAngle(double value, qint64 ts)
{
    m_angle = value;
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::axis(m_axis, *m_target, value), ts)};
}

} // namespace qvo
