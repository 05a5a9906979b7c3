// Qt Quick Test runner for the app's screens; the QML test cases live next to this file. QML
// reaches the preferences controllers and their stores, the screen models over a fake network
// and a loopback controller through the QovaraTest.Fixture singleton.
#include "app/theme/qvo_theme_controller.h"
#include "cli/layouts_command.h"
#include "controller/layout_store.h"
#include "controller/soft_reconnect.h"
#include "fake_screen_services.h"
#include "platform/memory_preferences_store.h"
#include "protocol/pairing_payload.h"
#include "support/loopback_controller.h"

#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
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
        m_fakes.network = qvo::TransportAvailability::fromEndpoints(std::move(list));
    }

    // The fake network's availability as the picker hands it on.
    Q_INVOKABLE QVariant availability() const { return QVariant::fromValue(m_fakes.network); }

    // Screen models over the fake services.
    Q_INVOKABLE qvo::ScreenFactory *screens()
    {
        return new qvo::ScreenFactory(m_fakes.services(), this);
    }

    // The controller's stored custom layouts: a JSON array of layouts, or undefined when none.
    Q_INVOKABLE void setStoredLayouts(const QString &json)
    {
        m_fakes.controllerPreferences.setValue(qvo::kCustomLayoutsKey, json);
    }
    Q_INVOKABLE QVariant storedLayouts() const
    {
        return m_fakes.controllerPreferences.value(qvo::kCustomLayoutsKey);
    }

    // Every text the screens put on the clipboard.
    Q_INVOKABLE QStringList copied() const { return m_fakes.copied; }

    // The name of hosts made from now on; empty restores "Studio PC".
    Q_INVOKABLE void setHostName(const QString &name)
    {
        m_fakes.hostName = name.isEmpty() ? QStringLiteral("Studio PC") : name;
    }

    // Starts a web server on 127.0.0.1 that records the path of every request it gets and
    // answers none; its port.
    Q_INVOKABLE int startRequestLog()
    {
        m_requests.clear();
        m_web = std::make_unique<QTcpServer>();
        m_web->listen(QHostAddress::LocalHost);
        connect(m_web.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_web->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QList<QByteArray> words = socket->readLine().split(' ');
                    if (words.size() > 1)
                        m_requests << QString::fromLatin1(words[1]);
                });
            }
        });
        return m_web->serverPort();
    }

    // The paths the request log has seen, in order.
    Q_INVOKABLE QStringList requests() const { return m_requests; }

    // Joins the host on `port` over loopback as a new controller; the host's answer.
    Q_INVOKABLE QString joinController(int port, const QString &pin, const QString &deviceName)
    {
        m_controllers.push_back(std::make_unique<qvo::test::LoopbackController>(quint16(port)));
        return m_controllers.back()->join(pin, deviceName);
    }

    // The latest controller's play screen reports its layout.
    Q_INVOKABLE void reportLayout(const QString &name) { m_controllers.back()->reportLayout(name); }

    Q_INVOKABLE void closeControllers() { m_controllers.clear(); }

    // Hosts made from now on are asked for encrypted links with their identity in `directory`;
    // empty: they are not asked.
    Q_INVOKABLE void setHostIdentityDirectory(const QString &directory)
    {
        m_fakes.hostIdentityDirectory = directory;
    }

    // Whether the LAN scans of screens made from now on find no host.
    Q_INVOKABLE void setQuietNetwork(bool quiet) { m_fakes.quietNetwork = quiet; }

    // What a paste finds on the clipboard from now on.
    Q_INVOKABLE void setClipboard(const QString &text) { m_fakes.clipboard = text; }

    // What `qovara layouts export ID` prints over the controller side's store.
    Q_INVOKABLE QString exportLayout(const QString &id)
    {
        QString input;
        QString output;
        QString errors;
        QTextStream in(&input);
        QTextStream out(&output);
        QTextStream err(&errors);
        qvo::runLayoutsCommand({QStringLiteral("export"), id}, m_fakes.controllerPreferences, in,
                               out, err);
        out.flush();
        return output + errors;
    }

    // A host on 127.0.0.1 for the controller screens, whose system keyboard records: its port,
    // PIN and pairing link.
    Q_INVOKABLE QVariantMap startHost()
    {
        auto options = m_fakes.services().host.manager;
        m_hostDevices = qvo::test::RecordingDeviceSet();
        options.deviceFactory = [this] { return m_hostDevices.set; };
        m_host = std::make_unique<qvo::HostSessionManager>(options);
        qvo::test::run(m_host->start());
        const QString link = qvo::PairingPayload(QStringLiteral("127.0.0.1"), m_host->port(),
                                                 m_host->pin(), m_host->hostName())
                                 .toQrString();
        return {{QStringLiteral("port"), m_host->port()},
                {QStringLiteral("pin"), m_host->pin()},
                {QStringLiteral("link"), link}};
    }

    // What reached the keyboard of the host of `startHost`: "keyDown KEY_SPACE", …
    Q_INVOKABLE QStringList hostKeys() const { return m_hostDevices.keyboard->calls(); }

    // A link helper whose screen last saw `status` ("connected", "error", …), with no client
    // behind it: no attempt runs and Retry is not offered.
    Q_INVOKABLE qvo::SoftReconnect *link(const QString &status)
    {
        auto *link = new qvo::SoftReconnect([] { return false; }, this);
        for (const auto state :
             {qvo::QvoConnectionState::connecting, qvo::QvoConnectionState::connected,
              qvo::QvoConnectionState::rejected, qvo::QvoConnectionState::disconnected,
              qvo::QvoConnectionState::error}) {
            if (qvo::toName(state) == status)
                link->watch(nullptr, state);
        }
        return link;
    }

    // How many controllers the host of `startHost` has now.
    Q_INVOKABLE int hostControllers() const
    {
        return m_host ? int(m_host->connectedControllers().size()) : 0;
    }

private:
    std::vector<std::unique_ptr<qvo::MemoryPreferencesStore>> m_stores;
    qvo::test::FakeScreenServices m_fakes;
    std::unique_ptr<QTcpServer> m_web;
    QStringList m_requests;
    std::vector<std::unique_ptr<qvo::test::LoopbackController>> m_controllers;
    qvo::test::RecordingDeviceSet m_hostDevices;
    std::unique_ptr<qvo::HostSessionManager> m_host;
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
