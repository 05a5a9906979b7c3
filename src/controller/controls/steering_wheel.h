#pragma once

#include "controller/controls/control_interpreter.h"

namespace qvo {

// The steering angle (−1 full left … 1 full right) of a finger at `pos` in a wheel box `size`:
// the finger's angle around the centre from straight up, clockwise, clamped to a quarter turn
// either way. Anywhere in the lower half the wheel stays at full lock on the finger's side; the
// distance from the centre does not matter.
double wheelAngleAt(QPointF pos, QSizeF size);

// The tilt of the device from an accelerometer sample (device axes, m/s²): the angle between its
// y axis and the horizontal plane, 45° being full lock, clamped to −1…1.
double tiltFromAcceleration(double x, double y, double z);

// A steering wheel sending one axis. By drag it follows the finger (nothing on the touch itself,
// the angle on every move, 0 when let go); by tilt it ignores touches and sends every tilt
// sample it is given. A tilt wheel on a device without a motion sensor is dragged instead.
class SteeringWheelInterpreter final : public OneFingerInterpreter {
public:
    explicit SteeringWheelInterpreter(const ControlElement &element);

    // Tilt mode exactly when the element's wheel mode is "tilt".
    bool tiltMode() const { return m_tiltMode; }

    QList<InputEvent> restate(qint64 ts) const override;
    bool followsTilt() const override { return m_tiltMode && m_tiltAvailable; }
    // One tilt sample (−1…1); sent in tilt mode, ignored by a dragged wheel.
    QList<InputEvent> tilt(double value, qint64 ts) override;
    void setTiltAvailable(bool available) override;

    // The last value sent, −1…1.
    double angle() const { return m_angle; }

private:
    bool canTake() const override { return dragged(); }
    QList<InputEvent> down(QPointF, QSizeF, qint64) override { return {}; }
    QList<InputEvent> follow(QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> rest(qint64 ts) override { return emitAngle(0.0, ts); }
    bool atRest() const override { return m_angle == 0.0; }
    QList<InputEvent> emitAngle(double value, qint64 ts);

    bool dragged() const { return !followsTilt(); }

    const bool m_tiltMode;
    bool m_tiltAvailable = true;
    const QString m_axis;
    const std::optional<InputTarget> m_target;
    double m_angle = 0.0;
};

} // namespace qvo
