#pragma once

#include "models/play_skin.h"
#include "models/theme_tokens.h"

#include <QColor>

namespace qvo {

// How every screen colours a status level, in either brightness: ready green, attention amber,
// blocked red.
inline constexpr QRgb kLevelReady = 0xFF34D399;
inline constexpr QRgb kLevelAttention = 0xFFFBBF24;
inline constexpr QRgb kLevelBlocked = 0xFFF87171;

// Relative luminance of an sRGB colour (WCAG 2), 0 for black to 1 for white; alpha is ignored.
double relativeLuminance(const QColor &color);
// Text and icons drawn on the accent: near-black on light accents (luminance above 0.55), else
// white.
QColor onAccent(const QColor &accent);

// The colour roles every screen draws with.
struct QvoColorScheme {
    QvoBrightness brightness = QvoBrightness::dark;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
};

// The whole look of the app: the colour scheme, the colours of the shared components, and the
// theme extension (tokens and play skin) that screens and controls read.
struct QvoThemeData {
    QvoColorScheme scheme;
    QColor pageBackground;
    // Outline of cards and hero cards.
    QColor cardBorder;
    // Outline of text inputs at rest.
    QColor inputBorder;
    QColor divider;
    QColor sliderInactiveTrack;
    QColor chipSelected;
    QColor chipBorder;

    QvoThemeTokens tokens;
    QvoPlaySkin playSkin = QvoPlaySkin::forId(QvoPlaySkinId::classic);
};

// The theme for the given tokens, carrying them with the classic skin.
QvoThemeData buildQvoTheme(const QvoThemeTokens &tokens);

// A frame of an animated theme change at t (0 = from, 1 = to): colours blend; the tokens and the
// skin stay those of `from` until the change completes.
QvoThemeData lerp(const QvoThemeData &from, const QvoThemeData &to, double t);

} // namespace qvo
