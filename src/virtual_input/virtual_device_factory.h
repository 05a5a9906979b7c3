#pragma once

#include "virtual_input/input_backends.h"
#include "virtual_input/virtual_device_set.h"

namespace qvo {

class VirtualDeviceFactory {
public:
    // The computer's keyboard and mouse, which a host makes once and shares among its player
    // slots, and its gamepads. On macOS the CoreGraphics devices and keyboard-mapped gamepads.
    // On Linux, by `backends`: uinput's keyboard and mouse, made now, or the X11 devices over
    // one connection when an X display with XTEST can be opened now, and otherwise devices that
    // do nothing and say once on standard error why no input can be injected (the X11 devices
    // open nothing and post nothing until their first operation); a uinput pad per slot, made
    // with the slot's set, or keyboard-mapped gamepads. A uinput keyboard and mouse that cannot
    // be made after all fall back to X11, saying why on standard error.
    static SystemDevices create(const InputBackends &backends = {});
};

} // namespace qvo
