#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/mouse_device.h"

#include <memory>

namespace qvo {

// The keyboard, mouse and gamepad of one player slot. The bundle never changes; copies share the
// same devices.
class VirtualDeviceSet {
public:
    VirtualDeviceSet(std::shared_ptr<KeyboardDevice> keyboard, std::shared_ptr<MouseDevice> mouse,
                     std::shared_ptr<GamepadDevice> gamepad);

    // The set the host uses: a KeyboardMappedGamepad that presses keys on this same keyboard.
    static VirtualDeviceSet withMappedGamepad(std::shared_ptr<KeyboardDevice> keyboard,
                                              std::shared_ptr<MouseDevice> mouse);

    KeyboardDevice &keyboard() const { return *m_keyboard; }
    MouseDevice &mouse() const { return *m_mouse; }
    GamepadDevice &gamepad() const { return *m_gamepad; }

    // Lets go of everything the set holds down: the gamepad's stick keys first (so the gamepad
    // forgets them too), then every key still down on the keyboard (gamepad buttons' keys
    // included), then every mouse button.
    void releaseHeld() const;

private:
    std::shared_ptr<KeyboardDevice> m_keyboard;
    std::shared_ptr<MouseDevice> m_mouse;
    std::shared_ptr<GamepadDevice> m_gamepad;
};

} // namespace qvo
