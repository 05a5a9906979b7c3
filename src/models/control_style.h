#pragma once

#include "models/control_element.h"
#include "models/play_skin.h"
#include "models/theme_tokens.h"

#include <QColor>

namespace qvo {

// The colours one control is drawn with, resolved from the element's own colour and opacity
// settings, the user's theme tokens and the active play skin.
struct ControlStyle {
    // The control's body, alpha included.
    QColor fill;
    QColor border;
    // Text and icons.
    QColor foreground;

    // The element's colour (or the theme's neutral one) takes the alpha elementOpacity ×
    // controlOpacity, clamped to 0–1, times the skin's fillOpacity; the colour's own alpha digits
    // never show in fill or border.
    static ControlStyle of(const ControlElement &element, const QvoThemeTokens &tokens,
                           const QvoPlaySkin &skin);

private:
    // "#RRGGBB" or "#AARRGGBB" (the first "#" may stand anywhere, or be missing); an invalid
    // colour when the text is empty or not hexadecimal.
    static QColor parseColor(QString text);
};

} // namespace qvo
