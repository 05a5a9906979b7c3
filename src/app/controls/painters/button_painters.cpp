/*
 * Paints the button looks from plain values set by the caller, keeping nothing between calls. Each
 * paint method takes its main measures from the box size and draws back to front: the shadow where
 * there is one, the body, its outline or gloss, and the caption or icon last so that it stays on
 * top. A press shows as changed offsets, opacities, colours or border widths. A media button draws
 * the icon it was given; mediaIconForLabel can supply one from a caption.
 */
#include "app/controls/painters/button_painters.h"

#include "app/controls/painters/painter_support.h"
#include "app/theme/qvo_theme.h"
#include "controller/controls/touch_geometry.h"

#include <QRadialGradient>

#include <algorithm>

namespace qvo {

namespace {

// Captions of round generic buttons, in pixels.
constexpr double kGenericTextSize = 14;
// Face captions are dark on faces brighter than this relative luminance.
constexpr double kLightFaceLuminance = 0.55;
constexpr QRgb kDarkFaceText = 0xFF1A1A1A;

QPointF centreOf(QSizeF size)
{
    return {size.width() / 2, size.height() / 2};
}

// Half the shorter side, so that the circle fits a box that is not square: 80 by 60 gives 30.
double radiusOf(QSizeF size)
{
    return std::min(size.width(), size.height()) / 2;
}

QRectF circle(QPointF centre, double radius)
{
    return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

// The colour at `factor` of its own opacity.
QColor fading(const QColor &color, double factor)
{
    // Scales the opacity the colour already has instead of replacing it: a body at 0.5 with factor
    // 0.75 ends at 0.375.
    return withAlpha(color, color.alphaF() * factor);
}

void stroke(QPainter &painter, const QPainterPath &path, const QColor &color, double width)
{
    painter.strokePath(path, QPen(color, width));
}

// The names are ligatures of the icon font: drawn as text in that family, each one appears as a
// single glyph. In another font they would show as plain words.
QString iconLigature(MediaIcon icon)
{
    switch (icon) {
    case MediaIcon::play: return QStringLiteral("play_arrow");
    case MediaIcon::volumeUp: return QStringLiteral("volume_up");
    case MediaIcon::volumeDown: return QStringLiteral("volume_down");
    case MediaIcon::volumeOff: return QStringLiteral("volume_off");
    case MediaIcon::fullScreen: return QStringLiteral("fullscreen");
    case MediaIcon::previous: return QStringLiteral("skip_previous");
    case MediaIcon::next: return QStringLiteral("skip_next");
    case MediaIcon::none: break;
    }
    return {};
}

} // namespace

void GenericButtonPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c = centreOf(size);
    const double r = radiusOf(size);
    QRadialGradient gradient(c, r);
    gradient.setColorAt(0, body);
    gradient.setColorAt(1, fading(body, 0.75));
    const QPainterPath shape = paint::circlePath(c, r);
    painter.fillPath(shape, gradient);
    stroke(painter, shape, outline, pressed ? skin.activeBorderWidth : skin.borderWidth);
    paint::textCentred(painter, text, paint::font(kGenericTextSize, 700), textColor, c,
                       size.width());
}

void FaceButtonPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c = centreOf(size);
    const double r = radiusOf(size);
    paint::shadow(painter, paint::circlePath(c + QPointF(0, pressed ? 0.8 : 2.4), 0.92 * r), 0.45, 8);

    // The colour holds steady out to 55 % of the radius and grows denser towards the edge. The cap
    // drawn next covers the middle, which leaves the dense outer part visible as a ring.
    QRadialGradient rim(c, r);
    rim.setColorAt(0.55, withAlpha(faceColor, 0.55));
    rim.setColorAt(1.0, withAlpha(faceColor, 0.95));
    painter.fillPath(paint::circlePath(c, r), rim);

