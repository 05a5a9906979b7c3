#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/uinput/uinput_system.h"

#include <cstdint>
#include <map>
#include <memory>

namespace qvo {

// A player's pad as the kernel shows it to games (an Xbox-style pad, see uinput_codes.h):
// face, shoulder, stick and menu buttons are buttons, the triggers analog axes from 0 to 255,
// the d-pad a hat (opposite directions cancel) and both sticks ±32767. Only changes are written,
// and flush() closes them into one frame (one SYN_REPORT), so a batch reaches a game at once.
class UinputGamepad final : public GamepadDevice {
public:
    explicit UinputGamepad(std::unique_ptr<UinputDevice> device);

    using GamepadDevice::buttonDown;
    void buttonDown(const QString &code, double pressure) override;
    void buttonUp(const QString &code) override;
    void setAxis(const QString &code, double value) override;
    // Every button up, sticks centred, triggers and hat at rest.
    void dispose() override;
    void flush() override;

private:
    // Writes `value` on (type, code) unless it is there already.
    void set(std::uint16_t type, std::uint16_t code, std::int32_t value);
    void setDpad(const QString &code, bool down);

    std::unique_ptr<UinputDevice> m_device;
    // What the device last sent, per (type << 16 | code): buttons before axes, each in code
    // order. Absent means at rest (0).
    std::map<std::uint32_t, std::int32_t> m_state;
    bool m_up = false;
    bool m_down = false;
    bool m_left = false;
    bool m_right = false;
    // Something was written since the last SYN_REPORT.
    bool m_pending = false;
};

} // namespace qvo
