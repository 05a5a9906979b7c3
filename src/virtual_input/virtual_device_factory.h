#pragma once

#include "virtual_input/virtual_device_set.h"

namespace qvo {

class VirtualDeviceFactory {
public:
    // A new set whose gamepad drives its keyboard. On macOS the CoreGraphics devices; elsewhere
    // the X11 devices when an X display with XTEST can be opened now, and otherwise devices that
    // do nothing and say once on standard error why no input can be injected. The devices open
    // nothing and post nothing until their first operation.
    static VirtualDeviceSet create();
};

} // namespace qvo
