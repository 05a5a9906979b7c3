#pragma once

#include "virtual_input/macos/core_graphics.h"
#include "virtual_input/system_mouse.h"

#include <memory>

namespace qvo {

// Pointer moves, button presses at the pointer and wheel lines posted through CoreGraphics at the
// HID event tap. Moves are absolute events to the current position plus the delta: no scaling,
// no acceleration, no clamping (the system keeps the pointer on a display).
class MacosMouse final : public SystemMouse {
public:
    explicit MacosMouse(std::shared_ptr<CoreGraphics> coreGraphics);

    void moveRelative(double dx, double dy) override;
    // Rounded to whole lines, halves away from zero; 0 lines still posts an event.
    void scroll(double dy) override;

private:
    // No click count is set: the system counts double clicks from the timing of the pairs.
    void click(const QString &code, bool down) override;
    void postMouseEvent(std::int32_t type, CgPoint position, std::int32_t button);

    std::shared_ptr<CoreGraphics> m_coreGraphics;
};

} // namespace qvo
