/*
 * Chooses the keyboard and mouse for the platform and pairs them with a keyboard-mapped gamepad:
 * the macOS devices there, elsewhere the X11 devices, or inert ones when X11 cannot be used.
 */
#include "virtual_input/virtual_device_factory.h"

#include <QtGlobal>

#if defined(Q_OS_MACOS)
#include "virtual_input/macos/macos_keyboard.h"
#include "virtual_input/macos/macos_mouse.h"
#else
#include "virtual_input/inert_devices.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"
#endif

namespace qvo {

VirtualDeviceSet VirtualDeviceFactory::create()
{
#if defined(Q_OS_MACOS)
    return VirtualDeviceSet::withMappedGamepad(std::make_shared<MacosKeyboard>(),
                                               std::make_shared<MacosMouse>());
#else
    // Empty when X11 can be used, otherwise the reason it cannot.
    const auto problem = X11Connection::probe();
    if (!problem) {
        auto connection = std::make_shared<X11Connection>();
        return VirtualDeviceSet::withMappedGamepad(std::make_shared<X11Keyboard>(connection),
                                                   std::make_shared<X11Mouse>(connection));
    }
    // One notice for the whole process: the reason is told once, not once per player slot.
    static const auto notice = std::make_shared<InjectionUnavailable>(*problem);
    // The notice keeps the reason of the first failed probe. Later calls still probe again, so
    // they can get X11 devices.
    return VirtualDeviceSet::withMappedGamepad(std::make_shared<InertKeyboard>(notice),
                                               std::make_shared<InertMouse>(notice));
#endif
}

} // namespace qvo
