#pragma once

#include "controller/controls/control_interpreter.h"

#include <QString>

#include <optional>

namespace qvo {

// The looks a button can take, decided from its settings and the layout's category.
enum class HardwareButtonKind { generic, face, shoulder, trigger, keycap, media, mouse };

// "A", "B", "X" or "Y" in any case: the gamepad face buttons, which have colours of their own.
bool isFaceCode(const QString &code);

// The first rule that applies wins: a gamepad face code is a face button; a gamepad "LB"/"RB" a
// shoulder; an analog gamepad "LT"/"RT" a trigger; any mouse target a mouse button; in a layout
// whose category contains "media" (any case) a media key; a keyboard target a keycap; else
// generic. `category` is none outside a play screen; `target` is the element's raw text.
HardwareButtonKind buttonKindFor(bool analog, const QString &code,
                                 const std::optional<QString> &category, const QString &target);

// The pressure of a finger `dy` points below the button's top edge: 1 at the top edge, 0 at the
// bottom one, clamped to 0…1 beyond them. A button not laid out yet counts as 1 point high.
double triggerLevelFromDy(double dy, double height);

// A button, key, mouse button, media key or analog trigger/pedal: down when a finger touches it,
// up when that finger lifts. An analog button sends its pressure with the down event and a
// further down event with the new pressure on every move.
class ButtonInterpreter final : public OneFingerInterpreter {
public:
    ButtonInterpreter(const ControlElement &element, const std::optional<QString> &category);

    QList<InputEvent> restate(qint64 ts) const override;

    HardwareButtonKind kind() const { return m_kind; }
    bool pressed() const { return m_pressed; }
    // The last pressure, kept only by triggers (0 at rest).
    double triggerLevel() const { return m_triggerLevel; }

private:
    QList<InputEvent> down(QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> follow(QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> rest(qint64 ts) override;
    bool atRest() const override { return !m_pressed; }
    QList<InputEvent> pressWith(std::optional<double> value, qint64 ts);

    const QString m_code;
    const bool m_analog;
    const std::optional<InputTarget> m_target;
    const HardwareButtonKind m_kind;
    bool m_pressed = false;
    // The pressure the last down event carried, for analog buttons.
    std::optional<double> m_value;
    double m_triggerLevel = 0.0;
};

} // namespace qvo
