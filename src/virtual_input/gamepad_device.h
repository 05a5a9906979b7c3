#pragma once

#include <QString>

namespace qvo {

// A gamepad driven by button codes ("A", "DPAD_UP", …) and axis codes ("LEFT_STICK_X", …).
class GamepadDevice {
public:
    virtual ~GamepadDevice() = default;

    virtual void buttonDown(const QString &code) = 0;
    virtual void buttonUp(const QString &code) = 0;
    // value from -1.0 to 1.0; a stick's Y grows downward.
    virtual void setAxis(const QString &code, double value) = 0;
    // Lets go of whatever the axes hold down. The gamepad stays usable afterwards.
    virtual void dispose() = 0;
};

} // namespace qvo
