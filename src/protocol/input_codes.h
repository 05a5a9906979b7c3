/*
 * Defines four compile-time tables of text codes, for gamepad buttons, keyboard keys, mouse
 * buttons and stick axes. There is no lookup logic here: code that uses a table walks it or
 * compares text with its entries. A code appears in one table only, because keyboard and mouse
 * codes carry the KEY_ and MOUSE_ prefixes and the other two tables do not use them. The tables
 * are inline constexpr, so source files that include them share one copy, built without start-up
 * code.
 */
#pragma once

#include <QLatin1String>

#include <array>

// The vocabulary of input codes that layouts store, the property panel offers and the host
// understands. Each table is in the order in which the codes are offered to the user.
namespace qvo::codes {

// The array size is written out and must change with the list: an entry too many does not compile,
// but a size larger than the list does and leaves empty codes at the end.
inline constexpr std::array<QLatin1String, 17> gamepadButtons{
    QLatin1String("A"),        QLatin1String("B"),         QLatin1String("X"),
    QLatin1String("Y"),        QLatin1String("LB"),        QLatin1String("RB"),
    QLatin1String("LT"),       QLatin1String("RT"),        QLatin1String("START"),
    QLatin1String("SELECT"),   QLatin1String("L3"),        QLatin1String("R3"),
    QLatin1String("DPAD_UP"),  QLatin1String("DPAD_DOWN"), QLatin1String("DPAD_LEFT"),
    QLatin1String("DPAD_RIGHT"), QLatin1String("GUIDE"),
};

// 26 letters, 10 digits, 12 function keys, 4 arrows, 10 editing and modifier keys and 6 media keys
// make the 68.
inline constexpr std::array<QLatin1String, 68> keyboardKeys{
    QLatin1String("KEY_A"), QLatin1String("KEY_B"), QLatin1String("KEY_C"), QLatin1String("KEY_D"),
    QLatin1String("KEY_E"), QLatin1String("KEY_F"), QLatin1String("KEY_G"), QLatin1String("KEY_H"),
    QLatin1String("KEY_I"), QLatin1String("KEY_J"), QLatin1String("KEY_K"), QLatin1String("KEY_L"),
    QLatin1String("KEY_M"), QLatin1String("KEY_N"), QLatin1String("KEY_O"), QLatin1String("KEY_P"),
    QLatin1String("KEY_Q"), QLatin1String("KEY_R"), QLatin1String("KEY_S"), QLatin1String("KEY_T"),
    QLatin1String("KEY_U"), QLatin1String("KEY_V"), QLatin1String("KEY_W"), QLatin1String("KEY_X"),
    QLatin1String("KEY_Y"), QLatin1String("KEY_Z"),
    QLatin1String("KEY_0"), QLatin1String("KEY_1"), QLatin1String("KEY_2"), QLatin1String("KEY_3"),
    QLatin1String("KEY_4"), QLatin1String("KEY_5"), QLatin1String("KEY_6"), QLatin1String("KEY_7"),
    QLatin1String("KEY_8"), QLatin1String("KEY_9"),
    QLatin1String("KEY_F1"), QLatin1String("KEY_F2"), QLatin1String("KEY_F3"),
    QLatin1String("KEY_F4"), QLatin1String("KEY_F5"), QLatin1String("KEY_F6"),
    QLatin1String("KEY_F7"), QLatin1String("KEY_F8"), QLatin1String("KEY_F9"),
    QLatin1String("KEY_F10"), QLatin1String("KEY_F11"), QLatin1String("KEY_F12"),
    QLatin1String("KEY_ARROW_UP"), QLatin1String("KEY_ARROW_DOWN"),
    QLatin1String("KEY_ARROW_LEFT"), QLatin1String("KEY_ARROW_RIGHT"),
    QLatin1String("KEY_SPACE"), QLatin1String("KEY_ENTER"), QLatin1String("KEY_ESC"),
    QLatin1String("KEY_TAB"), QLatin1String("KEY_BACKSPACE"), QLatin1String("KEY_CAPS_LOCK"),
    QLatin1String("KEY_SHIFT"), QLatin1String("KEY_CTRL"), QLatin1String("KEY_ALT"),
    QLatin1String("KEY_META"),
    QLatin1String("KEY_MEDIA_PLAY_PAUSE"), QLatin1String("KEY_MEDIA_NEXT"),
    QLatin1String("KEY_MEDIA_PREV"), QLatin1String("KEY_MEDIA_VOLUME_UP"),
    QLatin1String("KEY_MEDIA_VOLUME_DOWN"), QLatin1String("KEY_MEDIA_MUTE"),
};

inline constexpr std::array<QLatin1String, 3> mouseButtons{
    QLatin1String("MOUSE_LEFT"),
    QLatin1String("MOUSE_RIGHT"),
    QLatin1String("MOUSE_MIDDLE"),
};

// Each stick has two entries, so a full stick position takes two codes.
inline constexpr std::array<QLatin1String, 4> axes{
    QLatin1String("LEFT_STICK_X"),
    QLatin1String("LEFT_STICK_Y"),
    QLatin1String("RIGHT_STICK_X"),
    QLatin1String("RIGHT_STICK_Y"),
};

} // namespace qvo::codes
