/*
 * Paints a blurred rounded rectangle in a single colour and keeps the result as an image. A
 * changed property or item size drops that image through invalidate(), which also asks for a
 * repaint; paint() renders it again when it finds the cache null. Repaints without such a change
 * only draw the cached image.
 */
#include "app/widgets/qvo_shadow.h"

#include "app/widgets/alpha_blur.h"

#include <QPainter>

#include <cmath>

namespace qvo {

namespace {

// The shadow is blurred at half resolution and drawn scaled up: four times fewer pixels, half
// the kernel, and no visible difference in something this soft.
constexpr int kScale = 2;

} // namespace

QvoShadow::QvoShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &QvoShadow::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &QvoShadow::invalidate);
}

void QvoShadow::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    invalidate();
    Q_EMIT shapeChanged();
}

void QvoShadow::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_blurRadius))
        return;
    m_blurRadius = radius;
    invalidate();
    Q_EMIT shapeChanged();
}

void QvoShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
    Q_EMIT shapeChanged();
}

qreal QvoShadow::sigma() const
{
    // No blur gives sigma 0, so spread() is 0 and render() skips the blur. A radius of 20 gives
    // 12.047, and a spread of ceil(36.141) = 37.
    return m_blurRadius > 0 ? m_blurRadius * 0.57735 + 0.5 : 0;
}

qreal QvoShadow::spread() const
{
    return std::ceil(3 * sigma());
}

void QvoShadow::invalidate()
{
    m_cache = QImage();
    update();
}

QImage QvoShadow::render(QSize size) const
{
    // Integer halving would turn a side of 1 into 0 and the image into a null one, hence the
    // minimum of 1.
    const QSize scaled(std::max(1, size.width() / kScale), std::max(1, size.height() / kScale));
    QImage mask(scaled, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The shape is inset by the spread in half-size pixels (37 becomes 18.5), which leaves the
        // blur's tail room inside the mask.
        const qreal inset = spread() / kScale;
        const qreal radius = m_cornerRadius / kScale;
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(), scaled).adjusted(inset, inset, -inset, -inset),
                                radius, radius);
    }
    if (sigma() > 0)
        blurAlphaMask(mask, sigma() / kScale);

    QImage tinted(scaled, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(m_color);
    QPainter painter(&tinted);
    // DestinationIn multiplies the tint by the mask's alpha, so a translucent colour keeps its own
    // opacity too.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return tinted;
}

void QvoShadow::paint(QPainter *painter)
{
    const QSize size = boundingRect().size().toSize();
    if (size.isEmpty())
        return;
    if (m_cache.isNull())
        m_cache = render(size);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_cache);
}

} // namespace qvo
