/*
 * Paints a white rounded card with the QR code of the text centred on it. A new text only
 * schedules a repaint; encoding happens in paint().
 */
#include "app/host/qr_code_item.h"

#include "host/qr_code.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qvo {

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    // The card is the largest centred square: an item of 300 by 200 gets side 200, starting at x
    // 50.
    const qreal side = std::min(width(), height());
    const QRectF card((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 16, 16);

    // Text that cannot be encoded leaves the blank card.
    const auto code = QrCode::encode(m_text);
    if (!code)
        return;
    const int modules = code->size() + 2 * kQuietZone;
    // Whole pixels per module keep the edges crisp for a camera; a tiny item gets fractions.
    const qreal exact = side / modules;
    // With side 300 and 41 modules, exact is about 7.3 and module 7; the 13 spare pixels widen the
    // margin.
    const qreal module = exact >= 1 ? std::floor(exact) : exact;
    const QPointF origin(card.x() + (side - module * code->size()) / 2,
                         card.y() + (side - module * code->size()) / 2);
    // Off for the modules, so neighbouring dark squares meet without grey seams.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::black);
    for (int y = 0; y < code->size(); ++y) {
        for (int x = 0; x < code->size(); ++x) {
            if (code->isDark(x, y))
                painter->drawRect(QRectF(origin.x() + x * module, origin.y() + y * module, module,
                                         module));
        }
    }
}

} // namespace qvo
