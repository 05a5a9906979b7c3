#pragma once

#include "protocol/input_event.h"
#include "virtual_input/virtual_device_set.h"

namespace qvo {

// Turns one controller's input events into operations on its slot's devices. Events that do not
// suit their device (a pointer event for the keyboard, a button without a code) are ignored.
class InputRouter {
public:
    explicit InputRouter(VirtualDeviceSet devices);

    // Applies one event. A device that cannot reach the system is logged, never thrown out.
    void route(const InputEvent &event) const;
    // Applies the events of one message in order, then flushes the devices once.
    void route(const QList<InputEvent> &events) const;

private:
    void routeButton(const InputEvent &event) const;

    VirtualDeviceSet m_devices;
};

} // namespace qvo
