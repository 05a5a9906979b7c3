#pragma once

#include "app/theme/qvo_theme_extension.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// What lies behind a whole layout: a near-black ground and, chosen by the layout's category, a
// game console's body behind a game controller or a remote control's behind a media layout.
class PlayBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(qvo::QvoThemeExtension *theme READ theme WRITE setTheme NOTIFY themeChanged)
    // "controller", "media" or "" for none.
    Q_PROPERTY(QString shell READ shell NOTIFY categoryChanged)

public:
    explicit PlayBackground(QQuickItem *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QvoThemeExtension *theme() const { return m_theme; }
    void setTheme(QvoThemeExtension *theme);
    QString shell() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void categoryChanged();
    void themeChanged();

private:
    QString m_category;
    QPointer<QvoThemeExtension> m_theme;
    QMetaObject::Connection m_themeConnection;
};

} // namespace qvo
