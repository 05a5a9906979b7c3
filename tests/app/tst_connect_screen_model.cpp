#include "app/controller/connect_failure_text.h"
#include "app/controller/connect_screen_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "host/host_session_manager.h"
#include "network/host_announcer.h"
#include "platform/memory_preferences_store.h"
#include "protocol/json.h"
#include "support/fake_camera.h"
#include "support/fake_host.h"
#include "support/recording_devices.h"
#include "support/run_task.h"
#include "support/shared_vectors.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qvo;
using namespace std::chrono_literals;
using qvo::test::FakeCamera;
using qvo::test::FakeHost;

namespace {

// A host on 127.0.0.1 with recording devices, as the connect screen meets it.
class LoopbackHost {
public:
    // With `identityDirectory`, the host also listens for TLS with the identity kept there.
    explicit LoopbackHost(const QString &identityDirectory = QString())
    {
        HostSessionManager::Options options;
        options.port = 0;
        options.discoveryPort = 0;
        options.hostName = QStringLiteral("Studio PC");
        options.server.bindAddress = QHostAddress::LocalHost;
        options.deviceFactory = [] { return test::RecordingDeviceSet().set; };
        if (!identityDirectory.isEmpty()) {
            options.tlsPort = 0;
            options.identityDirectory = identityDirectory;
        }
        manager = std::make_unique<HostSessionManager>(options);
        test::run(manager->start());
    }
    ~LoopbackHost() { test::run(manager->stop()); }

    // `address` names the host as the link does.
    QString link(int port = -1, const QString &address = QStringLiteral("127.0.0.1")) const
    {
        return PairingPayload(address, port < 0 ? manager->port() : port, manager->pin(),
                              manager->hostName())
            .toQrString();
    }

    std::unique_ptr<HostSessionManager> manager;
};

// The connect screen's model over a fake camera and clipboard, with short periods.
struct Screen {
    explicit Screen(TransportKind transport = TransportKind::cable,
                    quint16 discoveryPort = kDiscoveryPort)
        : theme(preferences)
    {
        theme.load();
        ConnectScreenModel::Services services;
        services.preferences = &preferences;
        services.camera = [this] {
            auto owned = std::make_unique<FakeCamera>();
            camera = owned.get();
            return owned;
        };
        services.clipboardText = [this] { return clipboard; };
        services.scanDestination = QHostAddress::LocalHost;
        services.discoveryPort = discoveryPort;
        services.scanDuration = 900ms;
        services.clientPeriods.handshakeLimit = 2s;
        model = std::make_unique<ConnectScreenModel>(transport, theme, services);
        QObject::connect(model.get(), &ConnectScreenModel::welcomed, model.get(),
                         [this](ControllerClient *, const QString &hostName) {
                             welcomedHosts << hostName;
                         });
        QObject::connect(model.get(), &ConnectScreenModel::message, model.get(),
                         [this](const QString &text) { messages << text; });
    }

    // Waits for the attempt that is running to end.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !model->form()->isConnecting(); });
    }

    MemoryPreferencesStore preferences;
    QvoThemeController theme;
    FakeCamera *camera = nullptr;
    QString clipboard;
    std::unique_ptr<ConnectScreenModel> model;
    QStringList welcomedHosts;
    QStringList messages;
};

QList<ScannedCode> codes(std::initializer_list<QString> texts)
{
    QList<ScannedCode> list;
    for (const QString &text : texts)
        list.append({.format = QStringLiteral("QRCode"), .text = text});
    return list;
}

} // namespace

Q_DECLARE_METATYPE(qvo::CameraStatus)

class TestConnectScreenModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manualForm_data();
    void manualForm();
    void wrongPinIsReportedAndHidesTheBanner();
    void qrDetection_data();
    void qrDetection();
    void detectionDuringAnAttemptIsIgnored();
    void cameraRestsWhileThePagesAboveAreShown();
    void pairingLinks();
    void pairingLinkOpenedBeforeShownConnectsWithoutAScan();
    void linkBeyondTheLocalNetworkAsksFirst();
    void aCodeWhoseHostKeyChangedSaysSoAndSendsNoHello();
    void failureWording_data();
    void failureWording();
    void cableTransportNeitherScansNorLists();
    void lanScanListsHostsAndFillsTheFormOnTap();
    void returnFromTheGallery_data();
    void returnFromTheGallery();
    void cameraTroubleIsToldInPlainWords_data();
    void cameraTroubleIsToldInPlainWords();
};

