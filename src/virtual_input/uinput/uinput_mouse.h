#pragma once

#include "virtual_input/rounding.h"
#include "virtual_input/system_mouse.h"
#include "virtual_input/uinput/uinput_system.h"

#include <memory>

namespace qvo {

// The host's mouse as a kernel device: relative moves, three buttons and a wheel that reports
// both whole lines (REL_WHEEL) and 120ths of a line (REL_WHEEL_HI_RES), so smooth-scrolling
// programs follow a slow two-finger swipe. Fractions of a pixel, line or 120th are carried into
// the next move or scroll. flush() ends what was posted since into one frame.
class UinputMouse final : public SystemMouse {
public:
    explicit UinputMouse(std::unique_ptr<UinputDevice> device);

    // At most 32767 pixels each way per move.
    void moveRelative(double dx, double dy) override;
    // At most maxWheelLinesPerScroll lines.
    void scroll(double dy) override;
    void flush() override;

private:
    void click(const QString &code, bool down) override;
    void write(std::uint16_t type, std::uint16_t code, std::int32_t value);

    std::unique_ptr<UinputDevice> m_device;
    FractionCarry m_restX;
    FractionCarry m_restY;
    FractionCarry m_wheelLines;
    FractionCarry m_wheelHiRes;
    bool m_pending = false;
};

} // namespace qvo
