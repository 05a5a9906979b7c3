#include "virtual_input/macos/macos_keyboard.h"
#include "virtual_input/macos/macos_mouse.h"
#include "virtual_input/virtual_device_factory.h"

#include <cerrno>

namespace qvo {

SystemDevices VirtualDeviceFactory::create(const InputBackends &)
{
    return {std::make_shared<MacosKeyboard>(CoreGraphics::shared()),
            std::make_shared<MacosMouse>(CoreGraphics::shared())};
}

} // namespace qvo

namespace qvo {

// uinput is Linux's: asked for here, it is refused as a missing device.
std::optional<InputBackends> InputBackends::choose(InputBackendRequest input,
                                                   GamepadBackendRequest gamepad, QString *error)
{
    return choose(input, gamepad, ENOENT, error);
}

} // namespace qvo
