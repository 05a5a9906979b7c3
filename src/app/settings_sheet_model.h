#pragma once

#include "app/theme/qvo_theme_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// The settings sheet's view of the preferences controller. It keeps nothing of its own: every
// value is read from the controller, and every choice goes to the controller, which shows it at
// once and stores it; a failed write is logged.
class SettingsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qvo::QvoThemeController *controller READ controller WRITE setController NOTIFY
                   controllerChanged)
    // The six accent colours, in order.
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    // Index in the palette of the current accent; -1 when the accent is not one of them.
    Q_PROPERTY(int currentSwatch READ currentSwatch NOTIFY changed)
    Q_PROPERTY(double controlOpacity READ controlOpacity NOTIFY changed)
    // "Control opacity: 88%".
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY changed)
    // One map per skin, in order: "name", "label", "description".
    Q_PROPERTY(QVariantList skins READ skins CONSTANT)
    // The current skin's name.
    Q_PROPERTY(QString playSkin READ playSkin NOTIFY changed)
    Q_PROPERTY(bool autoReconnect READ autoReconnect NOTIFY changed)
    Q_PROPERTY(QString mediaProfile READ mediaProfile NOTIFY changed)

public:
    explicit SettingsSheetModel(QObject *parent = nullptr);

    QvoThemeController *controller() const { return m_controller; }
    void setController(QvoThemeController *controller);

    static QVariantList palette();
    int currentSwatch() const;
    double controlOpacity() const;
    QString opacityText() const;
    static QVariantList skins();
    QString playSkin() const;
    bool autoReconnect() const;
    QString mediaProfile() const;

    Q_INVOKABLE void chooseAccent(const QColor &accent);
    Q_INVOKABLE void setControlOpacity(double opacity);
    Q_INVOKABLE void choosePlaySkin(const QString &name);
    Q_INVOKABLE void setAutoReconnect(bool enabled);
    Q_INVOKABLE void setMediaProfile(const QString &profile);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    QPointer<QvoThemeController> m_controller;
    QMetaObject::Connection m_controllerConnection;
};

} // namespace qvo
