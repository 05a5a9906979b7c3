/*
 * Plays a gamepad on the keyboard: buttons and the left stick are looked up in two fixed tables
 * and become key presses of the slot's KeyboardDevice. Button events pass straight through, while
 * stick positions are turned into held or not held, with m_held remembering which keys the axes
 * have down. That memory is what lets repeated axis reports stay silent and dispose() lift just
 * those keys.
 */
#include "virtual_input/keyboard_mapped_gamepad.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qvo {

namespace {

struct ButtonKey {
    QLatin1String button;
    QLatin1String key;
};

// No key here may also appear in stickKeys. Both tables press through the same KeyboardDevice,
// where one key-up ends the slot's claim, so a button release would lift a key the stick still
// holds.
constexpr std::array<ButtonKey, 14> buttonKeys{{
    {QLatin1String("A"), QLatin1String("KEY_SPACE")},
    {QLatin1String("B"), QLatin1String("KEY_ESC")},
    {QLatin1String("X"), QLatin1String("KEY_E")},
    {QLatin1String("Y"), QLatin1String("KEY_R")},
    {QLatin1String("LB"), QLatin1String("KEY_Q")},
    {QLatin1String("RB"), QLatin1String("KEY_TAB")},
    {QLatin1String("LT"), QLatin1String("KEY_CTRL")},
    {QLatin1String("RT"), QLatin1String("KEY_SHIFT")},
    {QLatin1String("START"), QLatin1String("KEY_ENTER")},
    {QLatin1String("SELECT"), QLatin1String("KEY_BACKSPACE")},
    {QLatin1String("DPAD_UP"), QLatin1String("KEY_ARROW_UP")},
    {QLatin1String("DPAD_DOWN"), QLatin1String("KEY_ARROW_DOWN")},
    {QLatin1String("DPAD_LEFT"), QLatin1String("KEY_ARROW_LEFT")},
    {QLatin1String("DPAD_RIGHT"), QLatin1String("KEY_ARROW_RIGHT")},
}};

struct StickKeys {
    QLatin1String axis;
    QLatin1String negative;
    QLatin1String positive;
};

// Y grows downward, so pushing the stick up holds W.
constexpr std::array<StickKeys, 2> stickKeys{{
    {QLatin1String("LEFT_STICK_X"), QLatin1String("KEY_A"), QLatin1String("KEY_D")},
    {QLatin1String("LEFT_STICK_Y"), QLatin1String("KEY_W"), QLatin1String("KEY_S")},
}};

std::optional<QString> keyForButton(const QString &code)
{
    const auto it = std::find_if(buttonKeys.begin(), buttonKeys.end(),
                                 [&](const ButtonKey &entry) { return entry.button == code; });
    if (it == buttonKeys.end())
        return std::nullopt;
    return QString(it->key);
}

} // namespace

KeyboardMappedGamepad::KeyboardMappedGamepad(std::shared_ptr<KeyboardDevice> keyboard)
    : m_keyboard(std::move(keyboard))
{}

void KeyboardMappedGamepad::buttonDown(const QString &code, double)
{
    if (const auto key = keyForButton(code))
        m_keyboard->keyDown(*key);
}

void KeyboardMappedGamepad::buttonUp(const QString &code)
{
    if (const auto key = keyForButton(code))
        m_keyboard->keyUp(*key);
}

void KeyboardMappedGamepad::setAxis(const QString &code, double value)
{
    const auto it = std::find_if(stickKeys.begin(), stickKeys.end(),
                                 [&](const StickKeys &entry) { return entry.axis == code; });
    // Axes without an entry, such as those of a right stick, are ignored.
    if (it == stickKeys.end())
        return;
    // A value that is not a number fails both comparisons and so holds neither key.
    setHeld(it->negative, value <= -stickKeyThreshold);
    // A jump from full left to full right first lifts KEY_A in the call above, then presses KEY_D
    // here.
    setHeld(it->positive, value >= stickKeyThreshold);
}

void KeyboardMappedGamepad::dispose()
{
    // The list is emptied before the first key-up, so a second dispose() finds nothing and later
    // axis values start afresh. Keys pressed by buttons are not in it and stay down.
    for (const QString &key : std::exchange(m_held, {}))
        m_keyboard->keyUp(key);
}

void KeyboardMappedGamepad::setHeld(const QString &key, bool held)
{
    // Only a change goes on. Otherwise every report past the threshold would press again and
    // append a duplicate, and removeOne() would leave one behind.
    if (held == m_held.contains(key))
        return;
    if (held) {
        // The key is recorded after the press, so if keyDown() throws, the next axis report tries
        // again.
        m_keyboard->keyDown(key);
        m_held.append(key);
    } else {
        m_held.removeOne(key);
        m_keyboard->keyUp(key);
    }
}

} // namespace qvo
