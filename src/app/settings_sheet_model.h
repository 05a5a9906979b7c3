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
// once and stores it; a failed write is logged. Each value announces its own changes, so moving
// the opacity slider does not rebuild the swatches or the skin rows.
class SettingsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")

    // The six accent colours, in order.
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    // Index in the palette of the current accent; -1 when the accent is not one of them.
    Q_PROPERTY(int currentSwatch READ currentSwatch NOTIFY currentSwatchChanged)
    Q_PROPERTY(double controlOpacity READ controlOpacity NOTIFY controlOpacityChanged)
    // "Control opacity: 88%".
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY controlOpacityChanged)
    // One map per skin, in order: "name", "label", "description".
    Q_PROPERTY(QVariantList skins READ skins CONSTANT)
    // The current skin's name.
    Q_PROPERTY(QString playSkin READ playSkin NOTIFY playSkinChanged)
    Q_PROPERTY(bool autoReconnect READ autoReconnect NOTIFY autoReconnectChanged)
    Q_PROPERTY(qvo::MediaProfile::Value mediaProfile READ mediaProfile NOTIFY mediaProfileChanged)

public:
    explicit SettingsSheetModel(QvoThemeController *controller, QObject *parent = nullptr);

    static QVariantList palette();
    int currentSwatch() const;
    double controlOpacity() const;
    QString opacityText() const;
    static QVariantList skins();
    QString playSkin() const;
    bool autoReconnect() const;
    MediaProfile::Value mediaProfile() const;

    Q_INVOKABLE void chooseAccent(const QColor &accent);
    Q_INVOKABLE void setControlOpacity(double opacity);
    Q_INVOKABLE void choosePlaySkin(const QString &name);
    Q_INVOKABLE void setAutoReconnect(bool enabled);
    Q_INVOKABLE void setMediaProfile(qvo::MediaProfile::Value profile);

Q_SIGNALS:
    void currentSwatchChanged();
    void controlOpacityChanged();
    void playSkinChanged();
    void autoReconnectChanged();
    void mediaProfileChanged();

private:
    // The values as last announced.
    struct Shown {
        int currentSwatch = -1;
        double controlOpacity = 0;
        QString playSkin;
        bool autoReconnect = false;
        MediaProfile::Value mediaProfile = MediaProfile::Other;
    };

    Shown current() const;
    // Announces each value that differs from what was last announced.
    void publish();

    QPointer<QvoThemeController> m_controller;
    Shown m_published;
};

// The media profile's keys for QML: MediaProfile.System, MediaProfile.Browser.
namespace MediaProfileForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(qvo::MediaProfile)
QML_NAMED_ELEMENT(MediaProfile)
} // namespace MediaProfileForeign

} // namespace qvo
