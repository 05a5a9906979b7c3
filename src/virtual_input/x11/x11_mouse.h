#pragma once

#include "virtual_input/rounding.h"
#include "virtual_input/system_mouse.h"
#include "virtual_input/x11/x11_connection.h"

#include <memory>

namespace qvo {

// Pointer moves, buttons and wheel clicks faked through XTEST; they reach the server with flush().
// Buttons: "MOUSE_LEFT" 1, "MOUSE_RIGHT" 3, anything else the middle button 2.
class X11Mouse final : public SystemMouse {
public:
    explicit X11Mouse(std::shared_ptr<X11Connection> connection);

    // Relative to where the pointer is, unscaled. The server moves in whole pixels, so the
    // fractions left over are carried into the next move: slow finger moves of a fraction of a
    // point each still add up to motion. At most 32767 pixels each way per move.
    void moveRelative(double dx, double dy) override;
    // One line is one wheel click (button 4 up, 5 down), rounded halves away from zero with the
    // fraction carried into the next scroll; at most maxWheelLinesPerScroll clicks.
    void scroll(double dy) override;
    void flush() override;

private:
    void click(const QString &code, bool down) override;

    std::shared_ptr<X11Connection> m_connection;
    FractionCarry m_restX;
    FractionCarry m_restY;
    FractionCarry m_scrollRest;
};

} // namespace qvo
