#pragma once

#include <QString>
#include <QStringList>

namespace qvo {

// A mouse driven by relative moves, the buttons "MOUSE_LEFT", "MOUSE_RIGHT" and "MOUSE_MIDDLE"
// (any other code acts as the middle button) and a vertical wheel. Like the keyboard, it
// remembers which buttons are down so that a host can release them.
class MouseDevice {
public:
    virtual ~MouseDevice() = default;

    // dx, dy in screen points, positive to the right and downward.
    virtual void moveRelative(double dx, double dy) = 0;
    void buttonDown(const QString &code);
    void buttonUp(const QString &code);
    // dy in wheel lines, positive upward (content moves down).
    virtual void scroll(double dy) = 0;

    // Button codes pressed and not released since, in the order in which they went down.
    const QStringList &heldButtons() const { return m_held; }
    // A release of every held button, in the order in which they went down.
    void releaseAll();

private:
    virtual void click(const QString &code, bool down) = 0;

    QStringList m_held;
};

} // namespace qvo
