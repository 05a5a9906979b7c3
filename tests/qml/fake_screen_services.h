#pragma once

// The services every screen model gets in the QML tests and in the screenshot renderer: the
// network the test sets, a host on 127.0.0.1 on free ports named "Studio PC" that drives
// recording devices, a readiness probe with nothing to report, and a launcher and a clipboard
// that only record. Nothing reaches the real network, devices or clipboard.
#include "app/screen_factory.h"
#include "support/recording_devices.h"

#include <QStringList>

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
        services.host.probeReadiness = [] { return HostCapabilities{}; };
        services.host.launch = [this](const QString &program, const QString &argument) {
            launched << program + QLatin1Char(' ') + argument;
            return true;
        };
        services.host.copyText = [this](const QString &text) { copied << text; };
        return services;
    }
};

} // namespace qvo::test
