// Qt Quick Test runner for the app's screens; the QML test cases live next to this file. QML
// reaches the preferences controllers and their stores, the screen models over a fake network
// and a loopback controller through the QovaraTest.Fixture singleton.
#include "app/screen_factory.h"
#include "app/theme/qvo_theme_controller.h"
#include "platform/memory_preferences_store.h"
#include "support/loopback_controller.h"
#include "support/recording_devices.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

class Fixture : public QObject {
    Q_OBJECT

public:
    // A loaded preferences controller over a new in-memory store that holds `stored` (key to
    // value) beforehand.
    Q_INVOKABLE qvo::QvoThemeController *controller(const QVariantMap &stored = {})
    {
        auto &store = m_stores.emplace_back(std::make_unique<qvo::MemoryPreferencesStore>());
        for (auto it = stored.begin(); it != stored.end(); ++it)
            store->setValue(it.key(), it.value());
        auto *controller = new qvo::QvoThemeController(*store, this);
        controller->load();
        return controller;
    }

    // What the store of the latest controller holds under `key`; undefined when absent.
    Q_INVOKABLE QVariant stored(const QString &key) const
    {
        return m_stores.empty() ? QVariant() : m_stores.back()->value(key);
    }

    // What the fake network reports from now on: maps of address, interfaceName and kind
    // ("wifi", "usb", …).
    Q_INVOKABLE void setNetwork(const QVariantList &endpoints)
    {
        QList<qvo::NetworkEndpoint> list;
        for (const QVariant &row : endpoints) {
            const QVariantMap map = row.toMap();
            qvo::NetworkKind kind = qvo::NetworkKind::other;
            for (auto candidate : {qvo::NetworkKind::wifi, qvo::NetworkKind::ethernet,
                                   qvo::NetworkKind::usb, qvo::NetworkKind::cellular}) {
                if (qvo::toName(candidate) == map.value(QStringLiteral("kind")).toString())
                    kind = candidate;
            }
            list.append({.address = map.value(QStringLiteral("address")).toString(),
                         .interfaceName = map.value(QStringLiteral("interfaceName")).toString(),
                         .kind = kind});
        }
        m_network = qvo::TransportAvailability::fromEndpoints(std::move(list));
    }

    // The fake network's availability as the picker hands it on.
    Q_INVOKABLE QVariant availability() const { return QVariant::fromValue(m_network); }

    // Screen models over the fake network, with a host on 127.0.0.1, any free ports, recording
    // devices and a readiness probe that finds nothing to report.
    Q_INVOKABLE qvo::ScreenFactory *screens()
    {
        qvo::ScreenFactory::Services services;
        services.probeNetwork = [this] { return m_network; };
        services.host.probeNetwork = services.probeNetwork;
        services.host.manager.port = 0;
        services.host.manager.discoveryPort = 0;
        services.host.manager.hostName = QStringLiteral("Studio PC");
        services.host.manager.server.bindAddress = QHostAddress::LocalHost;
        services.host.manager.deviceFactory = [] { return qvo::test::RecordingDeviceSet().set; };
        services.host.probeReadiness = [] { return qvo::HostCapabilities{}; };
        services.host.launch = [](const QString &, const QString &) { return true; };
        return new qvo::ScreenFactory(std::move(services), this);
    }

    // Joins the host on `port` over loopback as a new controller; the host's answer.
    Q_INVOKABLE QString joinController(int port, const QString &pin, const QString &deviceName)
    {
        m_controllers.push_back(std::make_unique<qvo::test::LoopbackController>(quint16(port)));
        return m_controllers.back()->join(pin, deviceName);
    }

    // The latest controller's play screen reports its layout.
    Q_INVOKABLE void reportLayout(const QString &name) { m_controllers.back()->reportLayout(name); }

    Q_INVOKABLE void closeControllers() { m_controllers.clear(); }

private:
    std::vector<std::unique_ptr<qvo::MemoryPreferencesStore>> m_stores;
    qvo::TransportAvailability m_network;
    std::vector<std::unique_ptr<qvo::test::LoopbackController>> m_controllers;
};

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        static bool registered = false;
        if (!registered) {
            qmlRegisterSingletonInstance("QovaraTest", 1, 0, "Fixture", &m_fixture);
            registered = true;
        }
    }

private:
    Fixture m_fixture;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)
#include "tst_qml.moc"
