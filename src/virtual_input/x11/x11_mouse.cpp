#include "virtual_input/x11/x11_mouse.h"

#include "virtual_input/rounding.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace qvo {

namespace {

constexpr quint8 wheelUpButton = 4;
constexpr quint8 wheelDownButton = 5;

// XTest carries a relative move in 16-bit fields: anything larger would wrap around and move the
// pointer the wrong way. No screen is that wide, so a move is held to it.
constexpr int maxMotionPerEvent = 32767;

} // namespace

X11Mouse::X11Mouse(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection))
{}

void X11Mouse::moveRelative(double dx, double dy)
{
    const int x = m_restX.take(dx, maxMotionPerEvent);
    const int y = m_restY.take(dy, maxMotionPerEvent);
    if (x != 0 || y != 0)
        m_connection->fakeInput(MotionNotify, True, qint16(x), qint16(y));
}

void X11Mouse::click(const QString &code, bool down)
{
    unsigned button = 2;
    if (code == QLatin1String("MOUSE_LEFT"))
        button = 1;
    else if (code == QLatin1String("MOUSE_RIGHT"))
        button = 3;
    m_connection->fakeInput(down ? ButtonPress : ButtonRelease, quint8(button));
}

void X11Mouse::scroll(double dy)
{
    const int lines = m_scrollRest.take(dy, maxWheelLinesPerScroll);
    const quint8 button = lines > 0 ? wheelUpButton : wheelDownButton;
    for (int i = 0; i < std::abs(lines); ++i) {
        m_connection->fakeInput(ButtonPress, button);
        m_connection->fakeInput(ButtonRelease, button);
    }
}

void X11Mouse::flush()
{
    m_connection->flush();
}

} // namespace qvo
