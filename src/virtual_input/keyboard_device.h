#pragma once

#include "virtual_input/system_keyboard.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qvo {

// One player slot's keyboard: presses and releases go to the computer's one keyboard, and the
// keys this slot holds are its own claims there, so that the host can let go of exactly them
// when the slot's controller disappears.
class KeyboardDevice {
public:
    explicit KeyboardDevice(std::shared_ptr<SystemKeyboard> system);

    void keyDown(const QString &code) { m_system->keyDown(m_holder, code); }
    // The key goes up for the system unless another slot still holds it.
    void keyUp(const QString &code) { m_system->keyUp(m_holder, code); }
    // Sends what this and every other slot posted so far on to the system.
    void flush() { m_system->flush(); }

    // Keys this slot pressed and has not released since, in the order in which they went down.
    // A key pressed twice is listed once, and one key-up lets it go.
    QStringList heldKeys() const { return m_system->heldBy(m_holder); }
    // A key-up for every key this slot holds, in the order in which they went down.
    void releaseAll() { m_system->releaseAll(m_holder); }

private:
    std::shared_ptr<SystemKeyboard> m_system;
    SystemKeyboard::Holder m_holder;
};

} // namespace qvo
