#pragma once

#include "app/theme/qvo_theme.h"
#include "models/media_profile.h"
#include "models/play_skin.h"
#include "models/theme_tokens.h"
#include "platform/preferences_store.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qvo {

inline constexpr QLatin1String kAccentKey("qvo.theme.accent");
inline constexpr QLatin1String kControlOpacityKey("qvo.theme.controlOpacity");
inline constexpr QLatin1String kPlaySkinKey("qvo.theme.playSkin");
inline constexpr QLatin1String kBrightnessKey("qvo.theme.brightness");
inline constexpr QLatin1String kAutoReconnectKey("qvo.prefs.autoReconnect");
inline constexpr QLatin1String kMediaProfileKey("qvo.prefs.mediaProfile");

inline constexpr double kMinControlOpacity = 0.3;
inline constexpr double kMaxControlOpacity = 1.0;

// The user's appearance and behaviour preferences for the whole run of the app. changed() follows
// every change; each setter changes the value in memory, emits changed() (so the UI shows it at
// once), then writes the store, and throws the store's PreferencesError when the write fails.
class QvoThemeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app creates the one preferences controller at start-up")

public:
    explicit QvoThemeController(PreferencesStore &preferences, QObject *parent = nullptr);

    // Reads every key once, then emits changed() once. Absent or unreadable values give the
    // defaults; nothing is clamped.
    void load();

    void setAccent(const QColor &accent);
    // Clamped to 0.3–1.0 before it is kept and stored.
    void setControlOpacity(double opacity);
    void setPlaySkin(QvoPlaySkinId id);
    void setAutoReconnect(bool enabled);
    // Stores the profile's name; Other names nothing to store and is ignored.
    void setMediaProfile(MediaProfile::Value profile);

    const QvoThemeTokens &tokens() const { return m_tokens; }
    QvoPlaySkinId playSkinId() const { return m_playSkinId; }
    QvoPlaySkin playSkin() const { return QvoPlaySkin::forId(m_playSkinId); }
    bool autoReconnect() const { return m_autoReconnect; }
    MediaProfile::Value mediaProfile() const { return m_mediaProfile; }

    // The app theme for the current tokens, carrying the current skin.
    QvoThemeData themeData() const;

Q_SIGNALS:
    void changed();

private:
    PreferencesStore &m_preferences;
    QvoThemeTokens m_tokens;
    QvoPlaySkinId m_playSkinId = QvoPlaySkinId::classic;
    bool m_autoReconnect = true;
    MediaProfile::Value m_mediaProfile = MediaProfile::System;
};

} // namespace qvo
