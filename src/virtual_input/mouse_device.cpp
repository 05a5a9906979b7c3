/*
 * Registers each slot's mouse as a holder of its own on the shared mouse.
 */
#include "virtual_input/mouse_device.h"

namespace qvo {

// m_system is declared before m_holder, so it is already set when the holder is added.
MouseDevice::MouseDevice(std::shared_ptr<SystemMouse> system)
    : m_system(std::move(system)), m_holder(m_system->addHolder())
{}

} // namespace qvo
