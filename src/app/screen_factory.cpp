#include "app/screen_factory.h"

namespace qvo {

ScreenFactory::ScreenFactory(QObject *parent) : ScreenFactory(Services{}, parent) {}

ScreenFactory::ScreenFactory(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

SettingsSheetModel *ScreenFactory::settingsSheet(QvoThemeController *controller) const
{
    return new SettingsSheetModel(controller);
}

TransportPickerModel *ScreenFactory::transportPicker(TransportPickerModel::Role role) const
{
    return new TransportPickerModel(role, m_services.probeNetwork);
}

HostScreenModel *ScreenFactory::hostScreen(const QString &kind, const QVariant &availability) const
{
    const auto transport = transportKindFromName(kind);
    if (!transport)
        return nullptr;
    return new HostScreenModel(*transport, availability.value<TransportAvailability>(),
                               m_services.host);
}

ConnectScreenModel *ScreenFactory::connectScreen(const QString &kind,
                                                 QvoThemeController *controller) const
{
    const auto transport = transportKindFromName(kind);
    if (!transport || !controller)
        return nullptr;
    return new ConnectScreenModel(*transport, *controller, m_services.connect);
}

LayoutGalleryModel *ScreenFactory::layoutGallery(ConnectScreenModel *connect,
                                                 const QString &hostName,
                                                 QvoThemeController *controller) const
{
    if (!connect || !connect->client() || !controller || !m_services.gallery.preferences)
        return nullptr;
    return new LayoutGalleryModel(connect->client(), hostName, *controller, m_services.gallery);
}

PlayScreenModel *ScreenFactory::playScreen(LayoutGalleryModel *gallery, int row,
                                           QvoThemeController *controller)
{
    const std::optional<ControllerLayout> layout =
        gallery ? gallery->layoutAt(row) : std::nullopt;
    if (!layout || !controller)
        return nullptr;
    PlayScreenModel::Services services{
        .wakeLock = m_services.wakeLock ? *m_services.wakeLock : m_noWakeLock,
        .orientationLock =
            m_services.orientationLock ? *m_services.orientationLock : m_noOrientationLock,
        .autoReconnect = [controller = QPointer(controller)] {
            return controller && controller->autoReconnect();
        }};
    return new PlayScreenModel(gallery->client(), *layout, std::move(services));
}

LayoutEditorModel *ScreenFactory::layoutEditor(const QString &layoutJson, bool preset) const
{
    const Json parsed = Json::parse(layoutJson.toStdString(), nullptr, false);
    if (!m_services.editor.preferences || parsed.is_discarded())
        return nullptr;
    try {
        ControllerLayout layout = ControllerLayout::fromJson(parsed);
        layout.isPreset = preset;
        return new LayoutEditorModel(layout, m_services.editor);
    } catch (const FormatError &) {
        return nullptr;
    }
}

} // namespace qvo
