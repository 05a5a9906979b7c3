#include "virtual_input/x11/x11_mouse.h"

#include "virtual_input/rounding.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>

namespace qvo {

namespace {

constexpr unsigned wheelUpButton = 4;
constexpr unsigned wheelDownButton = 5;

// XTest carries a relative move in 16-bit fields: anything larger would wrap around and move the
// pointer the wrong way. No screen is that wide, so a move is held to it.
constexpr int maxMotionPerEvent = 32767;

} // namespace

X11Mouse::X11Mouse(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection))
{}

void X11Mouse::moveRelative(double dx, double dy)
{
    Display *display = m_connection->display();
    const int x = m_restX.take(dx, maxMotionPerEvent);
    const int y = m_restY.take(dy, maxMotionPerEvent);
    if (x != 0 || y != 0)
        XTestFakeRelativeMotionEvent(display, x, y, CurrentTime);
    XFlush(display);
}

void X11Mouse::click(const QString &code, bool down)
{
    unsigned button = 2;
    if (code == QLatin1String("MOUSE_LEFT"))
        button = 1;
    else if (code == QLatin1String("MOUSE_RIGHT"))
        button = 3;
    Display *display = m_connection->display();
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XFlush(display);
}

void X11Mouse::scroll(double dy)
{
    Display *display = m_connection->display();
    const int lines = m_scrollRest.take(dy, maxWheelLinesPerScroll);
    const unsigned button = lines > 0 ? wheelUpButton : wheelDownButton;
    for (int i = 0; i < std::abs(lines); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
}

} // namespace qvo
