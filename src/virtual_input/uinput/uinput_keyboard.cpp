/*
 * Turns key codes into evdev key events on a uinput device, which readers act on once flush() ends
 * the frame.
 */
#include "virtual_input/uinput/uinput_keyboard.h"

#include "virtual_input/uinput/uinput_codes.h"

#include <libevdev/libevdev.h>

namespace qvo {

UinputKeyboard::UinputKeyboard(std::unique_ptr<UinputDevice> device) : m_device(std::move(device))
{}

bool UinputKeyboard::post(const QString &code, bool down)
{
    const std::uint16_t key = evdevKeyFor(code);
    if (key == 0) {
        reportUnmappedKey("uinput keyboard", code);
        return false;
    }
    m_device->write(EV_KEY, key, down ? 1 : 0);
    // Reached only when the write went through, as write() throws on a refusal.
    m_pending = true;
    return true;
}

void UinputKeyboard::flush()
{
    endFrame(*m_device, m_pending, "keyboard");
}

} // namespace qvo
