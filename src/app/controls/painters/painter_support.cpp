/*
 * Supplies the steps the control painters are built from: cached blurred shadows, paths,
 * gradients, fonts and fitted text. The path, gradient and font helpers only build values, while
 * the shadow and text functions draw at once. The shadow function restores the painter's state;
 * the text functions leave their font and pen set on it. Shadow masks and the icon family are
 * static, so they outlive a call.
 */
#include "app/controls/painters/painter_support.h"

#include "app/widgets/alpha_blur.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace qvo::paint {

namespace {

// Enough masks for every control of a large layout in both of its states.
constexpr int kShadowCacheImages = 256;

} // namespace

void shadow(QPainter &painter, const QPainterPath &shape, double alpha, double sigma)
{
    static QCache<QString, QImage> cache(kShadowCacheImages);
    // A Gaussian has all but faded out three standard deviations away, so the mask grows by that
    // much: sigma 8 adds 24 pixels on each side.
    const double reach = std::ceil(3 * sigma);
    const QRectF bounds = shape.boundingRect().adjusted(-reach, -reach, reach, reach);
    const QRect pixels = bounds.toAlignedRect();
    if (pixels.isEmpty())
        return;
    // The key is the shape itself relative to its pixel grid, so a mask is reused only where it
    // would be drawn identically.
    QString key = QString::number(sigma);
    // Coordinates are taken from the mask's own corner, so a shape moved by whole pixels finds the
    // same mask again.
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        key += QStringLiteral(" %1:%2,%3")
                   .arg(int(element.type))
                   .arg(element.x - pixels.left(), 0, 'f', 2)
                   .arg(element.y - pixels.top(), 0, 'f', 2);
    }
    QImage *mask = cache.object(key);
    if (!mask) {
        auto image = std::make_unique<QImage>(pixels.size(), QImage::Format_Alpha8);
        // A new QImage holds uninitialised memory, and the shape covers only part of it.
        image->fill(0);
        {
            // The enclosing block ends this painter before the blur works on the image it paints
            // into.
            QPainter maskPainter(image.get());
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setPen(Qt::NoPen);
            maskPainter.setBrush(Qt::black);
            maskPainter.translate(-QPointF(pixels.topLeft()));
            maskPainter.drawPath(shape);
        }
        if (sigma > 0)
            blurAlphaMask(*image, sigma);
        mask = image.get();
        // The cache now owns the image. Each entry costs 1, which fits the limit, so the insertion
        // does not drop this image and the pointer stays valid for the drawing below.
        cache.insert(key, image.release());
    }
    painter.save();
    // The mask is stored at full strength and the alpha comes in only here, so one mask serves
    // different alphas.
    painter.setOpacity(painter.opacity() * alpha);
    painter.drawImage(pixels.topLeft(), *mask);
    painter.restore();
}

QPainterPath circlePath(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QLinearGradient vertical(const QRectF &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

QFont font(double pixelSize, int weight)
{
    QFont result = QGuiApplication::font();
    // Rounds to whole pixels but not below 1, as Qt rejects a size of 0: 0.3 becomes 1.
    result.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    result.setWeight(QFont::Weight(weight));
    return result;
}

void textAcross(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                double left, double width, double top)
{
    if (text.isEmpty() || width <= 0)
        return;
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left, top, width, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     shown);
}

void textCentred(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                 QPointF centre, double maxWidth)
{
    if (text.isEmpty() || maxWidth <= 0)
        return;
    const QFontMetricsF metrics(font);
    // The huge height leaves only the width to limit the wrapping; the measured height then
    // centres the block vertically.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, maxWidth, 1e6),
                                            Qt::AlignHCenter | Qt::TextWordWrap, text);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(centre.x() - maxWidth / 2, centre.y() - box.height() / 2, maxWidth,
                            box.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, text);
}

QString iconFamily()
{
    // The font is registered once, on first use. If loading fails, the family list is empty and
    // the fixed name is used.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/qt/qml/Qovara/Widgets/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

} // namespace qvo::paint
