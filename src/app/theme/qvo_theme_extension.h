#pragma once

#include "app/theme/qvo_theme.h"
#include "app/theme/qvo_theme_controller.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace qvo {

inline constexpr std::chrono::milliseconds kThemeTransition{200};

// The theme every screen reads, as the QML singleton QvoTheme. Without a controller it shows the
// default tokens and the classic skin. Once given the app's controller it takes that theme at
// once, and on each of the controller's changes blends its colours towards the new theme over
// the transition; the tokens and the skin switch only when the transition ends.
class QvoThemeExtension : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QvoTheme)
    QML_SINGLETON

    Q_PROPERTY(qvo::QvoThemeController *controller READ controller WRITE setController NOTIFY
                   controllerChanged)

    // Tokens.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(double controlOpacity READ controlOpacity NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)

    // Neutral colours and colour roles.
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor raisedSurface READ raisedSurface NOTIFY changed)
    Q_PROPERTY(QColor highestSurface READ highestSurface NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)

    // Shared components.
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY changed)
    Q_PROPERTY(QColor inputBorder READ inputBorder NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor sliderInactiveTrack READ sliderInactiveTrack NOTIFY changed)
    Q_PROPERTY(QColor chipSelected READ chipSelected NOTIFY changed)
    Q_PROPERTY(QColor chipBorder READ chipBorder NOTIFY changed)

    // Status levels.
    Q_PROPERTY(QColor levelReady READ levelReady CONSTANT)
    Q_PROPERTY(QColor levelAttention READ levelAttention CONSTANT)
    Q_PROPERTY(QColor levelBlocked READ levelBlocked CONSTANT)
    // What dims the window behind a modal sheet, in either brightness.
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    // The title of the skin the controls are drawn with ("Classic", …).
    Q_PROPERTY(QString playSkinLabel READ playSkinLabel NOTIFY changed)

public:
    explicit QvoThemeExtension(std::chrono::milliseconds transition = kThemeTransition,
                               QObject *parent = nullptr);

    QvoThemeController *controller() const { return m_controller; }
    void setController(QvoThemeController *controller);

    // What the screens see right now, mid-transition included.
    const QvoThemeData &theme() const { return m_shown; }
    const QvoThemeTokens &tokens() const { return m_shown.tokens; }
    const QvoPlaySkin &playSkin() const { return m_shown.playSkin; }

    QColor accent() const { return m_shown.tokens.accent; }
    double controlOpacity() const { return m_shown.tokens.controlOpacity; }
    bool dark() const { return m_shown.tokens.brightness == QvoBrightness::dark; }

    QColor primary() const { return m_shown.scheme.primary; }
    QColor onPrimary() const { return m_shown.scheme.onPrimary; }
    QColor primaryContainer() const { return m_shown.scheme.primaryContainer; }
    QColor primaryText() const { return m_shown.scheme.onSurface; }
    QColor mutedText() const { return m_shown.scheme.onSurfaceVariant; }
    QColor surface() const { return m_shown.scheme.surface; }
    QColor raisedSurface() const { return m_shown.scheme.surfaceContainerHigh; }
    QColor highestSurface() const { return m_shown.scheme.surfaceContainerHighest; }
    QColor pageBackground() const { return m_shown.pageBackground; }
    QColor error() const { return m_shown.scheme.error; }
    QColor onError() const { return m_shown.scheme.onError; }
    QColor outline() const { return m_shown.scheme.outline; }
    QColor outlineVariant() const { return m_shown.scheme.outlineVariant; }

    QColor cardBorder() const { return m_shown.cardBorder; }
    QColor inputBorder() const { return m_shown.inputBorder; }
    QColor divider() const { return m_shown.divider; }
    QColor sliderInactiveTrack() const { return m_shown.sliderInactiveTrack; }
    QColor chipSelected() const { return m_shown.chipSelected; }
    QColor chipBorder() const { return m_shown.chipBorder; }

    static QColor levelReady() { return QColor::fromRgba(kLevelReady); }
    static QColor levelAttention() { return QColor::fromRgba(kLevelAttention); }
    static QColor levelBlocked() { return QColor::fromRgba(kLevelBlocked); }
    static QColor scrim() { return QColor::fromRgba(0x80000000); }
    QString playSkinLabel() const { return skinLabel(m_shown.playSkin.id); }
    // A skin's title and subtitle, as the settings sheet lists them and the editor names the skin.
    static QString skinLabel(QvoPlaySkinId id);
    static QString skinDescription(QvoPlaySkinId id);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    void show(const QvoThemeData &theme);
    void transitionTo(const QvoThemeData &theme);

    QPointer<QvoThemeController> m_controller;
    QMetaObject::Connection m_controllerConnection;
    QVariantAnimation m_transition;
    QvoThemeData m_from;
    QvoThemeData m_to;
    QvoThemeData m_shown;
};

} // namespace qvo
