/*
 * Builds the scale's fonts: font() sets size and weight and leaves the default family, which
 * code() replaces with a monospace one.
 */
#include "app/theme/qvo_type_scale.h"

namespace qvo {

QFont QvoTypeScale::font(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont QvoTypeScale::code()
{
    QFont mono = font(15, QFont::Normal);
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    return mono;
}

} // namespace qvo
