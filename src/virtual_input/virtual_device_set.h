#pragma once

#include "virtual_input/gamepad_device.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/mouse_device.h"
#include "virtual_input/system_keyboard.h"
#include "virtual_input/system_mouse.h"

#include <functional>
#include <memory>

namespace qvo {

// The computer's one keyboard and one mouse, shared by every player slot of a host, and how a
// slot's gamepad is made.
struct SystemDevices {
    using GamepadMaker = std::function<std::unique_ptr<GamepadDevice>(int slot)>;

    std::shared_ptr<SystemKeyboard> keyboard;
    std::shared_ptr<SystemMouse> mouse;
    // A gamepad of its own for player `slot` (from 0); throws InjectionError when none can be
    // made. Empty: each slot's gamepad presses keys on its keyboard.
    GamepadMaker gamepad = nullptr;
};

// The keyboard, mouse and gamepad of one player slot. The bundle never changes; copies share the
// same devices.
class VirtualDeviceSet {
public:
    VirtualDeviceSet(std::shared_ptr<KeyboardDevice> keyboard, std::shared_ptr<MouseDevice> mouse,
                     std::shared_ptr<GamepadDevice> gamepad);

    // The set a host gives player `slot`: the slot's own claims on the system keyboard and mouse,
    // and the gamepad `system` makes for the slot, or, when it makes none (or cannot now), a
    // KeyboardMappedGamepad that presses keys through the slot's keyboard.
    static VirtualDeviceSet forSlot(const SystemDevices &system, int slot = 0);

    KeyboardDevice &keyboard() const { return *m_keyboard; }
    MouseDevice &mouse() const { return *m_mouse; }
    GamepadDevice &gamepad() const { return *m_gamepad; }

    // Lets go of everything this slot holds down: the gamepad's stick keys first (so the gamepad
    // forgets them too), then every key the slot still holds (gamepad buttons' keys included),
    // then every mouse button. Other slots' keys and buttons stay down.
    // Then flushes.
    void releaseHeld() const;
    // Sends everything posted so far on to the system: once per batch of events, so a batch
    // costs one write where the system gathers posts and reaches a game as one frame.
    void flush() const;

private:
    std::shared_ptr<KeyboardDevice> m_keyboard;
    std::shared_ptr<MouseDevice> m_mouse;
    std::shared_ptr<GamepadDevice> m_gamepad;
};

} // namespace qvo
