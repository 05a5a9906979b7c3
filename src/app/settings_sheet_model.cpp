#include "app/settings_sheet_model.h"
#include "app/theme/qvo_theme_extension.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "qvo.app.settings")

constexpr std::array<QRgb, 6> kPalette{0xFF2DD4BF, 0xFF38BDF8, 0xFF818CF8,
                                       0xFFFB7185, 0xFFFBBF24, 0xFF4ADE80};

// A failed write leaves the change on screen for this run: the controller has already shown it.
template <typename Write>
void logFailure(Write write)
{
    try {
        write();
    } catch (const std::exception &error) {
        qCWarning(lcSettings) << "Could not store a preference:" << error.what();
    }
}

} // namespace

SettingsSheetModel::SettingsSheetModel(QvoThemeController *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    if (controller)
        connect(controller, &QvoThemeController::changed, this, &SettingsSheetModel::publish);
    m_published = current();
}

SettingsSheetModel::Shown SettingsSheetModel::current() const
{
    return {.currentSwatch = currentSwatch(),
            .controlOpacity = controlOpacity(),
            .playSkin = playSkin(),
            .autoReconnect = autoReconnect(),
            .mediaProfile = mediaProfile()};
}

void SettingsSheetModel::publish()
{
    const Shown now = current();
    const Shown before = std::exchange(m_published, now);
    if (now.currentSwatch != before.currentSwatch)
        Q_EMIT currentSwatchChanged();
    if (now.controlOpacity != before.controlOpacity)
        Q_EMIT controlOpacityChanged();
    if (now.playSkin != before.playSkin)
        Q_EMIT playSkinChanged();
    if (now.autoReconnect != before.autoReconnect)
        Q_EMIT autoReconnectChanged();
    if (now.mediaProfile != before.mediaProfile)
        Q_EMIT mediaProfileChanged();
}

QVariantList SettingsSheetModel::palette()
{
    QVariantList colours;
    for (const QRgb colour : kPalette)
        colours << QColor::fromRgba(colour);
    return colours;
}

int SettingsSheetModel::currentSwatch() const
{
    if (!m_controller)
        return -1;
    const QRgb accent = m_controller->tokens().accent.rgba();
    const auto *found = std::find(kPalette.begin(), kPalette.end(), accent);
    return found == kPalette.end() ? -1 : int(found - kPalette.begin());
}

double SettingsSheetModel::controlOpacity() const
{
    return m_controller ? m_controller->tokens().controlOpacity : kDefaultControlOpacity;
}

QString SettingsSheetModel::opacityText() const
{
    return tr("Control opacity: %1%").arg(std::lround(controlOpacity() * 100));
}

QVariantList SettingsSheetModel::skins()
{
    QVariantList rows;
    for (const QvoPlaySkinId id : QvoPlaySkinId::values()) {
        rows << QVariantMap{{QStringLiteral("name"), QString(id.name())},
                            {QStringLiteral("label"), QvoThemeExtension::skinLabel(id)},
                            {QStringLiteral("description"), QvoThemeExtension::skinDescription(id)}};
    }
    return rows;
}

QString SettingsSheetModel::playSkin() const
{
    return m_controller ? QString(m_controller->playSkinId().name()) : QString();
}

bool SettingsSheetModel::autoReconnect() const
{
    return m_controller && m_controller->autoReconnect();
}

MediaProfile::Value SettingsSheetModel::mediaProfile() const
{
    return m_controller ? m_controller->mediaProfile() : MediaProfile::Other;
}

void SettingsSheetModel::chooseAccent(const QColor &accent)
{
    if (m_controller)
        logFailure([&] { m_controller->setAccent(accent); });
}

void SettingsSheetModel::setControlOpacity(double opacity)
{
    if (m_controller)
        logFailure([&] { m_controller->setControlOpacity(opacity); });
}

void SettingsSheetModel::choosePlaySkin(const QString &name)
{
    if (m_controller)
        logFailure([&] { m_controller->setPlaySkin(QvoPlaySkinId::fromWire(name)); });
}

void SettingsSheetModel::setAutoReconnect(bool enabled)
{
    if (m_controller)
        logFailure([&] { m_controller->setAutoReconnect(enabled); });
}

void SettingsSheetModel::setMediaProfile(MediaProfile::Value profile)
{
    if (m_controller)
        logFailure([&] { m_controller->setMediaProfile(profile); });
}

} // namespace qvo
