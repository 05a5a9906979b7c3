/*
 * Defines, for each type of control, which properties an editor offers and which function paints
 * it. Callers look a type up with controlKind() and call its paint function with the interpreter,
 * the element and the look. That function casts the interpreter to its own concrete class, reads
 * the live state from it and hands colours and state to a painter object. The table order, the
 * element types and the interpreter classes therefore have to agree.
 */
#include "app/controls/control_kinds.h"

#include "app/controls/painters/button_painters.h"
#include "app/controls/painters/painter_support.h"
#include "app/controls/painters/surface_painters.h"
#include "controller/controls/button.h"
#include "controller/controls/dpad.h"
#include "controller/controls/joystick.h"
#include "controller/controls/key_row.h"
#include "controller/controls/steering_wheel.h"
#include "controller/controls/touchpad_gesture.h"

#include <QCoreApplication>

#include <array>

namespace qvo {

namespace {

// Pressed captions of round generic buttons.
constexpr QRgb kPressedTextDark = 0xFFE8EAED;
// The suffix names the theme and not the text: a light theme gets this near-black, a dark theme
// the near-white above.
constexpr QRgb kPressedTextLight = 0xFF111318;
// The colour each gamepad face button has on real pads.
constexpr QRgb kFaceA = 0xFF43A047;
// QRgb is written as alpha, red, green, blue, so the leading FF makes these colours opaque.
constexpr QRgb kFaceB = 0xFFE53935;
constexpr QRgb kFaceX = 0xFF1E88E5;
constexpr QRgb kFaceY = 0xFFFDD835;
// A touchpad's caption.
constexpr double kTouchpadLabelSize = 13;
constexpr double kTouchpadLabelAlphaActive = 0.50;
constexpr double kTouchpadLabelAlphaIdle = 0.35;
constexpr double kWheelHintSize = 12;

QString tr(const char *text)
{
    // The context string is part of the lookup, so translations must be filed under the same name.
    return QCoreApplication::translate("ControlKinds", text);
}

QColor faceColor(const QString &code)
{
    // Codes match in either case: "a" and "A" give the same green. Other codes give an invalid
    // colour, which the caller must test for.
    const QString upper = code.toUpper();
    if (upper == u"A")
        return QColor::fromRgba(kFaceA);
    if (upper == u"B")
        return QColor::fromRgba(kFaceB);
    if (upper == u"X")
        return QColor::fromRgba(kFaceX);
    if (upper == u"Y")
        return QColor::fromRgba(kFaceY);
    return {};
}

QString shownLabel(const ControlElement &element)
{
    // A hidden label becomes an empty string, so painters need no separate flag for it.
    return element.showLabel() ? element.label() : QString();
}

bool dark(const ControlLook &look)
{
    return look.tokens.brightness == QvoBrightness::dark;
}

void paintButton(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                 const ControlElement &element, const ControlLook &look)
{
    // The cast is unchecked. It holds because the table pairs this function with the button type,
    // so the state passed in must be the interpreter made for that same element.
    const auto &button = static_cast<const ButtonInterpreter &>(state);
    const bool pressed = button.pressed();
    const QString text = shownLabel(element);
    const QColor accent = look.tokens.accent;
    // Body and outline both turn to the accent while pressed; most cases below share these two
    // colours.
    const QColor body = pressed ? accent : look.style.fill;
    const QColor outline = pressed ? accent : look.style.border;
    // There is no default, so a kind added without a case here would draw nothing.
    switch (button.kind()) {
    case HardwareButtonKind::generic: {
        const QColor pressedText =
            QColor::fromRgba(dark(look) ? kPressedTextDark : kPressedTextLight);
        // A pressed body is filled with the accent, so the caption changes to a colour picked for
        // the theme's brightness.
        GenericButtonPainter{body, outline, pressed, text,
                             pressed ? pressedText : look.style.foreground, look.skin}
            .paint(painter, size);
        return;
    }
    case HardwareButtonKind::face: {
        // Code "B" gives red, while a code outside A, B, X and Y falls back to the accent. With
        // the label hidden, the code itself serves as the caption.
        const QColor face = faceColor(element.code());
        // A face button always shows its letter.
        FaceButtonPainter{face.isValid() ? face : accent, pressed,
                          text.isEmpty() ? element.code() : text}
            .paint(painter, size);
        return;
    }
    case HardwareButtonKind::shoulder:
        ShoulderButtonPainter{pressed, text, body, outline, look.skin}.paint(painter, size);
        return;
    case HardwareButtonKind::trigger:
        // The trigger level is passed besides the pressed flag, so the painter has the amount of
        // pull as well as the on/off state.
        TriggerButtonPainter{pressed, text, button.triggerLevel(), body, outline, look.skin}
            .paint(painter, size);
        return;
    case HardwareButtonKind::keycap:
        KeycapPainter{pressed, text, body, outline, look.skin}.paint(painter, size);
        return;
    case HardwareButtonKind::media:
        // The press shows through the accent inside the painter, not through swapped colours.
        MediaButtonPainter{pressed,          text,        mediaIconForLabel(text),
                           look.style.fill,  look.style.border, accent, look.skin}
            .paint(painter, size);
        return;
    case HardwareButtonKind::mouse:
        // Shares the keycap painter, but a pressed body takes the accent at 0.85 alpha, where a
        // keycap takes it unchanged. The outline keeps the full accent.
        KeycapPainter{pressed, text, pressed ? withAlpha(accent, 0.85) : look.style.fill, outline,
                      look.skin}
            .paint(painter, size);
        return;
    }
}

void paintDpad(QPainter &painter, QSizeF size, const ControlInterpreter &state,
               const ControlElement &, const ControlLook &look)
{
    const auto &dpad = static_cast<const DpadInterpreter &>(state);
    // With no direction held, the painter receives a null string in place of a direction name.
    DpadCrossPainter{dpad.held().value_or(QString()), look.style.fill, look.style.border,
                     look.tokens.accent, look.skin}
        .paint(painter, size);
}

void paintJoystick(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                   const ControlElement &, const ControlLook &look)
{
    const auto &stick = static_cast<const JoystickInterpreter &>(state);
    // Whether the stick counts as moved is read from the knob position: (0, 0) gives false, an
    // offset such as (0.2, 0) gives true.
    JoystickWellPainter{stick.knob(),
                        !stick.knob().isNull(),
                        QvoNeutralColors::of(look.tokens.brightness).highestSurface,
                        look.style.fill,
                        look.tokens.accent,
                        look.skin}
        .paint(painter, size);
}

void paintTouchpad(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                   const ControlElement &element, const ControlLook &look)
{
    const bool active = static_cast<const TouchpadGesture &>(state).active();
    TouchpadSurfacePainter{active, look.style.fill,
                           active ? look.tokens.accent : look.style.border, look.skin}
        .paint(painter, size);
    // Painted after the surface, so the caption lies on top of it. It uses the foreground colour
    // at partial alpha, a little stronger while the pad is active.
    paint::textCentred(painter, shownLabel(element), paint::font(kTouchpadLabelSize, 500),
                       withAlpha(look.style.foreground,
                                 active ? kTouchpadLabelAlphaActive : kTouchpadLabelAlphaIdle),
                       QPointF(size.width() / 2, size.height() / 2), size.width());
}

void paintKeyRow(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                 const ControlElement &, const ControlLook &look)
{
    const auto &row = static_cast<const KeyRowInterpreter &>(state);
    const QStringList &keys = row.keys();
    for (int i = 0; i < keys.size(); ++i) {
        // Held state is looked up by key name, so a key listed twice in the row lights up in both
        // places.
        const bool held = row.isHeld(keys.at(i));
        const QRectF key = keyRowKeyRect(i, int(keys.size()), size);
        // KeycapPainter is given a size but no position, so the origin moves to the key's corner
        // first. Without save and restore the shifts would add up: after keys at x = 0 and 60, a
        // third key meant for 120 would land at 180.
        painter.save();
        painter.translate(key.topLeft());
        KeycapPainter{held, keyRowShortLabel(keys.at(i)),
                      held ? look.tokens.accent : look.style.fill,
                      held ? look.tokens.accent : look.style.border, look.skin}
            .paint(painter, key.size());
        painter.restore();
    }
}

void paintWheel(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                const ControlElement &, const ControlLook &look)
{
    const auto &wheel = static_cast<const SteeringWheelInterpreter &>(state);
    SteeringWheelRimPainter{wheel.angle(), withAlpha(look.style.fill, 0.95), look.tokens.accent}
        .paint(painter, size);
    // The hint appears when the wheel is set to tilt and the device cannot report it; a wheel in
    // another mode does not need the sensor. It is drawn after the rim and placed 12 units above
    // the bottom edge, at y = 188 for a height of 200.
    if (wheel.tiltMode() && !look.tiltAvailable)
        paint::textCentred(painter, tiltUnavailableHint(), paint::font(kWheelHintSize, 500),
                           look.style.foreground, QPointF(size.width() / 2, size.height() - 12),
                           size.width());
}

using E = ControlProperty::Editor;
// Rows hold the property's name, its caption and the editor to use for it. The captions are plain
// literals here and do not pass through tr().
const ControlProperty kButtonProperties[] = {
    {QStringLiteral("target"), QStringLiteral("Target"), E::target},
    {QStringLiteral("code"), QStringLiteral("Code"), E::code},
    {QStringLiteral("analog"), QStringLiteral("Analog"), E::analog},
};
// The four directions share one editor type, so the property name is what tells them apart.
const ControlProperty kDpadProperties[] = {
    {QStringLiteral("target"), QStringLiteral("Target"), E::target},
    {QStringLiteral("up"), QStringLiteral("up"), E::directionCode},
    {QStringLiteral("down"), QStringLiteral("down"), E::directionCode},
    {QStringLiteral("left"), QStringLiteral("left"), E::directionCode},
    {QStringLiteral("right"), QStringLiteral("right"), E::directionCode},
};
// The two axes are separate properties with the same editor, so X and Y can be given different
// codes.
const ControlProperty kJoystickProperties[] = {
    {QStringLiteral("target"), QStringLiteral("Target"), E::target},
    {QStringLiteral("axisCodeX"), QStringLiteral("X axis"), E::axis},
    {QStringLiteral("axisCodeY"), QStringLiteral("Y axis"), E::axis},
};
const ControlProperty kTouchpadProperties[] = {
    {QStringLiteral("sensitivity"), QStringLiteral("Sensitivity: "), E::sensitivity},
};
const ControlProperty kKeyRowProperties[] = {
    {QStringLiteral("keys"), QStringLiteral("Keys (comma-separated)"), E::keys},
};
const ControlProperty kWheelProperties[] = {
    {QStringLiteral("wheelMode"), QString(), E::wheelMode},
    {QStringLiteral("wheelAxisCode"), QStringLiteral("Axis"), E::axis},
};

const std::array<ControlKind, 6> &table()
{
    // Entries must follow the numeric order of ControlElementType, because controlKind() uses the
    // type as an index. Swapping two rows would pair a control with the wrong painter, whose cast
    // would then read the wrong class. The array is built on the first call.
    static const std::array<ControlKind, 6> kinds{{
        {ControlElementType::button, kButtonProperties, &paintButton},
        {ControlElementType::dpad, kDpadProperties, &paintDpad},
        {ControlElementType::joystick, kJoystickProperties, &paintJoystick},
        {ControlElementType::touchpad, kTouchpadProperties, &paintTouchpad},
        {ControlElementType::keyboardRow, kKeyRowProperties, &paintKeyRow},
        {ControlElementType::steeringWheel, kWheelProperties, &paintWheel},
    }};
    return kinds;
}

} // namespace

const ControlKind &controlKind(ControlElementType type)
{
    // at() checks the range: with six entries, a type whose value is 6 or more throws
    // std::out_of_range instead of reading past the end.
    return table().at(size_t(type));
}

std::span<const ControlKind> controlKinds()
{
    // The span refers to the static array and not to a copy, so it stays valid after the call
    // returns.
    return table();
}

QString tiltUnavailableHint()
{
    // The English text, dash included, is the key for the translation; changing it here without
    // changing the translation files brings the English text back.
    return tr("No motion sensor \u2014 drag to steer");
}

} // namespace qvo
