/*
 * Translates gamepad, keyboard and mouse codes and axis values into evdev numbers, and describes
 * the three virtual devices for libevdev. The gamepad and keyboard descriptions draw their buttons
 * and keys from the same tables as the lookups, so a device declares the codes that the lookups
 * give for it. A description holds only a name, ids and capabilities; making a kernel device from
 * it is left to the caller.
 */
#include "virtual_input/uinput/uinput_codes.h"

#include "protocol/input_codes.h"
#include "virtual_input/rounding.h"

#include <QHash>

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cmath>

namespace qvo {

using namespace Qt::StringLiterals;

namespace {

// evdev has BTN_X as another name for BTN_NORTH and BTN_Y for BTN_WEST, so X and Y follow those
// names and not the places of the buttons on an Xbox pad. The triggers are missing here because
// they are axes.
const QHash<QString, std::uint16_t> &gamepadButtons()
{
    static const QHash<QString, std::uint16_t> table{
        {u"A"_s, BTN_SOUTH},        {u"B"_s, BTN_EAST},          {u"X"_s, BTN_NORTH},
        {u"Y"_s, BTN_WEST},         {u"LB"_s, BTN_TL},           {u"RB"_s, BTN_TR},
        {u"L3"_s, BTN_THUMBL},      {u"R3"_s, BTN_THUMBR},       {u"SELECT"_s, BTN_SELECT},
        {u"START"_s, BTN_START},    {u"GUIDE"_s, BTN_MODE},
    };
    return table;
}

// The names on the left are the input codes and only partly match evdev's: KEY_ARROW_UP is KEY_UP,
// KEY_MEDIA_NEXT is KEY_NEXTSONG.
const QHash<QString, std::uint16_t> &keys()
{
    // clang-format off
    static const QHash<QString, std::uint16_t> table{
        {u"KEY_A"_s, KEY_A}, {u"KEY_B"_s, KEY_B}, {u"KEY_C"_s, KEY_C}, {u"KEY_D"_s, KEY_D},
        {u"KEY_E"_s, KEY_E}, {u"KEY_F"_s, KEY_F}, {u"KEY_G"_s, KEY_G}, {u"KEY_H"_s, KEY_H},
        {u"KEY_I"_s, KEY_I}, {u"KEY_J"_s, KEY_J}, {u"KEY_K"_s, KEY_K}, {u"KEY_L"_s, KEY_L},
        {u"KEY_M"_s, KEY_M}, {u"KEY_N"_s, KEY_N}, {u"KEY_O"_s, KEY_O}, {u"KEY_P"_s, KEY_P},
        {u"KEY_Q"_s, KEY_Q}, {u"KEY_R"_s, KEY_R}, {u"KEY_S"_s, KEY_S}, {u"KEY_T"_s, KEY_T},
        {u"KEY_U"_s, KEY_U}, {u"KEY_V"_s, KEY_V}, {u"KEY_W"_s, KEY_W}, {u"KEY_X"_s, KEY_X},
        {u"KEY_Y"_s, KEY_Y}, {u"KEY_Z"_s, KEY_Z},
        {u"KEY_0"_s, KEY_0}, {u"KEY_1"_s, KEY_1}, {u"KEY_2"_s, KEY_2}, {u"KEY_3"_s, KEY_3},
        {u"KEY_4"_s, KEY_4}, {u"KEY_5"_s, KEY_5}, {u"KEY_6"_s, KEY_6}, {u"KEY_7"_s, KEY_7},
        {u"KEY_8"_s, KEY_8}, {u"KEY_9"_s, KEY_9},
        {u"KEY_F1"_s, KEY_F1}, {u"KEY_F2"_s, KEY_F2}, {u"KEY_F3"_s, KEY_F3},
        {u"KEY_F4"_s, KEY_F4}, {u"KEY_F5"_s, KEY_F5}, {u"KEY_F6"_s, KEY_F6},
        {u"KEY_F7"_s, KEY_F7}, {u"KEY_F8"_s, KEY_F8}, {u"KEY_F9"_s, KEY_F9},
        {u"KEY_F10"_s, KEY_F10}, {u"KEY_F11"_s, KEY_F11}, {u"KEY_F12"_s, KEY_F12},
        {u"KEY_ARROW_UP"_s, KEY_UP}, {u"KEY_ARROW_DOWN"_s, KEY_DOWN},
        {u"KEY_ARROW_LEFT"_s, KEY_LEFT}, {u"KEY_ARROW_RIGHT"_s, KEY_RIGHT},
        {u"KEY_SPACE"_s, KEY_SPACE}, {u"KEY_ENTER"_s, KEY_ENTER}, {u"KEY_ESC"_s, KEY_ESC},
        {u"KEY_TAB"_s, KEY_TAB}, {u"KEY_BACKSPACE"_s, KEY_BACKSPACE},
        {u"KEY_CAPS_LOCK"_s, KEY_CAPSLOCK},
        // Left-hand modifiers, as the X11 keyboard presses them.
        {u"KEY_SHIFT"_s, KEY_LEFTSHIFT}, {u"KEY_CTRL"_s, KEY_LEFTCTRL},
        {u"KEY_ALT"_s, KEY_LEFTALT}, {u"KEY_META"_s, KEY_LEFTMETA},
        {u"KEY_MEDIA_PLAY_PAUSE"_s, KEY_PLAYPAUSE}, {u"KEY_MEDIA_NEXT"_s, KEY_NEXTSONG},
        {u"KEY_MEDIA_PREV"_s, KEY_PREVIOUSSONG}, {u"KEY_MEDIA_VOLUME_UP"_s, KEY_VOLUMEUP},
        {u"KEY_MEDIA_VOLUME_DOWN"_s, KEY_VOLUMEDOWN}, {u"KEY_MEDIA_MUTE"_s, KEY_MUTE},
    };
    // clang-format on
    return table;
}

// The triggers take ABS_Z and ABS_RZ, which leaves ABS_RX and ABS_RY for the right stick. The
// d-pad's hat axes have no entry, so evdevAxisFor does not find them.
const QHash<QString, std::uint16_t> &axes()
{
    static const QHash<QString, std::uint16_t> table{
        {u"LEFT_STICK_X"_s, ABS_X}, {u"LEFT_STICK_Y"_s, ABS_Y}, {u"RIGHT_STICK_X"_s, ABS_RX},
        {u"RIGHT_STICK_Y"_s, ABS_RY}, {u"LT"_s, ABS_Z},         {u"RT"_s, ABS_RZ},
    };
    return table;
}

EvdevDescription newDescription(const char *name, std::uint16_t vendor, std::uint16_t product,
                                std::uint16_t version)
{
    EvdevDescription description(libevdev_new());
    // libevdev keeps its own copy of the name, so the caller's buffer need only last for this
    // call.
    libevdev_set_name(description.get(), name);
    libevdev_set_id_bustype(description.get(), BUS_USB);
    libevdev_set_id_vendor(description.get(), vendor);
    libevdev_set_id_product(description.get(), product);
    libevdev_set_id_version(description.get(), version);
    return description;
}

void enableAbs(libevdev *device, std::uint16_t code, int minimum, int maximum, int fuzz, int flat)
{
    // Zeroed, so the fields not set below, the current value and the resolution, start at 0.
    input_absinfo info{};
    info.minimum = minimum;
    info.maximum = maximum;
    info.fuzz = fuzz;
    info.flat = flat;
    // An absolute axis cannot be enabled without its range, unlike the keys and relative axes,
    // which pass null here.
    libevdev_enable_event_code(device, EV_ABS, code, &info);
}

// Ids of our own for the keyboard and the mouse: no driver or game treats them specially.
constexpr std::uint16_t ownVendorId = 0x1209;
constexpr std::uint16_t keyboardProductId = 0x0001;
constexpr std::uint16_t mouseProductId = 0x0002;

} // namespace

std::uint16_t evdevButtonFor(const QString &gamepadCode)
{
    // 0 means no such button; no entry of the table has that value.
    return gamepadButtons().value(gamepadCode, 0);
}

std::uint16_t evdevKeyFor(const QString &keyCode)
{
    // 0 is evdev's KEY_RESERVED, which no entry uses, so it can stand for an unknown code.
    return keys().value(keyCode, 0);
}

std::uint16_t evdevMouseButtonFor(const QString &mouseCode)
{
    if (mouseCode == u"MOUSE_LEFT")
        return BTN_LEFT;
    if (mouseCode == u"MOUSE_RIGHT")
        return BTN_RIGHT;
    return BTN_MIDDLE;
}

std::optional<std::uint16_t> evdevAxisFor(const QString &code)
{
    const auto it = axes().constFind(code);
    // An empty optional and not 0, because ABS_X is itself 0.
    if (it == axes().cend())
        return std::nullopt;
    return *it;
}

std::int32_t stickAxisValue(double value)
{
    if (std::isnan(value))
        return 0;
    // Both directions use the same scale, so -1.0 gives -stickAxisMax and the centre stays exactly
    // 0.
    return roundToInt(std::clamp(value, -1.0, 1.0) * stickAxisMax);
}

std::int32_t triggerAxisValue(double value)
{
    // A non-number counts as a full pull, where a stick would go to its centre. Without this check
    // roundToInt would turn it into 0, a released trigger.
    if (std::isnan(value))
        return triggerAxisMax;
    return roundToInt(std::clamp(value, 0.0, 1.0) * triggerAxisMax);
}

EvdevDescription gamepadDescription(int slot)
{
    // Slots count from 0 and the names from 1, so slot 0 is shown as gamepad 1.
    const QByteArray name = QStringLiteral("Qovara Gamepad %1").arg(slot + 1).toUtf8();
    EvdevDescription description =
        newDescription(name.constData(), xboxVendorId, xboxProductId, xboxVersion);
    libevdev *device = description.get();
    libevdev_enable_event_type(device, EV_KEY);
    // Taken from the lookup table, so a button added there is declared here as well.
    for (const std::uint16_t button : gamepadButtons())
        libevdev_enable_event_code(device, EV_KEY, button, nullptr);
    libevdev_enable_event_type(device, EV_ABS);
    // The ranges and noise filters of the pad whose ids it shows.
    for (const std::uint16_t stick : {ABS_X, ABS_Y, ABS_RX, ABS_RY})
        enableAbs(device, stick, -32768, stickAxisMax, 16, 128);
    for (const std::uint16_t trigger : {ABS_Z, ABS_RZ})
        enableAbs(device, trigger, 0, triggerAxisMax, 0, 0);
    // The d-pad is two axes with three states each: -1 for left or up, 0 for neither, 1 for right
    // or down.
    for (const std::uint16_t hat : {ABS_HAT0X, ABS_HAT0Y})
        enableAbs(device, hat, -1, 1, 0, 0);
    // Rumble as the wired pad's driver offers it; the pad answers every upload at once, since a
    // game's rumble call waits for that answer.
    libevdev_enable_event_type(device, EV_FF);
    for (const std::uint16_t feature : {FF_RUMBLE, FF_GAIN})
        libevdev_enable_event_code(device, EV_FF, feature, nullptr);
    return description;
}

EvdevDescription keyboardDescription()
{
    EvdevDescription description =
        newDescription("Qovara Keyboard", ownVendorId, keyboardProductId, 1);
    libevdev_enable_event_type(description.get(), EV_KEY);
    // The kernel drops events for codes that a device did not declare, so every key must be
    // enabled before the device is made. A code added to this list needs an entry in the key table
    // too, or 0 is enabled in its place.
    for (const QLatin1String code : codes::keyboardKeys)
        libevdev_enable_event_code(description.get(), EV_KEY, evdevKeyFor(code), nullptr);
    return description;
}

EvdevDescription mouseDescription()
{
    EvdevDescription description = newDescription("Qovara Mouse", ownVendorId, mouseProductId, 1);
    libevdev *device = description.get();
    libevdev_enable_event_type(device, EV_KEY);
    for (const std::uint16_t button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
        libevdev_enable_event_code(device, EV_KEY, button, nullptr);
    libevdev_enable_event_type(device, EV_REL);
    // The high-resolution wheel axes count 120 to a notch and stand beside the plain ones, for
    // programs that read only whole notches.
    for (const std::uint16_t axis :
         {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL, REL_HWHEEL_HI_RES})
        libevdev_enable_event_code(device, EV_REL, axis, nullptr);
    return description;
}

} // namespace qvo
