#pragma once

#include "app/controller/connect_screen_model.h"
#include "app/controller/play_screen_model.h"
#include "app/gallery/layout_gallery_model.h"
#include "app/editor/layout_editor_model.h"
#include "app/host/host_screen_model.h"
#include "app/settings_sheet_model.h"
#include "app/transport_picker_model.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace qvo {

// Makes the model of every screen, with the services the program gives them: the real network
// and host in the app, fakes and port 0 in tests. The rule: a screen never makes its own model,
// and QML never instantiates one; the factory does, so a test or the screenshot renderer can
// hand every screen its fakes in one place. A model comes back without a parent, so QML owns it
// and it lives as long as the screen that holds it.
class ScreenFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")

public:
    struct Services {
        TransportPickerModel::Probe probeNetwork; // empty: NetworkStatus::probe()
        HostScreenModel::Services host;
        ConnectScreenModel::Services connect;
        LayoutGalleryModel::Services gallery;
        // Held while a layout is played; empty: none.
        WakeLock *wakeLock = nullptr;
        OrientationLock *orientationLock = nullptr;
        LayoutEditorModel::Services editor;
    };

    explicit ScreenFactory(QObject *parent = nullptr);
    explicit ScreenFactory(Services services, QObject *parent = nullptr);

    Q_INVOKABLE qvo::SettingsSheetModel *settingsSheet(qvo::QvoThemeController *controller) const;
    Q_INVOKABLE qvo::TransportPickerModel *
    transportPicker(qvo::TransportPickerModel::Role role) const;
    // `kind` and `availability` as the picker's selected signal hands them on; nothing for an
    // unknown kind.
    Q_INVOKABLE qvo::HostScreenModel *hostScreen(const QString &kind,
                                                 const QVariant &availability) const;
    // The controller role's connect screen for the transport named `kind`; nothing for an
    // unknown kind.
    Q_INVOKABLE qvo::ConnectScreenModel *connectScreen(const QString &kind,
                                                       qvo::QvoThemeController *controller) const;
    // The gallery over the client that `connect` welcomed, for the host named `hostName`.
    Q_INVOKABLE qvo::LayoutGalleryModel *layoutGallery(qvo::ConnectScreenModel *connect,
                                                       const QString &hostName,
                                                       qvo::QvoThemeController *controller) const;
    // The play screen of the gallery's layout at `row`, over the gallery's client.
    // Auto-reconnect follows `controller`'s preference.
    Q_INVOKABLE qvo::PlayScreenModel *playScreen(qvo::LayoutGalleryModel *gallery, int row,
                                                 qvo::QvoThemeController *controller);

    // The layout editor over `layoutJson` (a layout's JSON text); `preset` marks a built-in
    // layout, which is saved under a new id. Nothing for a text that is not a layout.
    Q_INVOKABLE qvo::LayoutEditorModel *layoutEditor(const QString &layoutJson, bool preset) const;

private:
    Services m_services;
    InertWakeLock m_noWakeLock;
    InertOrientationLock m_noOrientationLock;
};

} // namespace qvo