void TestConnectScreenModel::manualForm_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port"); // "host": the loopback host's port
    QTest::addColumn<QString>("pin");  // "host": the host's PIN
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("dialledPort"); // -1: no client made; 0: the host's port

    QTest::newRow("both empty: the address message wins")
        << "" << "host" << "" << "Enter the host's IP address." << -1;
    QTest::newRow("five-digit PIN") << "127.0.0.1" << "host" << "12345"
                                    << "Enter the 6-digit PIN shown on the host." << -1;
    QTest::newRow("PIN with spaces around it is trimmed")
        << "127.0.0.1" << "host" << "  host \n" << "" << 0;
    QTest::newRow("address with spaces around it is trimmed")
        << " 127.0.0.1 " << "host" << "host" << "" << 0;
    QTest::newRow("port that does not parse falls back to 47632")
        << "127.0.0.1" << "abc" << "host" << "" << 47632;
}

void TestConnectScreenModel::manualForm()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, pin);
    QFETCH(int, dialledPort);
    LoopbackHost host;
    Screen screen;
    screen.model->appear();
    const QString hostPort = QString::number(host.manager->port());
    screen.model->form()->setAddress(address);
    screen.model->form()->setPort(port == "host" ? hostPort : port);
    screen.model->form()->setPin(QString(pin).replace("host", host.manager->pin()));

    screen.model->form()->connectToHost();
    if (dialledPort < 0) {
        QVERIFY(!screen.model->hasClient());
        QVERIFY(!screen.model->form()->isConnecting());
    } else {
        QCOMPARE(screen.model->client()->port(), dialledPort ? dialledPort : host.manager->port());
        QCOMPARE(screen.model->client()->ip(), "127.0.0.1");
    }
    QVERIFY(screen.settled());
    if (dialledPort == 0) {
        QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
        QCOMPARE(host.manager->connectedControllers().size(), 1);
    }
    if (dialledPort != 47632) // whatever listens on the real port is none of this test's business
        QTEST(screen.model->errorText(), "error");
}

void TestConnectScreenModel::wrongPinIsReportedAndHidesTheBanner()
{
    LoopbackHost host;
    Screen screen;
    screen.model->appear();
    screen.model->form()->setAddress("127.0.0.1");
    screen.model->form()->setPort(QString::number(host.manager->port()));
    screen.model->form()->setPin(host.manager->pin() == "000000" ? "111111" : "000000");

    screen.model->form()->connectToHost();
    QVERIFY(screen.settled());
    QCOMPARE(screen.model->errorText(), "Could not connect: the PIN is not the one the host shows.");
    // A refused first attempt is not a lost link: no banner follows it.
    QVERIFY(!screen.model->link()->client());
    // The fields stay as they were, so the user can correct the PIN and try again.
    QCOMPARE(screen.model->form()->address(), "127.0.0.1");
    screen.model->form()->setPin(host.manager->pin());
    screen.model->form()->connectToHost();
    QVERIFY(screen.settled());
    QCOMPARE(screen.model->errorText(), "");
    QCOMPARE(screen.welcomedHosts.size(), 1);
    QTRY_COMPARE(screen.model->link()->status(), QvoConnectionState::connected);
}

void TestConnectScreenModel::qrDetection_data()
{
    QTest::addColumn<QStringList>("texts"); // "pairing": the host's pairing link
    QTest::addColumn<bool>("connects");

    QTest::newRow("pairing code on the host's own port") << QStringList{"pairing"} << true;
    QTest::newRow("product barcode next to the pairing code")
        << QStringList{"4006381333931", "pairing"} << true;
    QTest::newRow("code without text, then the pairing code")
        << QStringList{"", "pairing"} << true;
    QTest::newRow("QR that is not a pairing code")
        << QStringList{"https://example.org/menu"} << false;
}

