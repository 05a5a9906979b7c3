/*
 * Supplies the macOS readiness checks: accessibility is probed when called, while XTest is
 * reported unavailable and uinput as ENOENT.
 */
#include "host/host_capabilities.h"
#include "virtual_input/macos/core_graphics.h"

#include <cerrno>

namespace qvo {

HostReadinessChecks HostReadinessChecks::system()
{
    return {
        .macAccessibilityGranted =
            [] { return HostCapabilityProbe::macAccessibilityGranted(applicationServicesPath); },
        .xtestAvailable = [] { return false; },
        .uinputOpenError = [] { return ENOENT; },
    };
}

} // namespace qvo