    const QPointF capCentre = c + QPointF(0, pressed ? 2 : 0);
    // The pressed cap is both smaller and 2 pixels lower. With r = 50 its radius goes from 41 to
    // 39, so its lower edge stays 41 pixels below the centre and only the upper edge moves, by 4.
    const double rc = (pressed ? 0.78 : 0.82) * r;
    const QRectF capBox = circle(capCentre, rc);
    painter.fillPath(paint::circlePath(capCentre, rc),
                     pressed ? paint::diagonal(capBox, withAlpha(faceColor, 0.85), faceColor)
                             : paint::diagonal(capBox, withAlpha(faceColor, 1.0),
                                               withAlpha(faceColor, 0.75)));

    // From the upper left over the top to the upper right.
    QPainterPath gloss;
    // Qt counts arc angles anticlockwise from three o'clock, and a negative sweep runs clockwise,
    // so this arc goes from 153 to 54 degrees. Without arcMoveTo, arcTo would first draw a line
    // from the path's origin to the start of the arc.
    gloss.arcMoveTo(capBox, 153);
    gloss.arcTo(capBox, 153, -99);
    QPen glossPen(withAlpha(Qt::white, pressed ? 0.08 : 0.22), 0.12 * rc);
    painter.strokePath(gloss, glossPen);

    QFont font = paint::font(0.85 * rc, 800);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const QColor textColor = relativeLuminance(faceColor) > kLightFaceLuminance
                                 ? QColor::fromRgba(kDarkFaceText)
                                 : QColor(Qt::white);
    paint::textCentred(painter, text, font, textColor, capCentre, size.width());
}

void ShoulderButtonPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath shape;
    shape.moveTo(0, 0.35 * h);
    // The control point above the box only pulls the curve and is not on it. The top of the curve
    // lies halfway along, at 0.25 * 0.35 + 0.5 * -0.08 + 0.25 * 0.35 = 0.135 of the height, so a
    // bumper 100 high peaks at 13.5.
    shape.quadTo(0.5 * w, -0.08 * h, w, 0.35 * h);
    shape.lineTo(w, h);
    shape.lineTo(0, h);
    shape.closeSubpath();

    paint::shadow(painter, shape.translated(0, 3), 0.35, 6);
    // The gradient spans the bounds of the path, not of the box, so its top colour falls on the
    // peak of the curve.
    painter.fillPath(shape, pressed ? paint::vertical(shape.boundingRect(), withAlpha(body, 0.95),
                                                      withAlpha(body, 0.70))
                                    : paint::vertical(shape.boundingRect(), withAlpha(body, 0.85),
                                                      withAlpha(body, 0.55)));
    stroke(painter, shape, outline, skin.borderWidth);
    paint::textAcross(painter, text, paint::font(0.32 * h, 700), withAlpha(Qt::white, 0.9), 0, w,
                      0.42 * h);
}

void TriggerButtonPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const QPainterPath shape = paint::roundedRect(QRectF(QPointF(), size), skin.cornerRadius);
    paint::shadow(painter, shape, 0.35, 4);
    painter.fillPath(shape, withAlpha(body, 0.45));

    // The clamp keeps the bar inside the box whatever level comes in. With h = 80, a level of 0.25
    // gives a bar 20 high starting at y = 60; a level of 0 or less draws no bar.
    const double filled = std::clamp(level, 0.0, 1.0) * h;
    if (filled > 0) {
        const QRectF bar(0, h - filled, w, filled);
        // Bottom to top: the body colour as the style gives it, fading to 65 % at the top.
        painter.fillPath(paint::roundedRect(bar, skin.cornerRadius),
                         paint::vertical(bar, withAlpha(body, 0.65), body));
    }
    stroke(painter, shape, outline, pressed ? skin.activeBorderWidth : skin.borderWidth);
    paint::textAcross(painter, text, paint::font(0.28 * h, 600), withAlpha(Qt::white, 0.85), 0, w,
                      0.12 * h);
}

