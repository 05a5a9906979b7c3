#pragma once

// The services every screen model gets in the QML tests and in the screenshot renderer: the
// network the test sets, a host on 127.0.0.1 on free ports named "Studio PC" that drives
// recording devices and trips its PIN-guessing limit at the third wrong PIN, a readiness probe that finds a Linux desktop ready for input, and a
// launcher and a clipboard that only record. The controller side gets a camera that finds none, a
// clipboard the test fills, a LAN scan that asks only a host announcer of its own on
// 127.0.0.1, and layouts kept in memory beside the device id. Nothing reaches the real network,
// devices, camera or clipboard.
#include "app/screen_factory.h"
#include "network/host_announcer.h"
#include "platform/memory_preferences_store.h"
#include "support/fake_camera.h"
#include "support/recording_devices.h"
#include "support/run_task.h"

#include <QStringList>
#include <QUdpSocket>

#include <cerrno>

namespace qvo::test {

class FakeScreenServices {
public:
    // What the network probes report from now on.
    TransportAvailability network;
    // The host's name, for hosts made from now on.
    QString hostName = QStringLiteral("Studio PC");
    // "program argument" per launch.
    QStringList launched;
    // Every text put on the clipboard.
    QStringList copied;
    // What the clipboard holds for a paste.
    QString clipboard;
    // The one host a LAN scan finds.
    HostAnnouncer announcer{QStringLiteral("Studio PC"), kDefaultHostPort, 0};
    // Whether the scans of screens made from now on find no host: they ask a socket that never
    // answers.
    bool quietNetwork = false;
    QUdpSocket quietPeer;
    MemoryPreferencesStore controllerPreferences;
    // When set, hosts made from now on are asked for encrypted links with their identity here.
    QString hostIdentityDirectory;

    // Services that read and record through this object, which must outlive them.
    ScreenFactory::Services services()
    {
        ScreenFactory::Services services;
        services.probeNetwork = [this] { return network; };
        services.host.probeNetwork = services.probeNetwork;
        services.host.manager.port = 0;
        services.host.manager.discoveryPort = 0;
        services.host.manager.hostName = hostName;
        services.host.manager.server.bindAddress = QHostAddress::LocalHost;
        services.host.manager.deviceFactory = [] { return RecordingDeviceSet().set; };
        if (!hostIdentityDirectory.isEmpty()) {
            services.host.manager.tlsPort = 0;
            services.host.manager.identityDirectory = hostIdentityDirectory;
        }
        services.host.manager.pinLimits = {.freeFailuresPerAddress = 1000,
                                           .maxFailuresPerWindow = 3};
        services.host.probeReadiness = [] {
            return HostCapabilityProbe(HostOsKind::linux_,
                                       {.macAccessibilityGranted = [] { return false; },
                                        .xtestAvailable = [] { return true; },
                                        .uinputOpenError = [] { return ENOENT; }})
                .probe();
        };
        services.host.launch = [this](const QString &program, const QString &argument) {
            launched << program + QLatin1Char(' ') + argument;
            return true;
        };
        services.host.copyText = [this](const QString &text) { copied << text; };
        if (announcer.localPort() == 0)
            run(announcer.start());
        services.connect.preferences = &controllerPreferences;
        services.connect.scanDestination = QHostAddress::LocalHost;
        if (quietNetwork && quietPeer.state() != QAbstractSocket::BoundState)
            quietPeer.bind(QHostAddress::LocalHost, 0);
        services.connect.discoveryPort = quietNetwork ? quietPeer.localPort()
                                                      : announcer.localPort();
        services.connect.camera = [] {
            return std::make_unique<FakeCamera>(CameraStatus::noCamera);
        };
        services.connect.clipboardText = [this] { return clipboard; };
        services.gallery.preferences = &controllerPreferences;
        services.gallery.copyText = services.host.copyText;
        services.gallery.clipboardText = services.connect.clipboardText;
        services.editor.preferences = &controllerPreferences;
        services.editor.clipboardText = services.connect.clipboardText;
        services.editor.copyText = services.host.copyText;
        return services;
    }
};

} // namespace qvo::test
