/*
 * Bundles one player's keyboard, mouse and gamepad over the shared system devices, and releases or
 * flushes the three together.
 */
#include "virtual_input/virtual_device_set.h"

#include "virtual_input/injection_error.h"
#include "virtual_input/keyboard_mapped_gamepad.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDeviceSet, "qvo.input", QtWarningMsg)

namespace qvo {

VirtualDeviceSet::VirtualDeviceSet(std::shared_ptr<KeyboardDevice> keyboard,
                                   std::shared_ptr<MouseDevice> mouse,
                                   std::shared_ptr<GamepadDevice> gamepad)
    : m_keyboard(std::move(keyboard)), m_mouse(std::move(mouse)), m_gamepad(std::move(gamepad))
{}

VirtualDeviceSet VirtualDeviceSet::forSlot(const SystemDevices &system, int slot)
{
    // Made first because a mapped gamepad presses its keys through this same object.
    auto keyboard = std::make_shared<KeyboardDevice>(system.keyboard);
    std::shared_ptr<GamepadDevice> gamepad;
    if (system.gamepad) {
        try {
            gamepad = system.gamepad(slot);
        } catch (const InjectionError &error) {
            qCWarning(lcDeviceSet).noquote()
                << QStringLiteral("No gamepad for player %1 (%2); its buttons press keys instead")
                       .arg(slot + 1)
                       .arg(QString::fromLocal8Bit(error.what()));
        }
    }
    // Null when the system offers no gamepads or making this one failed. Errors other than
    // InjectionError leave the function instead.
    if (!gamepad)
        gamepad = std::make_shared<KeyboardMappedGamepad>(keyboard);
    return VirtualDeviceSet(std::move(keyboard), std::make_shared<MouseDevice>(system.mouse),
                            std::move(gamepad));
}

// The gamepad goes before the keyboard, which a mapped gamepad shares. The flush comes last, since
// the releases of a uinput pad reach games only with the SYN_REPORT it writes.
void VirtualDeviceSet::releaseHeld() const
{
    m_gamepad->dispose();
    m_keyboard->releaseAll();
    m_mouse->releaseAll();
    flush();
}

void VirtualDeviceSet::flush() const
{
    m_gamepad->flush();
    m_keyboard->flush();
    m_mouse->flush();
}

} // namespace qvo
