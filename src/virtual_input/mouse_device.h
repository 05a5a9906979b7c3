#pragma once

#include "virtual_input/system_mouse.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qvo {

// One player slot's mouse over the computer's one mouse; the buttons this slot holds are its own
// claims there.
class MouseDevice {
public:
    explicit MouseDevice(std::shared_ptr<SystemMouse> system);

    // dx, dy in screen points, positive to the right and downward.
    void moveRelative(double dx, double dy) { m_system->moveRelative(dx, dy); }
    void buttonDown(const QString &code) { m_system->buttonDown(m_holder, code); }
    // The button goes up for the system unless another slot still holds it.
    void buttonUp(const QString &code) { m_system->buttonUp(m_holder, code); }
    // dy in wheel lines, positive upward (content moves down).
    void scroll(double dy) { m_system->scroll(dy); }
    // Sends what this and every other slot posted so far on to the system.
    void flush() { m_system->flush(); }

    // Buttons this slot holds ("MOUSE_LEFT", "MOUSE_RIGHT", "MOUSE_MIDDLE"), in press order.
    QStringList heldButtons() const { return m_system->heldBy(m_holder); }
    // A release of every button this slot holds, in the order in which they went down.
    void releaseAll() { m_system->releaseAll(m_holder); }

private:
    std::shared_ptr<SystemMouse> m_system;
    SystemMouse::Holder m_holder;
};

} // namespace qvo
