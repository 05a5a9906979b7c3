#pragma once

#include "virtual_input/virtual_device_set.h"

namespace qvo {

class VirtualDeviceFactory {
public:
    // The computer's keyboard and mouse, which a host makes once and shares among its player
    // slots. On macOS the CoreGraphics devices; on Linux the X11 devices over one connection when
    // an X display with XTEST can be opened now, and otherwise devices that do nothing and say
    // once on standard error why no input can be injected. The devices open nothing and post
    // nothing until their first operation.
    static SystemDevices create();
};

} // namespace qvo
