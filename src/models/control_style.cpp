/*
 * Resolves the colours one control is drawn with. The element's colour text goes through
 * parseColor; an invalid result selects the neutral palette for body and border, while the
 * foreground comes from that palette either way.
 */
#include "models/control_style.h"

#include <algorithm>

namespace qvo {

namespace {

constexpr double kElementBorderAlpha = 0.8;
constexpr double kThemeBorderAlpha = 0.4;

bool isHexDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

} // namespace

QColor ControlStyle::parseColor(QString text)
{
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text.remove(hash, 1);
    // Six digits carry no alpha, so an opaque one is put in front: "#FF8800" becomes "FFFF8800".
    if (text.size() == 6)
        text.prepend(QLatin1String("FF"));
    // The conversion alone would accept more than digits, such as a "0x" prefix.
    if (!isHexDigits(text))
        return QColor();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // Reached by hexadecimal text too large for 64 bits.
    if (!ok)
        return QColor();
    // Channels come from the low 32 bits, whatever the number of digits.
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

ControlStyle ControlStyle::of(const ControlElement &element, const QvoThemeTokens &tokens,
                              const QvoPlaySkin &skin)
{
    const QvoNeutralColors neutral = QvoNeutralColors::of(tokens.brightness);
    const QColor own = parseColor(element.elementColor().value_or(QString()));
    const QColor base = own.isValid() ? own : neutral.highestSurface;
    const QColor border = own.isValid() ? withAlpha(own, kElementBorderAlpha)
                                        : withAlpha(neutral.mutedText, kThemeBorderAlpha);
    // Opacity 0.5 with controlOpacity 0.8 and fillOpacity 0.5 gives 0.4, then 0.2. A stored
    // opacity of 5 gives 4, clamped to 1 before the skin's factor.
    const double alpha =
        std::clamp(element.elementOpacity() * tokens.controlOpacity, 0.0, 1.0) * skin.fillOpacity;
    return {.fill = withAlpha(base, alpha), .border = border, .foreground = neutral.primaryText};
}

} // namespace qvo
