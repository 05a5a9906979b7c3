#pragma once

#include <QString>

#include <functional>

namespace qvo {

// What a game asks a pad's motors to do: the strong (low-frequency) and weak (high-frequency)
// motors' strength from 0.0 to 1.0, for `durationMs`; both 0 is a stop.
struct Rumble {
    double strong = 0.0;
    double weak = 0.0;
    int durationMs = 0;

    bool isStop() const { return strong == 0.0 && weak == 0.0; }
    friend bool operator==(const Rumble &, const Rumble &) = default;
};

// A gamepad driven by button codes ("A", "DPAD_UP", …) and axis codes ("LEFT_STICK_X", …).
class GamepadDevice {
public:
    virtual ~GamepadDevice() = default;

    // A press; `pressure` from 0.0 to 1.0 is how far an analog trigger ("LT", "RT") is pulled,
    // and a trigger pressed again takes the new pressure. Other buttons are simply down.
    virtual void buttonDown(const QString &code, double pressure) = 0;
    // A full press.
    void buttonDown(const QString &code) { buttonDown(code, 1.0); }
    virtual void buttonUp(const QString &code) = 0;
    // value from -1.0 to 1.0; a stick's Y grows downward.
    virtual void setAxis(const QString &code, double value) = 0;
    // Lets go of whatever the axes hold down. The gamepad stays usable afterwards.
    virtual void dispose() = 0;
    // Hands what was posted since the last flush to the system as one frame, for gamepads that
    // gather posts; the others have nothing to do. Never throws.
    virtual void flush() {}
    // Tells `listener` each rumble a game plays on this pad, from the event loop. Pads without
    // motors never call it.
    virtual void onRumble(std::function<void(const Rumble &)> listener) { (void)listener; }
};

} // namespace qvo
