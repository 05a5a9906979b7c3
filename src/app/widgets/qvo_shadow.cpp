#include "app/widgets/qvo_shadow.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace qvo {

namespace {

// The shadow is blurred at half resolution and drawn scaled up: four times fewer pixels, half
// the kernel, and no visible difference in something this soft.
constexpr int kScale = 2;

std::vector<float> gaussianKernel(double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const auto weight = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[size_t(i + reach)] = weight;
        sum += weight;
    }
    for (float &weight : kernel)
        weight /= sum;
    return kernel;
}

// Blurs an 8-bit alpha mask in place, rows then columns; outside the image counts as clear.
void blur(QImage &mask, double sigma)
{
    const std::vector<float> kernel = gaussianKernel(sigma);
    const int reach = int(kernel.size() / 2);
    const int width = mask.width();
    const int height = mask.height();
    std::vector<float> rows(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                if (x + k >= 0 && x + k < width)
                    sum += kernel[size_t(k + reach)] * line[x + k];
            }
            rows[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar *line = mask.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                if (y + k >= 0 && y + k < height)
                    sum +=
                        kernel[size_t(k + reach)] * rows[size_t(y + k) * size_t(width) + size_t(x)];
            }
            line[x] = uchar(std::lround(std::min(sum, 255.0f)));
        }
    }
}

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
    const QSize scaled(std::max(1, size.width() / kScale), std::max(1, size.height() / kScale));
    QImage mask(scaled, QImage::Format_Alpha8);
    mask.fill(0);
    {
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
        blur(mask, sigma() / kScale);

    QImage tinted(scaled, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(m_color);
    QPainter painter(&tinted);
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