void TestConnectScreenModel::qrDetection()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, connects);
    LoopbackHost host;
    Screen screen;
    screen.model->appear();
    QList<ScannedCode> detection;
    for (const QString &text : texts)
        detection.append(codes({text == "pairing" ? host.link() : text}));

    screen.model->onQrDetect(detection);
    if (!connects) {
        QVERIFY(!screen.model->hasClient());
        QVERIFY(!screen.model->camera()->isQrLocked());
        QCOMPARE(screen.camera->calls, QStringList{"start"});
        return;
    }
    // The camera rests while the code is handled; the PIN field shows the code's PIN, and the
    // port is the code's (the loopback host is never on 47632).
    QVERIFY(screen.model->camera()->isQrLocked());
    QCOMPARE(screen.camera->calls, (QStringList{"start", "stop"}));
    QCOMPARE(screen.model->form()->pin(), host.manager->pin());
    QCOMPARE(screen.model->client()->port(), host.manager->port());
    QTRY_COMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    screen.model->galleryClosed();
    QTRY_VERIFY(!screen.model->camera()->isQrLocked());
    QCOMPARE(screen.camera->calls, (QStringList{"start", "stop", "start"}));
}

void TestConnectScreenModel::detectionDuringAnAttemptIsIgnored()
{
    LoopbackHost host;
    FakeHost other;
    Screen screen;
    screen.model->appear();

    screen.model->onQrDetect(codes({host.link()}));
    QVERIFY(screen.model->form()->isConnecting());
    screen.model->onQrDetect(codes({host.link(other.port())}));
    QVERIFY(screen.settled());
    QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    QCOMPARE(other.connections, 0);
}

// Whatever way the link was made, the camera stops once the host welcomes the controller and
// a pairing code held in front of it meanwhile changes nothing; it runs again on the way back.
void TestConnectScreenModel::cameraRestsWhileThePagesAboveAreShown()
{
    LoopbackHost host;
    FakeHost other;
    Screen screen;
    screen.model->appear();
    screen.model->form()->setAddress("127.0.0.1");
    screen.model->form()->setPort(QString::number(host.manager->port()));
    screen.model->form()->setPin(host.manager->pin());
    screen.model->form()->connectToHost();
    QVERIFY(screen.settled());
    QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    QCOMPARE(screen.camera->calls, (QStringList{"start", "stop"}));
    const ControllerClient *client = screen.model->client();

    screen.model->onQrDetect(codes({host.link(other.port())}));
    QVERIFY(!screen.model->form()->isConnecting());
    QCOMPARE(screen.model->client(), client);
    QVERIFY(client->isConnected());
    QCOMPARE(other.connections, 0);

    screen.model->galleryClosed();
    QTRY_COMPARE(screen.camera->calls, (QStringList{"start", "stop", "start"}));
}

void TestConnectScreenModel::pairingLinks()
{
    LoopbackHost host;
    Screen screen;
    screen.model->appear();

    screen.clipboard = "a shopping list";
    screen.model->pastePairingLink();
    QCOMPARE(screen.messages, QStringList{"The clipboard holds no pairing link"});
    QVERIFY(!screen.model->hasClient());

    screen.model->openPairingLink("qvo://pair?v=1&ip=127.0.0.1&port=0&pin=123456");
    QCOMPARE(screen.model->errorText(), "This pairing link is not valid.");
    QVERIFY(!screen.model->hasClient());

    screen.clipboard = "  " + host.link() + "\n";
    screen.model->pastePairingLink();
    QVERIFY(screen.model->camera()->isQrLocked());
    QVERIFY(screen.settled());
    QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    QCOMPARE(screen.model->errorText(), "");
}

// The link the app was opened with says where to go: nothing is broadcast for it.
void TestConnectScreenModel::pairingLinkOpenedBeforeShownConnectsWithoutAScan()
{
    LoopbackHost host;
    Screen screen;
    screen.model->openPairingLink(host.link());
    QVERIFY(!screen.model->hasClient());
    screen.model->appear();
    QVERIFY(!screen.model->scan()->isScanning());
    QVERIFY(screen.settled());
    QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    QVERIFY(!screen.model->scan()->isScanning());
}

