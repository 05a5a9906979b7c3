#pragma once

#include <QString>
#include <QStringList>

namespace qvo {

// A keyboard that input codes ("KEY_A", "KEY_MEDIA_NEXT", …) are pressed on. Every press and
// release reaches the system as it comes; alongside, the keyboard remembers which keys are down,
// so that a host can let go of them when the controller that pressed them disappears.
class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;

    void keyDown(const QString &code);
    void keyUp(const QString &code);

    // Keys pressed and not released since, in the order in which they went down. A key pressed
    // twice is listed once: the system holds it down once, and one key-up lets it go.
    const QStringList &heldKeys() const { return m_held; }
    // A key-up for every held key, in the order in which they went down.
    void releaseAll();

protected:
    // The one diagnostic line, for a code that no key of the system stands for. Its text is the
    // same on every host system, so whoever looks for it in a log needs only one form.
    static void reportUnmappedKey(const QString &code);

private:
    virtual void post(const QString &code, bool down) = 0;

    QStringList m_held;
};

} // namespace qvo
