#include "virtual_input/macos/macos_keyboard.h"
#include "virtual_input/macos/macos_mouse.h"
#include "virtual_input/virtual_device_factory.h"


namespace qvo {

SystemDevices VirtualDeviceFactory::create(const InputBackends &)
{
    return {std::make_shared<MacosKeyboard>(CoreGraphics::shared()),
            std::make_shared<MacosMouse>(CoreGraphics::shared())};
}

} // namespace qvo

namespace qvo {

// uinput is Linux's: asked for here it is refused, and otherwise not missed.
std::optional<InputBackends> InputBackends::choose(InputBackendRequest input,
                                                   GamepadBackendRequest gamepad, QString *error)
{
    if (input == InputBackendRequest::uinput || gamepad == GamepadBackendRequest::uinput) {
        *error = QStringLiteral("uinput was asked for but cannot be used: it exists only on Linux.");
        return std::nullopt;
    }
    return InputBackends{};
}

} // namespace qvo
