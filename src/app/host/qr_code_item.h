#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// A QR code of `text`, its modules dark on a white rounded card with a quiet zone of four
// modules, as large as the item allows with whole-pixel modules where there is room for them.
// Draws only the card when the text cannot be encoded.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QvoQrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    static constexpr int kQuietZone = 4;

    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

} // namespace qvo
