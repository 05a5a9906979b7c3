#pragma once

#include "virtual_input/macos/core_graphics.h"
#include "virtual_input/system_keyboard.h"

#include <memory>

namespace qvo {

// Keys posted through CoreGraphics at the HID event tap, so they reach the focused application
// as a physical keyboard's would. Play, next and previous go as system media-key events; volume
// and mute are ordinary keys. No modifier flags are set: a modifier is pressed and released like
// any other key and the system combines it with what is pressed meanwhile.
class MacosKeyboard final : public SystemKeyboard {
public:
    explicit MacosKeyboard(std::shared_ptr<CoreGraphics> coreGraphics);

private:
    bool post(const QString &code, bool down) override;
    void postNxMediaKey(int number, bool down);

    std::shared_ptr<CoreGraphics> m_coreGraphics;
};

} // namespace qvo
