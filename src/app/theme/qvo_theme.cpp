#include "app/theme/qvo_theme.h"

#include <cmath>

namespace qvo {

namespace {

constexpr double kLightAccentLuminance = 0.55;
constexpr QRgb kDarkOnAccent = 0xFF111318;

double linearChannel(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

QColor onAccent(const QColor &accent)
{
    return relativeLuminance(accent) > kLightAccentLuminance ? QColor::fromRgba(kDarkOnAccent)
                                                             : QColor(Qt::white);
}

QvoThemeData buildQvoTheme(const QvoThemeTokens &tokens)
{
    const QvoNeutralColors neutral = QvoNeutralColors::of(tokens.brightness);
    const QColor &accent = tokens.accent;
    const QColor &muted = neutral.mutedText;
    return {
        .scheme = {.brightness = tokens.brightness,
                   .primary = accent,
                   .onPrimary = onAccent(accent),
                   .primaryContainer = withAlpha(accent, 0.18),
                   .onPrimaryContainer = accent,
                   .secondary = muted,
                   .onSecondary = neutral.primaryText,
                   .error = neutral.error,
                   .onError = QColor(Qt::white),
                   .surface = neutral.surface,
                   .onSurface = neutral.primaryText,
                   .surfaceContainerHigh = neutral.raisedSurface,
                   .surfaceContainerHighest = neutral.highestSurface,
                   .onSurfaceVariant = muted,
                   .outline = withAlpha(muted, 0.35),
                   .outlineVariant = withAlpha(muted, 0.20)},
        .pageBackground = neutral.pageBackground,
        .cardBorder = withAlpha(muted, 0.12),
        .inputBorder = withAlpha(muted, 0.25),
        .divider = withAlpha(muted, 0.15),
        .sliderInactiveTrack = withAlpha(muted, 0.25),
        .chipSelected = withAlpha(accent, 0.20),
        .chipBorder = withAlpha(muted, 0.30),
        .tokens = tokens,
        .playSkin = QvoPlaySkin::forId(QvoPlaySkinId::classic),
    };
}

QvoThemeData lerp(const QvoThemeData &from, const QvoThemeData &to, double t)
{
    if (t >= 1.0)
        return to;
    QvoThemeData frame = from;
    const auto mix = [t](const QColor &a, const QColor &b) { return blend(a, b, t); };
    QvoColorScheme &s = frame.scheme;
    const QvoColorScheme &a = from.scheme;
    const QvoColorScheme &b = to.scheme;
    s.primary = mix(a.primary, b.primary);
    s.onPrimary = mix(a.onPrimary, b.onPrimary);
    s.primaryContainer = mix(a.primaryContainer, b.primaryContainer);
    s.onPrimaryContainer = mix(a.onPrimaryContainer, b.onPrimaryContainer);
    s.secondary = mix(a.secondary, b.secondary);
    s.onSecondary = mix(a.onSecondary, b.onSecondary);
    s.error = mix(a.error, b.error);
    s.onError = mix(a.onError, b.onError);
    s.surface = mix(a.surface, b.surface);
    s.onSurface = mix(a.onSurface, b.onSurface);
    s.surfaceContainerHigh = mix(a.surfaceContainerHigh, b.surfaceContainerHigh);
    s.surfaceContainerHighest = mix(a.surfaceContainerHighest, b.surfaceContainerHighest);
    s.onSurfaceVariant = mix(a.onSurfaceVariant, b.onSurfaceVariant);
    s.outline = mix(a.outline, b.outline);
    s.outlineVariant = mix(a.outlineVariant, b.outlineVariant);
    frame.pageBackground = mix(from.pageBackground, to.pageBackground);
    frame.cardBorder = mix(from.cardBorder, to.cardBorder);
    frame.inputBorder = mix(from.inputBorder, to.inputBorder);
    frame.divider = mix(from.divider, to.divider);
    frame.sliderInactiveTrack = mix(from.sliderInactiveTrack, to.sliderInactiveTrack);
    frame.chipSelected = mix(from.chipSelected, to.chipSelected);
    frame.chipBorder = mix(from.chipBorder, to.chipBorder);
    return frame;
}

} // namespace qvo
