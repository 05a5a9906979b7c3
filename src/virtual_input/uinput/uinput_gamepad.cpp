/*
 * Writes a player's buttons, triggers, d-pad and sticks to a uinput device and turns the device's
 * force-feedback requests into rumble reports. Input goes through set(), which compares with
 * m_state, writes only changes and leaves the frame pending until flush(). Requests come the other
 * way: the handler methods update m_effects, m_playing and m_gain, and tellRumble() reports the
 * outcome to the listener.
 */
#include "virtual_input/uinput/uinput_gamepad.h"

#include "virtual_input/uinput/uinput_codes.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cerrno>

namespace qvo {

using namespace Qt::StringLiterals;

namespace {

// What a game's "until stopped" and the longest play last, in milliseconds.
constexpr int kLongestRumbleMs = 0xffff;

} // namespace

UinputGamepad::UinputGamepad(std::unique_ptr<UinputDevice> device) : m_device(std::move(device))
{
    // The device keeps the address of this pad, so the pad must stay where it is; owning the
    // device ends the serving with the pad.
    m_device->serveForceFeedback(*this);
}

UinputGamepad::~UinputGamepad() = default;

void UinputGamepad::buttonDown(const QString &code, double pressure)
{
    if (code == u"LT" || code == u"RT")
        set(EV_ABS, *evdevAxisFor(code), triggerAxisValue(pressure));
    else if (code.startsWith(u"DPAD_"))
        setDpad(code, true);
    else if (const std::uint16_t button = evdevButtonFor(code))
        set(EV_KEY, button, 1);
}

void UinputGamepad::buttonUp(const QString &code)
{
    if (code == u"LT" || code == u"RT")
        set(EV_ABS, *evdevAxisFor(code), 0);
    else if (code.startsWith(u"DPAD_"))
        setDpad(code, false);
    else if (const std::uint16_t button = evdevButtonFor(code))
        set(EV_KEY, button, 0);
}

void UinputGamepad::setAxis(const QString &code, double value)
{
    const auto axis = evdevAxisFor(code);
    // Triggers are buttons on the wire; an axis event naming one is not a stick.
    if (axis && code.contains(u"_STICK_"))
        set(EV_ABS, *axis, stickAxisValue(value));
}

void UinputGamepad::dispose()
{
    // Cleared as well as the axes, or the next d-pad press would be combined with old directions.
    m_up = m_down = m_left = m_right = false;
    // A copy, because set() erases an entry from m_state whenever it writes a 0.
    const auto state = m_state;
    for (const auto &[key, value] : state)
        set(std::uint16_t(key >> 16), std::uint16_t(key & 0xffff), 0);
}

void UinputGamepad::flush()
{
    endFrame(*m_device, m_pending, "gamepad");
}

void UinputGamepad::onRumble(std::function<void(const Rumble &)> listener)
{
    m_rumble = std::move(listener);
}

int UinputGamepad::upload(const ff_effect &effect)
{
    // The pad declares rumble alone, and the kernel hands on nothing else, with an id of the
    // pad's effect slots (ten, as libevdev makes force-feedback devices).
    if (effect.type != FF_RUMBLE || effect.id < 0)
        return -EINVAL;
    // The count given by play() outlives a changed upload; a new effect starts at 0.
    m_effects[effect.id] = Effect{.strong = effect.u.rumble.strong_magnitude,
                                  .weak = effect.u.rumble.weak_magnitude,
                                  .lengthMs = effect.replay.length,
                                  .count = m_effects[effect.id].count};
    // A playing effect changed in place plays on at its new strength.
    if (m_playing == effect.id)
        tellRumble();
    return 0;
}

int UinputGamepad::erase(int effectId)
{
    if (m_effects.erase(effectId) == 0)
        return -EINVAL;
    if (m_playing == effectId) {
        m_playing = -1;
        tellRumble();
    }
    return 0;
}

void UinputGamepad::play(int effectId, int count)
{
    const auto effect = m_effects.find(effectId);
    if (effect == m_effects.end())
        return;
    effect->second.count = count;
    if (count > 0) {
        // One effect plays at a time: starting effect 2 while 1 runs replaces it, and stopping 1
        // afterwards leaves the motors alone.
        m_playing = effectId;
        tellRumble();
    } else if (m_playing == effectId) {
        m_playing = -1;
        tellRumble();
    }
}

void UinputGamepad::setGain(int gain)
{
    m_gain = std::clamp(gain, 0, 0xffff);
    if (m_playing >= 0)
        tellRumble();
}

void UinputGamepad::tellRumble()
{
    if (!m_rumble)
        return;
    // An m_playing of -1 is never found, since upload() rejects negative ids.
    const auto effect = m_effects.find(m_playing);
    if (effect == m_effects.end()) {
        m_rumble(Rumble{});
        return;
    }
    const Effect &e = effect->second;
    const double gain = m_gain / 65535.0;
    // 300 ms played 3 times gives 900 ms; 40000 ms played twice would give 80000 and is cut to
    // 65535 below.
    const int length = e.lengthMs == 0 ? kLongestRumbleMs : int(e.lengthMs) * std::max(1, e.count);
    m_rumble(Rumble{.strong = e.strong / 65535.0 * gain,
                    .weak = e.weak / 65535.0 * gain,
                    .durationMs = std::min(length, kLongestRumbleMs)});
}

void UinputGamepad::set(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    const std::uint32_t key = std::uint32_t(type) << 16 | code;
    const auto known = m_state.find(key);
    if ((known == m_state.end() ? 0 : known->second) == value)
        return;
    // write() may throw. m_state and m_pending change only after it, so a refused value is tried
    // again when it is next set.
    m_device->write(type, code, value);
    m_pending = true;
    if (value == 0)
        m_state.erase(key);
    else
        m_state[key] = value;
}

// With left held, pressing right gives 1 - 1 = 0, and letting go of left then gives 1. Both hat
// axes are set each time; set() drops the one that did not change.
void UinputGamepad::setDpad(const QString &code, bool down)
{
    if (code == u"DPAD_UP")
        m_up = down;
    else if (code == u"DPAD_DOWN")
        m_down = down;
    else if (code == u"DPAD_LEFT")
        m_left = down;
    else if (code == u"DPAD_RIGHT")
        m_right = down;
    else
        return;
    set(EV_ABS, ABS_HAT0X, int(m_right) - int(m_left));
    set(EV_ABS, ABS_HAT0Y, int(m_down) - int(m_up));
}

} // namespace qvo
