#pragma once

#include "virtual_input/system_keyboard.h"
#include "virtual_input/x11/x11_connection.h"

#include <QHash>

#include <memory>

namespace qvo {

// Keys faked through XTEST: each code becomes an X keysym (left-hand modifiers, Return rather
// than the keypad's Enter, the XF86 audio keys for media and volume), pressed on whichever key of
// the server's keyboard map carries it. Presses and releases reach the server with flush().
class X11Keyboard final : public SystemKeyboard {
public:
    explicit X11Keyboard(std::shared_ptr<X11Connection> connection);

    // The X keysym that stands for `code`, or 0 (NoSymbol) when none does.
    static unsigned long keysymFor(const QString &code);

    void flush() override;

private:
    // Throws InjectionError when the server's keyboard map has no key for the keysym.
    bool post(const QString &code, bool down) override;

    std::shared_ptr<X11Connection> m_connection;
    // The key code each code held down went down on.
    QHash<QString, quint8> m_pressed;
};

} // namespace qvo
