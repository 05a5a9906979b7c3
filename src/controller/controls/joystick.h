#pragma once

#include "controller/controls/control_interpreter.h"

namespace qvo {

// The stick's deflection for a finger at `pos` in a box `size`: the offset from the centre over
// half the shorter side, scaled back onto the rim (length 1) when it reaches past it. x grows to
// the right, y downward. No dead zone, no rounding.
QPointF joystickDeflection(QPointF pos, QSizeF size);

// An analog stick: every touch and move sends both axes (x, then y) of the finger's deflection;
// letting go sends zero on both.
class JoystickInterpreter final : public OneFingerInterpreter {
public:
    explicit JoystickInterpreter(const ControlElement &element);

    QList<InputEvent> restate(qint64 ts) const override;

    // Each component −1…1, length at most 1; (0, 0) at rest.
    QPointF knob() const { return m_knob; }

private:
    QList<InputEvent> follow(QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> rest(qint64 ts) override { return setKnob({}, ts); }
    bool atRest() const override { return m_knob.isNull(); }
    QList<InputEvent> setKnob(QPointF knob, qint64 ts);

    const QString m_axisX;
    const QString m_axisY;
    const std::optional<InputTarget> m_target;
    QPointF m_knob;
};

} // namespace qvo
