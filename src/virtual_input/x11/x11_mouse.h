#pragma once

#include "virtual_input/system_mouse.h"
#include "virtual_input/x11/x11_connection.h"

#include <memory>

namespace qvo {

// Pointer moves, buttons and wheel clicks faked through XTEST; every operation is flushed at once.
// Buttons: "MOUSE_LEFT" 1, "MOUSE_RIGHT" 3, anything else the middle button 2.
class X11Mouse final : public SystemMouse {
public:
    explicit X11Mouse(std::shared_ptr<X11Connection> connection);

    // Relative to where the pointer is, unscaled. The server moves in whole pixels, so the
    // fractions left over are carried into the next move: slow finger moves of a fraction of a
    // point each still add up to motion.
    void moveRelative(double dx, double dy) override;
    // One line is one wheel click (button 4 up, 5 down), rounded halves away from zero.
    void scroll(double dy) override;

private:
    void click(const QString &code, bool down) override;

    std::shared_ptr<X11Connection> m_connection;
    double m_restX = 0.0;
    double m_restY = 0.0;
};

} // namespace qvo
