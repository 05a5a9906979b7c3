#include "app/theme/qvo_theme_controller.h"

#include <algorithm>

namespace qvo {

QvoThemeController::QvoThemeController(PreferencesStore &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{}

void QvoThemeController::load()
{
    const std::optional<qint64> accent = m_preferences.getInt(kAccentKey);
    const std::optional<double> opacity = m_preferences.getDouble(kControlOpacityKey);
    const QString skin = m_preferences.getString(kPlaySkinKey).value_or(QString());
    const QString brightness = m_preferences.getString(kBrightnessKey).value_or(QString());
    m_autoReconnect = m_preferences.getBool(kAutoReconnectKey).value_or(true);
    m_mediaProfile = mediaProfileFromName(
        m_preferences.getString(kMediaProfileKey).value_or(toName(MediaProfile::System)));

    // The integer holds 0xAARRGGBB in its low 32 bits.
    m_tokens = {.accent = accent ? QColor::fromRgba(QRgb(quint64(*accent) & 0xFFFFFFFFu))
                                 : QColor::fromRgba(kDefaultAccent),
                .controlOpacity = opacity.value_or(kDefaultControlOpacity),
                .brightness = brightness == QLatin1String("light") ? QvoBrightness::light
                                                                   : QvoBrightness::dark};
    m_playSkinId = QvoPlaySkinId::fromWire(skin);
    Q_EMIT changed();
}

void QvoThemeController::setAccent(const QColor &accent)
{
    m_tokens = m_tokens.copyWith(accent);
    Q_EMIT changed();
    m_preferences.setInt(kAccentKey, qint64(accent.rgba()));
}

void QvoThemeController::setControlOpacity(double opacity)
{
    const double clamped = std::clamp(opacity, kMinControlOpacity, kMaxControlOpacity);
    m_tokens = m_tokens.copyWith(std::nullopt, clamped);
    Q_EMIT changed();
    m_preferences.setDouble(kControlOpacityKey, clamped);
}

void QvoThemeController::setPlaySkin(QvoPlaySkinId id)
{
    m_playSkinId = id;
    Q_EMIT changed();
    m_preferences.setString(kPlaySkinKey, id.name());
}

void QvoThemeController::setAutoReconnect(bool enabled)
{
    m_autoReconnect = enabled;
    Q_EMIT changed();
    m_preferences.setBool(kAutoReconnectKey, enabled);
}

void QvoThemeController::setMediaProfile(MediaProfile::Value profile)
{
    if (profile == MediaProfile::Other)
        return;
    m_mediaProfile = profile;
    Q_EMIT changed();
    m_preferences.setString(kMediaProfileKey, toName(profile));
}

QvoThemeData QvoThemeController::themeData() const
{
    QvoThemeData theme = buildQvoTheme(m_tokens);
    theme.playSkin = playSkin();
    return theme;
}

} // namespace qvo
