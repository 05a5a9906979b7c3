#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// A soft shadow under a rounded rectangle. The item reaches `spread` past the shape on every
// side, since a blurred shadow shows beyond it: place it at the shape's geometry grown by
// `spread` (and shifted by the shadow's offset).
class QvoShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    // Blur radius in logical pixels, as designers give it (the Gaussian's sigma is about 0.58 of
    // it).
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal spread READ spread NOTIFY shapeChanged)

public:
    explicit QvoShadow(QQuickItem *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal spread() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    qreal sigma() const;
    QImage render(QSize size) const;
    void invalidate();

    qreal m_cornerRadius = 0;
    qreal m_blurRadius = 0;
    QColor m_color = Qt::black;
    QImage m_cache;
};

} // namespace qvo
