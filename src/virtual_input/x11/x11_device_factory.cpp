#include "virtual_input/inert_devices.h"
#include "virtual_input/virtual_device_factory.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"

namespace qvo {

SystemDevices VirtualDeviceFactory::create()
{
    const auto problem = X11Connection::probe();
    if (!problem) {
        // One connection for the keyboard and the mouse: the server then sees every event of
        // the host in the order the host made them.
        auto connection = std::make_shared<X11Connection>();
        return {std::make_shared<X11Keyboard>(connection), std::make_shared<X11Mouse>(connection)};
    }
    // One notice for the whole process: the reason is told once, not once per host.
    static const auto notice = std::make_shared<InjectionUnavailable>(*problem);
    return {std::make_shared<InertKeyboard>(notice), std::make_shared<InertMouse>(notice)};
}

} // namespace qvo