// A link naming a host that is not an address of the local network (here a name, which stays on
// this machine) is only followed once the user says so; a no forgets it.
void TestConnectScreenModel::linkBeyondTheLocalNetworkAsksFirst()
{
    LoopbackHost host;
    QSignalSpy joined(host.manager.get(), &HostSessionManager::controllerConnected);
    Screen screen;
    const QString link = host.link(-1, QStringLiteral("localhost"));
    screen.model->openPairingLink(link);
    QCOMPARE(screen.model->linkQuestion(), QStringLiteral("Connect to Studio PC at localhost?"));
    screen.model->appear();
    screen.model->answerLinkQuestion(false);
    QCOMPARE(screen.model->linkQuestion(), QString());
    QVERIFY(!screen.model->hasClient());

    screen.model->openPairingLink(link);
    QVERIFY(!screen.model->hasClient());
    screen.model->answerLinkQuestion(true);
    QCOMPARE(screen.model->linkQuestion(), QString());
    QVERIFY(screen.settled());
    QCOMPARE(screen.welcomedHosts, QStringList{"Studio PC"});
    QCOMPARE(joined.count(), 1);
}

// A code that pins another key than the host now has (the host was set up again, or someone
// else answers at its address): the screen tells the player to scan again, and the host never
// sees a hello.
void TestConnectScreenModel::aCodeWhoseHostKeyChangedSaysSoAndSendsNoHello()
{
    QTemporaryDir identity;
    LoopbackHost host(identity.path());
    PairingExtras extras = host.manager->pairingExtras();
    QVERIFY(extras.tlsPort > 0);
    extras.keyPin[0] = char(extras.keyPin[0] ^ 0x5a);
    const QString link = PairingPayload(QStringLiteral("127.0.0.1"), host.manager->port(),
                                        host.manager->pin(), host.manager->hostName(), extras)
                             .toQrString();
    QSignalSpy joined(host.manager.get(), &HostSessionManager::controllerConnected);
    Screen screen;
    screen.model->appear();
    screen.model->openPairingLink(link);
    QTRY_COMPARE(screen.model->errorText(),
                 QStringLiteral("This host's identity changed — scan its QR code again"));
    QVERIFY(screen.welcomedHosts.isEmpty());
    QCOMPARE(joined.count(), 0);
    // The code's one-time token was never spent.
    QCOMPARE(host.manager->pairingExtras().token, extras.token);
}

void TestConnectScreenModel::failureWording_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");

    // The reasons whose words the page's tests check too.
    const Json doc = test::sharedVectors(QStringLiteral("reject_reasons.json"));
    for (const Json &row : doc.at("cases"))
        QTest::newRow(row.at("reason").get<std::string>().c_str())
            << toQString(row.at("reason").get<std::string>())
            << toQString(row.at("app").get<std::string>());
    QTest::newRow("empty reason") << "" << "the host gave no reason.";
    QTest::newRow("blank reason") << "  " << "the host gave no reason.";
    QTest::newRow("long text on one line")
        << "connect_error: " + QString(120000, u'x') + "\nmore"
        << QString(255, u'x') + QChar(0x2026);
}

void TestConnectScreenModel::failureWording()
{
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    QCOMPARE(connectFailureText(reason), shown);
}

void TestConnectScreenModel::cableTransportNeitherScansNorLists()
{
    Screen screen(TransportKind::cable);
    screen.model->appear();
    QVERIFY(!screen.model->isLan());
    QVERIFY(!screen.model->scan()->isScanning());
    QCOMPARE(screen.model->title(), "Controller · USB cable");
    QCOMPARE(screen.model->hint(), "Scan the QR on the host after USB tethering is on.");

    Screen lan(TransportKind::lan);
    QCOMPARE(lan.model->title(), "Controller · Wi‑Fi / LAN");
    QCOMPARE(lan.model->hint(), "Scan the QR shown on the host to connect instantly.");
}