void KeycapPainter::paint(QPainter &painter, QSizeF size) const
{
    const double i = pressed ? 2 : 0;
    const QRectF key = QRectF(QPointF(), size).adjusted(i, i, -i, -i);
    const QPainterPath shape = paint::roundedRect(key, skin.cornerRadius);
    paint::shadow(painter, shape.translated(0, 2), 0.35, 4);
    painter.fillPath(shape, pressed ? paint::vertical(key, withAlpha(body, 0.95),
                                                      withAlpha(body, 0.75))
                                    : paint::vertical(key, withAlpha(body, 0.85),
                                                      withAlpha(body, 0.55)));
    stroke(painter, shape, outline, skin.borderWidth);
    const double h = size.height();
    // The caption moves with the shrunken key but keeps its size, because the font is taken from
    // the full height. For h = 40 the font is 14, capped from 15.2, and the top goes from 11.2 to
    // 2 + 0.28 * 36 = 12.08 when pressed.
    paint::textAcross(painter, text, paint::font(std::min(0.38 * h, 14.0), 600),
                      withAlpha(Qt::white, 0.92), i, size.width() - 2 * i, i + 0.28 * (h - 2 * i));
}

// Matches substrings, not whole words, so the order of the tests decides between several hits: a
// caption with both "full" and "play" gets the play icon. A bare "vol" without a sign matches
// nothing.
MediaIcon mediaIconForLabel(const QString &text)
{
    const QString lower = text.toLower();
    const auto has = [&lower](const char16_t *word) { return lower.contains(QStringView(word)); };
    if (has(u"play") || has(u"pause"))
        return MediaIcon::play;
    if (has(u"vol +") || has(u"vol+"))
        return MediaIcon::volumeUp;
    if (has(u"vol -") || has(u"vol-"))
        return MediaIcon::volumeDown;
    if (has(u"mute"))
        return MediaIcon::volumeOff;
    if (has(u"full"))
        return MediaIcon::fullScreen;
    if (has(u"\u23EE"))
        return MediaIcon::previous;
    if (has(u"\u23ED"))
        return MediaIcon::next;
    return MediaIcon::none;
}

void MediaButtonPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c = centreOf(size);
    if (mediaButtonIsRound(size)) {
        const double r = 0.94 * radiusOf(size);
        paint::shadow(painter, paint::circlePath(c + QPointF(0, pressed ? 1 : 3), r), 0.35, 5);
        // The gradient runs to the full radius while the circle is filled to only 0.94 of it, so
        // the end colour is not quite reached at the edge. The margin left over gives the outline
        // and part of the shadow room inside the box.
        QRadialGradient gradient(c, radiusOf(size));
        gradient.setColorAt(0, withAlpha(pressed ? accent : body, pressed ? 0.85 : 0.90));
        gradient.setColorAt(1, withAlpha(pressed ? accent : body, pressed ? 0.65 : 0.55));
        painter.fillPath(paint::circlePath(c, r), gradient);
        stroke(painter, paint::circlePath(c, r), pressed ? accent : outline, skin.borderWidth);
    } else {
        const QRectF box = QRectF(QPointF(), size).adjusted(2, 2, -2, -2);
        const QPainterPath shape = paint::roundedRect(box, 2 * skin.cornerRadius);
        paint::shadow(painter, shape.translated(0, pressed ? 1 : 3), 0.30, 4);
        painter.fillPath(shape, pressed ? paint::vertical(box, withAlpha(accent, 0.80),
                                                          withAlpha(accent, 0.55))
                                        : paint::vertical(box, withAlpha(body, 0.85),
                                                          withAlpha(body, 0.50)));
        stroke(painter, shape, pressed ? accent : outline,
               pressed ? skin.activeBorderWidth : skin.borderWidth);
    }

    const QColor content = withAlpha(Qt::white, 0.92);
    // An icon takes the place of the caption: the text is drawn only when there is none.
    if (icon != MediaIcon::none) {
        QFont iconFont(paint::iconFamily());
        // A font's pixel size must be above zero, and the cast cuts off the fraction: a shorter
        // side of 2 gives int(0.76) = 0, which is raised to 1.
        iconFont.setPixelSize(std::max(1, int(0.38 * std::min(size.width(), size.height()))));
        painter.setFont(iconFont);
        painter.setPen(content);
        painter.drawText(QRectF(QPointF(), size), Qt::AlignCenter, iconLigature(icon));
        return;
    }
    paint::textCentred(painter, text, paint::font(std::min(0.28 * size.height(), 16.0), 600),
                       content, c, 0.9 * size.width());
}

} // namespace qvo
