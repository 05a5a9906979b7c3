#include "virtual_input/x11/x11_mouse.h"

#include "virtual_input/rounding.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cstdlib>

namespace qvo {

namespace {

constexpr unsigned wheelUpButton = 4;
constexpr unsigned wheelDownButton = 5;

// Takes the whole pixels out of `rest` and returns them.
int takeWholePixels(double &rest)
{
    const int whole = roundToInt(rest);
    // After rounding the leftover lies within half a pixel; the clamp only bites when a huge
    // move saturated, which must not leave a huge leftover behind.
    rest = std::clamp(rest - whole, -0.5, 0.5);
    return whole;
}

} // namespace

X11Mouse::X11Mouse(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection))
{}

void X11Mouse::moveRelative(double dx, double dy)
{
    Display *display = m_connection->display();
    m_restX += dx;
    m_restY += dy;
    const int x = takeWholePixels(m_restX);
    const int y = takeWholePixels(m_restY);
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
    const int lines = roundToInt(dy);
    const unsigned button = lines > 0 ? wheelUpButton : wheelDownButton;
    for (int i = 0; i < std::abs(lines); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
}

} // namespace qvo
