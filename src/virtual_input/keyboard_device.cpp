/*
 * Registers each new device as a holder of its own; m_system must stay declared before m_holder,
 * whose initializer uses it.
 */
#include "virtual_input/keyboard_device.h"

namespace qvo {

KeyboardDevice::KeyboardDevice(std::shared_ptr<SystemKeyboard> system)
    : m_system(std::move(system)), m_holder(m_system->addHolder())
{}

} // namespace qvo
