/*
 * Supplies the Linux readiness checks as callbacks, so each probe runs when called; an X11 probe
 * that returns nothing means XTest is available.
 */
#include "host/host_capabilities.h"
#include "virtual_input/uinput/uinput_system.h"
#include "virtual_input/x11/x11_connection.h"

namespace qvo {

HostReadinessChecks HostReadinessChecks::system()
{
    return {
        .macAccessibilityGranted = [] { return false; },
        .xtestAvailable = [] { return !X11Connection::probe().has_value(); },
        .uinputOpenError = [] { return KernelUinput::openError(); },
    };
}

} // namespace qvo
