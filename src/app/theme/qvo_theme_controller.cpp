#include "app/theme/qvo_theme_controller.h"

#include <algorithm>

namespace qvo {

QvoThemeController::QvoThemeController(PreferencesStore &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{}

QCoro::Task<> QvoThemeController::load()
{
    const std::optional<qint64> accent = co_await m_preferences.getInt(kAccentKey);
    const std::optional<double> opacity = co_await m_preferences.getDouble(kControlOpacityKey);
    const QString skin = (co_await m_preferences.getString(kPlaySkinKey)).value_or(QString());
    const QString brightness =
        (co_await m_preferences.getString(kBrightnessKey)).value_or(QString());
    m_autoReconnect = (co_await m_preferences.getBool(kAutoReconnectKey)).value_or(true);
    m_mediaProfile =
        (co_await m_preferences.getString(kMediaProfileKey)).value_or(QStringLiteral("system"));

    // The integer holds 0xAARRGGBB in its low 32 bits.
    m_tokens = {.accent = accent ? QColor::fromRgba(QRgb(quint64(*accent) & 0xFFFFFFFFu))
                                 : QColor::fromRgba(kDefaultAccent),
                .controlOpacity = opacity.value_or(kDefaultControlOpacity),
                .brightness = brightness == QLatin1String("light") ? QvoBrightness::light
                                                                   : QvoBrightness::dark};
    m_playSkinId = QvoPlaySkinId::fromWire(skin);
    Q_EMIT changed();
}

QCoro::Task<> QvoThemeController::setAccent(QColor accent)
{
    m_tokens = m_tokens.copyWith(accent);
    Q_EMIT changed();
    co_await m_preferences.setInt(kAccentKey, qint64(accent.rgba()));
}

QCoro::Task<> QvoThemeController::setControlOpacity(double opacity)
{
    const double clamped = std::clamp(opacity, kMinControlOpacity, kMaxControlOpacity);
    m_tokens = m_tokens.copyWith(std::nullopt, clamped);
    Q_EMIT changed();
    co_await m_preferences.setDouble(kControlOpacityKey, clamped);
}

QCoro::Task<> QvoThemeController::setPlaySkin(QvoPlaySkinId id)
{
    m_playSkinId = id;
    Q_EMIT changed();
    co_await m_preferences.setString(kPlaySkinKey, id.name());
}

QCoro::Task<> QvoThemeController::setAutoReconnect(bool enabled)
{
    m_autoReconnect = enabled;
    Q_EMIT changed();
    co_await m_preferences.setBool(kAutoReconnectKey, enabled);
}

QCoro::Task<> QvoThemeController::setMediaProfile(QString profile)
{
    m_mediaProfile = profile;
    Q_EMIT changed();
    co_await m_preferences.setString(kMediaProfileKey, std::move(profile));
}

QvoThemeData QvoThemeController::themeData() const
{
    QvoThemeData theme = buildQvoTheme(m_tokens);
    theme.playSkin = playSkin();
    return theme;
}

} // namespace qvo
