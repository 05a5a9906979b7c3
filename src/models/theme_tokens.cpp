/*
 * Derives the look's values from the preferences: copyWith makes changed copies of the tokens, and
 * of() picks the neutral palette for a brightness. Neither keeps state, so a change of brightness
 * needs a new call to of().
 */
#include "models/theme_tokens.h"

namespace qvo {

QvoThemeTokens QvoThemeTokens::copyWith(std::optional<QColor> newAccent,
                                        std::optional<double> newControlOpacity) const
{
    // A missing argument keeps the present value. A given one is taken as it is, so keeping the
    // opacity in range is up to the caller.
    return {.accent = newAccent.value_or(accent),
            .controlOpacity = newControlOpacity.value_or(controlOpacity),
            .brightness = brightness};
}

QvoNeutralColors QvoNeutralColors::of(QvoBrightness brightness)
{
    // The one colour both palettes share.
    const QColor error = QColor::fromRgba(0xFFF87171);
    if (brightness == QvoBrightness::light) {
        return {.primaryText = QColor::fromRgba(0xFF111318),
                .mutedText = QColor::fromRgba(0xFF5C6573),
                .surface = QColor::fromRgba(0xFFFFFFFF),
                .raisedSurface = QColor::fromRgba(0xFFF0F1F4),
                .highestSurface = QColor::fromRgba(0xFFE4E6EB),
                .pageBackground = QColor::fromRgba(0xFFF4F5F7),
                .error = error};
    }
    return {.primaryText = QColor::fromRgba(0xFFE8EAED),
            .mutedText = QColor::fromRgba(0xFF9AA3B2),
            .surface = QColor::fromRgba(0xFF161A20),
            .raisedSurface = QColor::fromRgba(0xFF1E232B),
            .highestSurface = QColor::fromRgba(0xFF252B35),
            .pageBackground = QColor::fromRgba(0xFF0D0F12),
            .error = error};
}

} // namespace qvo
