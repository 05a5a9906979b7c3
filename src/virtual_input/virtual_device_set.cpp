#include "virtual_input/virtual_device_set.h"

#include "virtual_input/keyboard_mapped_gamepad.h"

namespace qvo {

VirtualDeviceSet::VirtualDeviceSet(std::shared_ptr<KeyboardDevice> keyboard,
                                   std::shared_ptr<MouseDevice> mouse,
                                   std::shared_ptr<GamepadDevice> gamepad)
    : m_keyboard(std::move(keyboard)), m_mouse(std::move(mouse)), m_gamepad(std::move(gamepad))
{}

VirtualDeviceSet VirtualDeviceSet::forSlot(const SystemDevices &system)
{
    auto keyboard = std::make_shared<KeyboardDevice>(system.keyboard);
    auto gamepad = std::make_shared<KeyboardMappedGamepad>(keyboard);
    return VirtualDeviceSet(std::move(keyboard), std::make_shared<MouseDevice>(system.mouse),
                            std::move(gamepad));
}

void VirtualDeviceSet::releaseHeld() const
{
    m_gamepad->dispose();
    m_keyboard->releaseAll();
    m_mouse->releaseAll();
    flush();
}

void VirtualDeviceSet::flush() const
{
    m_keyboard->flush();
    m_mouse->flush();
}

} // namespace qvo
