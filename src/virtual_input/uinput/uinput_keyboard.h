#pragma once

#include "virtual_input/system_keyboard.h"
#include "virtual_input/uinput/uinput_system.h"

#include <memory>

namespace qvo {

// The host's keyboard as a kernel device: it works on Wayland and on the console as well as on
// X11, and every code of the protocol, media keys included, is a key of its own (no keyboard map
// to look through). flush() ends what was pressed since into one frame.
class UinputKeyboard final : public SystemKeyboard {
public:
    explicit UinputKeyboard(std::unique_ptr<UinputDevice> device);

    void flush() override;

private:
    bool post(const QString &code, bool down) override;

    std::unique_ptr<UinputDevice> m_device;
    bool m_pending = false;
};

} // namespace qvo
