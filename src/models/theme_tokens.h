#pragma once

#include <QColor>

#include <optional>

namespace qvo {

// Colours are 32-bit ARGB values (0xAARRGGBB).
inline constexpr QRgb kDefaultAccent = 0xFF2DD4BF;
inline constexpr double kDefaultControlOpacity = 0.88;

// Chooses every neutral colour of the app.
enum class QvoBrightness { light, dark };

// A colour "at a percentage": the alpha (0–1) replaces the colour's own opacity rather than
// multiplying it.
inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The three user preferences the app's look is made from. The defaults are what a device without
// stored preferences shows.
struct QvoThemeTokens {
    QColor accent = QColor::fromRgba(kDefaultAccent);
    // Multiplier (0.3–1.0 when set from the app) of the opacity of every control's fill.
    double controlOpacity = kDefaultControlOpacity;
    QvoBrightness brightness = QvoBrightness::dark;

    // A copy with each given value replaced; the brightness is always kept.
    QvoThemeTokens copyWith(std::optional<QColor> newAccent = std::nullopt,
                            std::optional<double> newControlOpacity = std::nullopt) const;

    bool operator==(const QvoThemeTokens &) const = default;
};

// The colours that follow the brightness only, never the accent.
struct QvoNeutralColors {
    QColor primaryText;
    QColor mutedText;
    // App bars.
    QColor surface;
    // Cards, panels, hero cards.
    QColor raisedSurface;
    // Inputs, chips, snack bars, empty swatches.
    QColor highestSurface;
    QColor pageBackground;
    QColor error;

    static QvoNeutralColors of(QvoBrightness brightness);
};

} // namespace qvo
