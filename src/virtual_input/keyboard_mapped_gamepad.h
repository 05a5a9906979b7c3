#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/keyboard_device.h"

#include <memory>

namespace qvo {

// A stick position this far from the centre, or farther, holds the key of its direction.
inline constexpr double stickKeyThreshold = 0.5;

// The host's gamepad: there is no gamepad driver behind it, so buttons and the left stick press
// keys on a keyboard, for games that take keyboard input. Face, shoulder, trigger, menu and d-pad
// buttons press fixed keys (A Space, B Esc, X E, Y R, LB Q, RB Tab, LT Ctrl, RT Shift,
// START Enter, SELECT Backspace, d-pad the arrows); the left stick holds W/A/S/D.
class KeyboardMappedGamepad final : public GamepadDevice {
public:
    // `keyboard` is the device set's own keyboard, so gamepad keys and keyboard keys of one slot
    // meet on one device.
    explicit KeyboardMappedGamepad(std::shared_ptr<KeyboardDevice> keyboard);

    // Every press and release is passed on, even when the key is already in that state; a button
    // without a key ("L3", "R3", "GUIDE", anything unknown) does nothing.
    using GamepadDevice::buttonDown;
    // A trigger's pressure is not used: any press holds its key.
    void buttonDown(const QString &code, double pressure) override;
    void buttonUp(const QString &code) override;
    // Keys change only when a threshold is crossed, however many axis events arrive.
    void setAxis(const QString &code, double value) override;
    // Key-ups for the stick keys held, in the order in which they were pressed.
    void dispose() override;

private:
    void setHeld(const QString &key, bool held);

    std::shared_ptr<KeyboardDevice> m_keyboard;
    // Keys held by the stick, not by buttons.
    QStringList m_held;
};

} // namespace qvo
