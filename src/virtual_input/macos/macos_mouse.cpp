/*
 * Turns moves, clicks and scrolls into CoreGraphics mouse events. Moves and clicks first read
 * where the pointer is, because their events carry an absolute position; when it cannot be read,
 * nothing is posted. Scrolls need no position.
 */
#include "virtual_input/macos/macos_mouse.h"

#include "virtual_input/rounding.h"

namespace qvo {

namespace {

std::int32_t typeFor(const QString &code, bool down)
{
    if (code == QLatin1String("MOUSE_LEFT"))
        return down ? cg::leftMouseDown : cg::leftMouseUp;
    if (code == QLatin1String("MOUSE_RIGHT"))
        return down ? cg::rightMouseDown : cg::rightMouseUp;
    return down ? cg::otherMouseDown : cg::otherMouseUp;
}

// The other-button event types do not name a button, so this index is what picks the middle one.
std::int32_t buttonIndexFor(const QString &code)
{
    if (code == QLatin1String("MOUSE_LEFT"))
        return 0;
    if (code == QLatin1String("MOUSE_RIGHT"))
        return 1;
    return 2;
}

} // namespace

MacosMouse::MacosMouse(std::shared_ptr<CoreGraphics> coreGraphics)
    : m_coreGraphics(std::move(coreGraphics))
{}

void MacosMouse::moveRelative(double dx, double dy)
{
    // With the pointer at (100, 50), a move by (5, -3) posts one event at (105, 47).
    if (const auto at = m_coreGraphics->currentLocation())
        postMouseEvent(cg::mouseMoved, CgPoint{at->x + dx, at->y + dy}, 0);
}

void MacosMouse::click(const QString &code, bool down)
{
    if (const auto at = m_coreGraphics->currentLocation())
        postMouseEvent(typeFor(code, down), *at, buttonIndexFor(code));
}

void MacosMouse::scroll(double dy)
{
    CoreGraphics &cg = *m_coreGraphics;
    if (CgEventRef event =
            cg.functions().createScrollWheelEvent(cg.source(), cg::lineUnits, 1,
                                                  m_scrollRest.take(dy, maxWheelLinesPerScroll)))
        cg.postAndRelease(event);
}

void MacosMouse::postMouseEvent(std::int32_t type, CgPoint position, std::int32_t button)
{
    CoreGraphics &cg = *m_coreGraphics;
    if (CgEventRef event = cg.functions().createMouseEvent(cg.source(), type, position, button))
        cg.postAndRelease(event);
}

} // namespace qvo
