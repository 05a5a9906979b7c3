#include "virtual_input/macos/macos_keyboard.h"
#include "virtual_input/macos/macos_mouse.h"
#include "virtual_input/virtual_device_factory.h"

namespace qvo {

SystemDevices VirtualDeviceFactory::create()
{
    return {std::make_shared<MacosKeyboard>(CoreGraphics::shared()),
            std::make_shared<MacosMouse>(CoreGraphics::shared())};
}

} // namespace qvo