void TestConnectScreenModel::lanScanListsHostsAndFillsTheFormOnTap()
{
    // The scan asks 127.0.0.1 on the announcer's own port instead of the whole network.
    HostAnnouncer announcer(QStringLiteral("Studio PC"), 50123, 0);
    test::run(announcer.start());
    Screen screen(TransportKind::lan, announcer.localPort());
    screen.model->appear();
    QVERIFY(screen.model->scan()->isScanning());
    QTRY_VERIFY(!screen.model->scan()->isScanning());
    DiscoveredHostsModel &hosts = *screen.model->scan()->hosts();
    QCOMPARE(hosts.rowCount(), 1);
    const QModelIndex first = hosts.index(0);
    QCOMPARE(first.data(DiscoveredHostsModel::NameRole), "Studio PC");
    QCOMPARE(first.data(DiscoveredHostsModel::SubtitleRole), "127.0.0.1:50123");

    // Tapping a host does not connect: it fills the form and asks for the PIN.
    screen.model->form()->setPin("12");
    screen.model->form()->connectToHost();
    QCOMPARE(screen.model->errorText(), "Enter the host's IP address.");
    screen.model->scan()->selectHost(0);
    QCOMPARE(screen.model->form()->address(), "127.0.0.1");
    QCOMPARE(screen.model->form()->port(), "50123");
    QVERIFY(screen.model->form()->isShown());
    QCOMPARE(screen.model->errorText(), "");
    QCOMPARE(screen.messages, QStringList{"Enter the PIN from the host, then tap Connect."});
    QVERIFY(!screen.model->hasClient());

    // A rescan empties the list first and leaves the form alone.
    screen.model->scan()->scan();
    QCOMPARE(hosts.rowCount(), 0);
    QTRY_COMPARE(hosts.rowCount(), 1);
    QCOMPARE(screen.model->form()->address(), "127.0.0.1");
}

void TestConnectScreenModel::returnFromTheGallery_data()
{
    QTest::addColumn<bool>("dropWhileAway");
    QTest::newRow("live link") << false;
    QTest::newRow("dropped link: not tried again") << true;
}

// Back from the gallery ends the link, whether it is up or down: the host sees the socket
// close, nothing dials it again, and the screen is ready for the next host.
void TestConnectScreenModel::returnFromTheGallery()
{
    QFETCH(bool, dropWhileAway);
    FakeHost host;
    Screen screen;
    screen.model->appear();
    screen.model->onQrDetect(codes(
        {PairingPayload("127.0.0.1", host.port(), "123456", "Fake").toQrString()}));
    QTRY_COMPARE(screen.welcomedHosts.size(), 1);
    QTRY_COMPARE(screen.model->link()->status(), QvoConnectionState::connected);

    if (dropWhileAway) {
        // The host goes away while the gallery is shown: the one automatic attempt fails.
        host.goAway();
        QTRY_COMPARE(screen.model->link()->status(), QvoConnectionState::disconnected);
        QTRY_VERIFY(!screen.model->link()->isReconnecting() && !screen.model->link()->isQueued());
        QVERIFY(host.comeBack());
    }
    const int connections = host.connections;
    screen.model->galleryClosed();
    QVERIFY(!screen.model->hasClient());
    QVERIFY(!screen.model->camera()->isQrLocked());
    QCOMPARE(screen.camera->calls, (QStringList{"start", "stop", "start"}));
    if (!dropWhileAway)
        QTRY_COMPARE(host.log.count(QStringLiteral("closed")), 1);
    QTest::qWait(200);
    QCOMPARE(host.connections, connections);
}

void TestConnectScreenModel::cameraTroubleIsToldInPlainWords_data()
{
    QTest::addColumn<CameraStatus>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("running") << CameraStatus::running << "";
    QTest::newRow("no camera") << CameraStatus::noCamera << "No camera found";
    QTest::newRow("access refused")
        << CameraStatus::accessDenied << "Camera access is off — allow it in the system settings";
}

void TestConnectScreenModel::cameraTroubleIsToldInPlainWords()
{
    QFETCH(CameraStatus, status);
    MemoryPreferencesStore preferences;
    QvoThemeController theme(preferences);
    ConnectScreenModel::Services services;
    services.preferences = &preferences;
    services.camera = [status] { return std::make_unique<FakeCamera>(status); };
    ConnectScreenModel model(TransportKind::cable, theme, services);
    QSignalSpy changed(model.camera(), &ConnectCamera::messageChanged);
    model.appear();
    QTEST(model.camera()->message(), "message");
    QCOMPARE(changed.size(), 1);
}

QTEST_MAIN(TestConnectScreenModel)
#include "tst_connect_screen_model.moc"
