/*
 * Picks icons and colours for layout categories by searching the lowercased category for the words
 * of two fixed tables. The first table entry that matches wins, wherever its word stands in the
 * category; with no match, as for an empty category, the caller gets the generic icon or its own
 * fallback colour.
 */
#include "app/widgets/category_style.h"

#include "app/theme/qvo_theme.h"

#include <array>

namespace qvo {

namespace {

struct IconWord {
    QLatin1String word;
    QLatin1String icon;
};

// Words must be lower case, and their order decides ties: "Media keyboard" gets the keyboard icon
// because that entry comes before "media". Parts of words match too, so "Gamepad" counts as
// "game".
constexpr std::array kIconWords{
    IconWord{QLatin1String("game"), QLatin1String("sports_esports")},
    IconWord{QLatin1String("controller"), QLatin1String("sports_esports")},
    IconWord{QLatin1String("keyboard"), QLatin1String("keyboard")},
    IconWord{QLatin1String("touch"), QLatin1String("touch_app")},
    IconWord{QLatin1String("mouse"), QLatin1String("touch_app")},
    IconWord{QLatin1String("media"), QLatin1String("play_circle_outline")},
    IconWord{QLatin1String("remote"), QLatin1String("play_circle_outline")},
    IconWord{QLatin1String("wheel"), QLatin1String("directions_car")},
    IconWord{QLatin1String("drive"), QLatin1String("directions_car")},
};
constexpr QLatin1String kGenericIcon("category");

struct ColourWord {
    QLatin1String word;
    QRgb colour;
};

// The leading FF is the alpha byte, which fromRgba() keeps; without it the colour would be fully
// transparent.
constexpr std::array kColourWords{
    ColourWord{QLatin1String("game"), 0xFF818CF8},     // indigo
    ColourWord{QLatin1String("keyboard"), 0xFF38BDF8}, // sky blue
    ColourWord{QLatin1String("touch"), 0xFF2DD4BF},    // teal
    ColourWord{QLatin1String("media"), 0xFFFB7185},    // rose
    ColourWord{QLatin1String("wheel"), 0xFFFBBF24},    // amber
};

} // namespace

QString categoryIcon(const QString &category)
{
    const QString lower = category.toLower();
    for (const IconWord &entry : kIconWords) {
        if (lower.contains(entry.word))
            return entry.icon;
    }
    return kGenericIcon;
}

QColor categoryAccentColor(const QString &category, const QColor &fallback)
{
    const QString lower = category.toLower();
    for (const ColourWord &entry : kColourWords) {
        if (lower.contains(entry.word))
            return QColor::fromRgba(entry.colour);
    }
    return fallback;
}

QColor statusChipColor(bool ok, const QColor &color)
{
    // A default-constructed QColor is invalid and so leaves the choice to `ok`; a valid colour
    // wins even when `ok` is false.
    if (color.isValid())
        return color;
    return QColor::fromRgba(ok ? kLevelReady : kLevelBlocked);
}

} // namespace qvo
