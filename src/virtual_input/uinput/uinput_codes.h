#pragma once

#include "virtual_input/uinput/uinput_system.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qvo {

// The ids a virtual pad shows: those of a wired Xbox 360 pad, which SDL, Steam and Proton map
// without any configuration.
inline constexpr std::uint16_t xboxVendorId = 0x045e;
inline constexpr std::uint16_t xboxProductId = 0x028e;
inline constexpr std::uint16_t xboxVersion = 0x0110;

// The ranges of the pad's axes: sticks are sent within ±stickAxisMax, triggers from 0 to
// triggerAxisMax.
inline constexpr std::int32_t stickAxisMax = 32767;
inline constexpr std::int32_t triggerAxisMax = 255;

// evdev codes of the input codes. 0 (KEY_RESERVED) where none stands for the code.
// Gamepad buttons in the xpad convention (A south, B east, X north, Y west); the triggers, the
// d-pad and the sticks are axes, not buttons, and give 0 here.
std::uint16_t evdevButtonFor(const QString &gamepadCode);
// "KEY_A" → KEY_A, "KEY_SHIFT" → KEY_LEFTSHIFT, "KEY_MEDIA_NEXT" → KEY_NEXTSONG, …
std::uint16_t evdevKeyFor(const QString &keyCode);
// "MOUSE_LEFT" → BTN_LEFT, "MOUSE_RIGHT" → BTN_RIGHT, anything else BTN_MIDDLE.
std::uint16_t evdevMouseButtonFor(const QString &mouseCode);
// "LEFT_STICK_X" → ABS_X, …, "RIGHT_STICK_Y" → ABS_RY; "LT" → ABS_Z, "RT" → ABS_RZ.
std::optional<std::uint16_t> evdevAxisFor(const QString &code);

// A stick position (-1.0 … 1.0, Y growing downward as evdev's does) as an axis value within
// ±stickAxisMax; a value that is not a number centres the stick.
std::int32_t stickAxisValue(double value);
// A trigger's pressure (0.0 … 1.0) as 0 … triggerAxisMax; a value that is not a number is a
// full press, as a press without a pressure is.
std::int32_t triggerAxisValue(double value);

// The device descriptions. Player `slot` counts from 0; the pad's name shows it from 1.
EvdevDescription gamepadDescription(int slot);
EvdevDescription keyboardDescription();
EvdevDescription mouseDescription();

} // namespace qvo
