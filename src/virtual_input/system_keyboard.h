#pragma once

#include "virtual_input/held_claims.h"

#include <QString>
#include <QStringList>

namespace qvo {

// The computer's one keyboard, which the input codes ("KEY_A", "KEY_MEDIA_NEXT", …) of every
// player slot press. Each backend (X11, macOS, none) posts to the system; this part counts who
// holds what, so that one player letting go never lifts a key another player still holds.
class SystemKeyboard {
public:
    using Holder = HeldClaims::Holder;

    virtual ~SystemKeyboard() = default;

    // A new holder (a player slot's keyboard), holding nothing.
    Holder addHolder() { return m_claims.addHolder(); }

    // Every press reaches the system as it comes, even of a key already down; the key counts as
    // held by `holder` once the system has it. A code that no key stands for is refused here and
    // is never held.
    void keyDown(Holder holder, const QString &code);
    // `holder` lets go of the key; the system sees the release only when no holder is left.
    void keyUp(Holder holder, const QString &code);
    // A release of every key that `holder` holds, in the order in which they went down.
    void releaseAll(Holder holder);

    // Hands what was posted so far to the system, for backends that gather posts (X11); the
    // others post at once and have nothing to do. Never throws.
    virtual void flush() {}

    QStringList heldBy(Holder holder) const { return m_claims.heldBy(holder); }
    // Keys down for the system, once each, in the order in which they went down.
    QStringList heldKeys() const { return m_claims.held(); }

protected:
    // The one diagnostic line for a code that no key of `keyboard` ("X11 keyboard") stands for.
    static void reportUnmappedKey(const char *keyboard, const QString &code);

private:
    // Posts a press or release; false when no key of this keyboard stands for `code`, and then
    // nothing was posted. Throws InjectionError when the system cannot be reached.
    virtual bool post(const QString &code, bool down) = 0;

    HeldClaims m_claims;
};

} // namespace qvo
