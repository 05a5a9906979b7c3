#include "virtual_input/uinput/uinput_mouse.h"

#include "virtual_input/uinput/uinput_codes.h"

#include <cmath>

#include <libevdev/libevdev.h>

namespace qvo {

namespace {

constexpr int maxMotionPerEvent = 32767;
// What the kernel counts a wheel line in, for REL_WHEEL_HI_RES.
constexpr int hiResPerLine = 120;

} // namespace

UinputMouse::UinputMouse(std::unique_ptr<UinputDevice> device) : m_device(std::move(device)) {}

void UinputMouse::moveRelative(double dx, double dy)
{
    const int x = m_restX.take(dx, maxMotionPerEvent);
    const int y = m_restY.take(dy, maxMotionPerEvent);
    if (x != 0)
        write(EV_REL, REL_X, x);
    if (y != 0)
        write(EV_REL, REL_Y, y);
}

void UinputMouse::scroll(double dy)
{
    // Both counts carry their own fractions, so over a swipe the lines add up to the 120ths.
    const int lines = m_wheelLines.take(dy, maxWheelLinesPerScroll);
    const int hiRes = m_wheelHiRes.take(std::isfinite(dy) ? dy * hiResPerLine : 0.0,
                                        maxWheelLinesPerScroll * hiResPerLine);
    if (lines != 0)
        write(EV_REL, REL_WHEEL, lines);
    if (hiRes != 0)
        write(EV_REL, REL_WHEEL_HI_RES, hiRes);
}

void UinputMouse::click(const QString &code, bool down)
{
    write(EV_KEY, evdevMouseButtonFor(code), down ? 1 : 0);
}

void UinputMouse::write(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    m_device->write(type, code, value);
    m_pending = true;
}

void UinputMouse::flush()
{
    endFrame(*m_device, m_pending, "mouse");
}

} // namespace qvo
