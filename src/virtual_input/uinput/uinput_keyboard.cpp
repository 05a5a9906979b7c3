#include "virtual_input/uinput/uinput_keyboard.h"

#include "virtual_input/injection_error.h"
#include "virtual_input/uinput/uinput_codes.h"

#include <QLoggingCategory>

#include <libevdev/libevdev.h>

Q_LOGGING_CATEGORY(lcUinputKeyboard, "qvo.input.uinput", QtWarningMsg)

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
    m_pending = true;
    return true;
}

void UinputKeyboard::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    try {
        m_device->write(EV_SYN, SYN_REPORT, 0);
    } catch (const InjectionError &error) {
        qCWarning(lcUinputKeyboard) << "Could not end a keyboard frame:" << error.what();
    }
}

} // namespace qvo
