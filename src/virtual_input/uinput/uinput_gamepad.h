#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/uinput/uinput_system.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qvo {

// A player's pad as the kernel shows it to games (an Xbox-style pad, see uinput_codes.h):
// face, shoulder, stick and menu buttons are buttons, the triggers analog axes from 0 to 255,
// the d-pad a hat (opposite directions cancel) and both sticks ±32767. Only changes are written,
// and flush() closes them into one frame (one SYN_REPORT), so a batch reaches a game at once.
// Its two motors take a game's rumble effects: each upload and erase is answered at once, and
// playing, stopping, changing a playing effect or the gain is told as a `Rumble`.
class UinputGamepad final : public GamepadDevice, private ForceFeedbackHandler {
public:
    explicit UinputGamepad(std::unique_ptr<UinputDevice> device);
    ~UinputGamepad() override;
    UinputGamepad(const UinputGamepad &) = delete;
    UinputGamepad &operator=(const UinputGamepad &) = delete;

    using GamepadDevice::buttonDown;
    void buttonDown(const QString &code, double pressure) override;
    void buttonUp(const QString &code) override;
    void setAxis(const QString &code, double value) override;
    // Every button up, sticks centred, triggers and hat at rest.
    void dispose() override;
    void flush() override;
    void onRumble(std::function<void(const Rumble &)> listener) override;

private:
    struct Effect {
        std::uint16_t strong = 0;
        std::uint16_t weak = 0;
        // 0: until stopped.
        std::uint16_t lengthMs = 0;
        int count = 0;
    };

    int upload(const ff_effect &effect) override;
    int erase(int effectId) override;
    void play(int effectId, int count) override;
    void setGain(int gain) override;
    // Tells the playing effect as it is now, or a stop when none plays.
    void tellRumble();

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
    std::map<int, Effect> m_effects;
    // The effect the motors play, or -1.
    int m_playing = -1;
    int m_gain = 0xffff;
    std::function<void(const Rumble &)> m_rumble;
};

} // namespace qvo
