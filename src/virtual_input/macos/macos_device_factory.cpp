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
UinputAccess UinputAccess::now()
{
    return {UinputProblem::notLinux, 0};
}

} // namespace qvo
