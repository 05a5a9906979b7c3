#pragma once

#include "virtual_input/held_claims.h"

#include <QString>
#include <QStringList>

namespace qvo {

// The most wheel lines one scroll event turns into. A fast fling sends a few lines per event;
// the limit keeps a hostile amount (1e12 lines) from costing more than a moment of clicks.
inline constexpr int maxWheelLinesPerScroll = 100;

// The computer's one mouse, which every player slot drives: relative moves, the buttons
// "MOUSE_LEFT", "MOUSE_RIGHT" and "MOUSE_MIDDLE" (any other code is the middle button) and a
// vertical wheel. Like the keyboard, it counts who holds which button, so that one player letting
// go never lifts a button another player still holds.
class SystemMouse {
public:
    using Holder = HeldClaims::Holder;

    virtual ~SystemMouse() = default;

    // dx, dy in screen points, positive to the right and downward.
    virtual void moveRelative(double dx, double dy) = 0;
    // dy in wheel lines, positive upward (content moves down).
    virtual void scroll(double dy) = 0;
    // Hands what was posted so far to the system, for backends that gather posts (X11); the
    // others post at once and have nothing to do. Never throws.
    virtual void flush() {}

    // A new holder (a player slot's mouse), holding nothing.
    Holder addHolder() { return m_claims.addHolder(); }
    // Every press reaches the system as it comes; the button counts as held by `holder`.
    void buttonDown(Holder holder, const QString &code);
    // `holder` lets go; the system sees the release only when no holder is left.
    void buttonUp(Holder holder, const QString &code);
    // A release of every button that `holder` holds, in the order in which they went down.
    void releaseAll(Holder holder);

    // Held buttons as "MOUSE_LEFT", "MOUSE_RIGHT" or "MOUSE_MIDDLE", in the order they went down.
    QStringList heldBy(Holder holder) const { return m_claims.heldBy(holder); }
    QStringList heldButtons() const { return m_claims.held(); }

    // The button a code presses: "MOUSE_LEFT", "MOUSE_RIGHT", or "MOUSE_MIDDLE" for any other.
    static QString buttonFor(const QString &code);

private:
    // `code` is one of the three that buttonFor gives.
    virtual void click(const QString &code, bool down) = 0;

    HeldClaims m_claims;
};

} // namespace qvo
