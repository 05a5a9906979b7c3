/*
 * Drives the host screen's model through its life, from construction through appear() to leave(),
 * and checks the texts, lists and signals its sections offer to the view. The network probe,
 * readiness probe, settings launcher and clipboard are replaced by lambdas that read or write
 * members of the test class, so a test changes the world by assigning a member. The host behind
 * the model is real: it listens on a loopback port, and one test connects to it with a WebSocket.
 * Starting is asynchronous, so tests wait for isRunning() or another visible result before they
 * read the port, PIN or QR text. The port and identity folder are fixed when makeModel() is
 * called, whereas the other members are read again on each call.
 */
#include "app/host/host_screen_model.h"
#include "support/model_rows.h"
#include "support/recording_devices.h"
#include "qvo_version.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWebSocket>


#include <algorithm>

using namespace qvo;
using qvo::test::column;
using namespace std::chrono_literals;

namespace {

NetworkEndpoint endpoint(const char *address, const char *interfaceName, NetworkKind kind)
{
    return NetworkEndpoint{.address = QString::fromLatin1(address),
                           .interfaceName = QString::fromLatin1(interfaceName),
                           .kind = kind};
}

TransportAvailability availabilityOf(QList<NetworkEndpoint> endpoints)
{
    return TransportAvailability::fromEndpoints(std::move(endpoints));
}

// A report in which both the overall level and its single item are blocked. The two are separate
// values, so a test that grants the permission has to raise both.
HostCapabilities blockedMac()
{
    HostCapabilities capabilities;
    capabilities.os = HostOsKind::macos;
    capabilities.keyboardMouseLevel = HostCapabilityLevel::Blocked;
    capabilities.items = {HostCapabilityItem{.id = ReadinessItemId::accessibility,
                                             .level = HostCapabilityLevel::Blocked,
                                             .actionUrl = "x-apple.systempreferences:settings"}};
    return capabilities;
}

// Hands the model whatever network the test sets.
struct FakeNetwork {
    // Returned by every probe until the test assigns another, so a change made while the model
    // runs is picked up by its next refresh.
    TransportAvailability next;
    // Lets a test wait until the model has really asked for the network.
    int probes = 0;

    TransportAvailability probe()
    {
        ++probes;
        return next;
    }
};

} // namespace

class TestHostScreenModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void showsWhatAControllerNeeds();
    void saysWhyEncryptedLinksAreOff();
    void newPinChangesPinAndQrTogether();
    void cellularOnlyStillGivesQrButNoManualAddress();
    void refreshShowsLostNetwork();
    void reportsStartFailure();
    void listsControllersWithBadgeAndLayout();
    void readinessPanelOpensSettingsWithoutShell();
    void refreshStopsWithTheScreen();
    void copiesThePairingLink();

private:
    // `initial` is what the model shows before its first own probe. Port 0 lets the system pick a
    // free one, which keeps tests from colliding; the real number is then read from
    // manager().port().
    std::unique_ptr<HostScreenModel> makeModel(TransportKind transport,
                                               TransportAvailability initial, quint16 port = 0);

    // The members below are captured through `this` by the model's services, so a model must not
    // outlive the test object. Each test keeps its model in a local variable.
    FakeNetwork m_network;
    HostCapabilities m_readiness;
    // One entry per launch attempt, program and argument joined by a space, including attempts
    // that are told they failed.
    QStringList m_launches;
    QStringList m_copied;
    // The answer every launch attempt gets. False makes the model believe that the program could
    // not be started.
    bool m_launchWorks = true;
    // When set, the host is asked for a TLS listener with its identity kept here.
    QString m_identityDirectory;
};

// Builds a model with every outside service replaced but does not start it; the test calls
// appear() itself, after setting up its spies or members.
std::unique_ptr<HostScreenModel> TestHostScreenModel::makeModel(TransportKind transport,
                                                                TransportAvailability initial,
                                                                quint16 port)
{
    HostScreenModel::Services services;
    services.manager.port = port;
    services.manager.discoveryPort = 0;
    services.manager.hostName = QStringLiteral("Studio Mac");
    // Loopback only, although the fake network reports other addresses. The address in the QR text
    // comes from the probe and not from the listening socket, so a test client has to connect to
    // 127.0.0.1.
    services.manager.server.bindAddress = QHostAddress::LocalHost;
    services.manager.deviceFactory = [] { return test::RecordingDeviceSet().set; };
    // Without a folder the TLS settings keep their defaults, and the tests then expect a QR text
    // with no tls part and controllers marked as not encrypted.
    if (!m_identityDirectory.isEmpty()) {
        services.manager.tlsPort = 0;
        services.manager.identityDirectory = m_identityDirectory;
    }
    services.probeNetwork = [this] { return m_network.probe(); };
    services.probeReadiness = [this] { return m_readiness; };
    services.launch = [this](const QString &program, const QString &argument) {
        m_launches << program + QLatin1Char(' ') + argument;
        return m_launchWorks;
    };
    services.copyText = [this](const QString &text) { m_copied << text; };
    // Short enough that several refreshes fit into the five seconds a QTRY check waits by default.
    services.networkRefresh = 100ms;
    return std::make_unique<HostScreenModel>(transport, std::move(initial), std::move(services));
}

// Qt Test calls this before every test function. All of them run on the same object, so without
// the reset a launch result or identity folder set by one test would leak into the next.
void TestHostScreenModel::init()
{
    m_network.next = availabilityOf({endpoint("192.168.1.20", "wlan0", NetworkKind::wifi)});
    m_network.probes = 0;
    m_readiness = HostCapabilities{};
    m_launches.clear();
    m_copied.clear();
    m_launchWorks = true;
    m_identityDirectory.clear();
}

// A host asked for encrypted links that cannot keep its identity (here its folder lies under a
// file) still serves plain controllers, and its card says why its codes carry no key.
void TestHostScreenModel::saysWhyEncryptedLinksAreOff()
{
    // A path below a regular file cannot be created whatever rights the user has, so the failure
    // is also certain when the tests run as root.
    QTemporaryFile blocker;
    QVERIFY(blocker.open());
    m_identityDirectory = blocker.fileName() + QStringLiteral("/identity");
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    QTRY_VERIFY(model->isRunning());
    QVERIFY(model->pairing()->tlsNote().startsWith(
        QStringLiteral("Encrypted links are off, so controllers connect unencrypted: ")));
    // With no usable identity the code must not promise an encrypted link, so the tls part is left
    // out altogether and not sent empty.
    QVERIFY(!model->pairing()->qrData().contains(QStringLiteral("&tls=")));

    // Declared before the second model so that it is destroyed after it; the folder then exists
    // for as long as that host runs. The first model is still running meanwhile, which works
    // because each got its own port and its own copy of the path.
    QTemporaryDir identity;
    m_identityDirectory = identity.path();
    auto usable = makeModel(TransportKind::lan, m_network.next);
    usable->appear();
    QTRY_VERIFY(usable->isRunning());
    QCOMPARE(usable->pairing()->tlsNote(), QString());
    QVERIFY(usable->pairing()->qrData().contains(QStringLiteral("&tls=")));
}

void TestHostScreenModel::showsWhatAControllerNeeds()
{
    auto model = makeModel(TransportKind::lan, m_network.next);
    // The hyphen in these Wi‑Fi texts is the non-breaking one, so an expected string typed with a
    // plain hyphen would not match.
    QCOMPARE(model->title(), QStringLiteral("Host · Wi‑Fi / LAN"));
    QVERIFY(!model->isRunning());
    // The picker's probe shows before the host's own.
    QCOMPARE(model->pairing()->preferredKindLabel(), QStringLiteral("Wi‑Fi / LAN"));
    model->appear();
    QTRY_VERIFY(model->isRunning());

    // Read only once the host runs, because the port it was asked for is 0.
    const QString port = QString::number(model->manager().port());
    QCOMPARE(model->pairing()->listeningText(), QStringLiteral("Listening :") + port);
    QCOMPARE(model->pairing()->networkText(), QStringLiteral("Network online"));
    QCOMPARE(model->pairing()->preferredKindLabel(), QStringLiteral("Wi‑Fi / LAN"));
    // The whole text is compared, so the order of its parts and the encoding count as well: the
    // space in "Studio Mac" has to appear as a plus sign.
    QCOMPARE(model->pairing()->qrData(), QStringLiteral("qvo://pair?v=2&ip=192.168.1.20&port=") + port +
                                  QStringLiteral("&pin=") + model->pairing()->pin() +
                                  QStringLiteral("&name=Studio+Mac&t=") +
                                  model->manager().pairingToken());
    QCOMPARE(model->pairing()->hint(), QStringLiteral("Scan this QR from the controller app on the same network."));
    QCOMPARE(model->controllers()->heading(), QStringLiteral("Connected controllers (0)"));

    QCOMPARE(model->manual()->buttonText(), QStringLiteral("Can't scan? Show manual details"));
    model->manual()->toggle();
    QCOMPARE(model->manual()->buttonText(), QStringLiteral("Hide manual connection details"));
    QCOMPARE(column(*model->manual()->endpoints(), "manualEntry"),
             QStringList{QStringLiteral("192.168.1.20 : ") + port + QStringLiteral("\nWi‑Fi / LAN · wlan0")});
}

void TestHostScreenModel::newPinChangesPinAndQrTogether()
{
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    QTRY_VERIFY(model->isRunning());
    const QString pin = model->pairing()->pin();
    const QString token = model->manager().pairingToken();
    const QString qr = model->pairing()->qrData();
    // The spies are attached after the start, so they record only what regenerating the PIN
    // causes. The test runs no event loop from here on, which keeps the refresh timer from adding
    // signals of its own.
    QSignalSpy pinChanges(model->pairing(), &HostPairingSection::pinChanged);
    QSignalSpy qrChanges(model->pairing(), &HostPairingSection::qrDataChanged);
    QSignalSpy headingChanges(model->controllers(), &HostControllerListSection::headingChanged);
    QSignalSpy networkChanges(model->pairing(), &HostPairingSection::networkOnlineChanged);

    // The PIN is random: a few draws make a repeat practically impossible.
    for (int i = 0; i < 5 && model->pairing()->pin() == pin; ++i)
        model->regeneratePin();
    QVERIFY(model->pairing()->pin() != pin);
    QVERIFY(!pinChanges.isEmpty());
    // The QR text contains the PIN, so the two have to be announced equally often; otherwise a
    // view could show a code that belongs to another PIN.
    QCOMPARE(qrChanges.size(), pinChanges.size());
    // Only what shows the PIN is told to repaint.
    QCOMPARE(headingChanges.size(), 0);
    QCOMPARE(networkChanges.size(), 0);
    // The one-time token is renewed with the PIN, so no code shown before pairs any more.
    QCOMPARE(model->pairing()->qrData(), QString(qr)
                                  .replace(QStringLiteral("pin=") + pin, QStringLiteral("pin=") + model->pairing()->pin())
                                  .replace(QStringLiteral("t=") + token,
                                           QStringLiteral("t=") + model->manager().pairingToken()));
}

// A cellular address is still put into the QR text, but it does not count as being online and is
// not offered for typing in by hand.
void TestHostScreenModel::cellularOnlyStillGivesQrButNoManualAddress()
{
    m_network.next = availabilityOf({endpoint("10.64.1.7", "rmnet_data0", NetworkKind::cellular)});
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    QTRY_VERIFY(model->isRunning());
    QVERIFY(model->pairing()->qrData().contains(QLatin1String("ip=10.64.1.7&")));
    QCOMPARE(model->pairing()->preferredKindLabel(), QStringLiteral("Cellular"));
    QCOMPARE(model->pairing()->networkText(), QStringLiteral("No network"));
    QCOMPARE(model->manual()->endpoints()->rowCount(), 0);
}

void TestHostScreenModel::refreshShowsLostNetwork()
{
    auto model = makeModel(TransportKind::cable,
                           availabilityOf({endpoint("192.168.42.129", "en7", NetworkKind::usb)}));
    // Set again for the model's own probes. init() left a Wi‑Fi network there, which the first
    // probe would otherwise put in place of the USB one passed as initial.
    m_network.next = availabilityOf({endpoint("192.168.42.129", "en7", NetworkKind::usb)});
    model->appear();
    QTRY_VERIFY(!model->pairing()->qrData().isEmpty());
    QCOMPARE(model->pairing()->hint(), QStringLiteral("Enable USB tethering on the phone, then scan this QR "
                                           "from the controller app."));

    m_network.next = availabilityOf({});
    // Nothing is called on the model here: its timer has to notice the change. The QR text must
    // become empty, because a code with the lost address would lead controllers nowhere.
    QTRY_COMPARE(model->pairing()->qrData(), QString());
    QCOMPARE(model->pairing()->networkText(), QStringLiteral("No network"));
    QCOMPARE(model->pairing()->preferredKindLabel(), QString());
    QVERIFY(model->isRunning()); // the host itself keeps running
}

void TestHostScreenModel::reportsStartFailure()
{
    // Holds a port on the same loopback address the host binds to, so that the host's start is
    // bound to fail. The system picks the number, and makeModel() is then given exactly that one.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    auto model = makeModel(TransportKind::lan, m_network.next, taken.serverPort());
    model->appear();
    QTRY_VERIFY(!model->errorText().isEmpty());
    QVERIFY(model->errorText().startsWith(QLatin1String("Could not start host: ")));
    QVERIFY(!model->isRunning());

    // Once the port is free again, trying again starts the host.
    taken.close();
    // Uses the same model and the same port as the failed start. Success must also clear the old
    // error text, or the screen would show an error beside a running host.
    model->retryStart();
    QTRY_VERIFY(model->isRunning());
    QCOMPARE(model->errorText(), QString());
}

void TestHostScreenModel::listsControllersWithBadgeAndLayout()
{
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    QTRY_VERIFY(model->isRunning());

    QWebSocket socket;
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/qvo").arg(model->manager().port())));
    // The connection has to be open before the hello is sent. This wait also runs the event loop
    // that lets the host, in the same thread, accept it.
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    // The hello carries the PIN currently shown, which is why it is read from the model and not
    // written out here.
    socket.sendTextMessage(HelloMessage{.deviceId = "d",
                                        .deviceName = "Pixel 8",
                                        .platform = "android",
                                        .appVersion = kAppVersion,
                                        .pin = model->pairing()->pin(),
                                        .capabilities = {}}
                               .toMessage(0)
                               .encode());
    // A reference into the model, valid only while `model` lives. The row appears after the hello
    // has been handled, hence the wait.
    const HostControllerListModel &controllers = *model->controllers()->controllers();
    QTRY_COMPARE(controllers.rowCount(), 1);
    QCOMPARE(model->controllers()->heading(), QStringLiteral("Connected controllers (1)"));
    QCOMPARE(column(controllers, "slotNumber"), QStringList{"1"});
    QCOMPARE(column(controllers, "deviceName"), QStringList{"Pixel 8"});
    QCOMPARE(column(controllers, "subtitle"), QStringList{"android · not encrypted"});

    // A reported layout changes that row in place: its delegate stays.
    QSignalSpy inserted(&controllers, &QAbstractItemModel::rowsInserted);
    QSignalSpy changedRows(&controllers, &QAbstractItemModel::dataChanged);
    socket.sendTextMessage(LayoutInfoMessage{"Racing", "racing"}.toMessage(1).encode());
    // The layout name goes between platform and encryption state. Before a layout is reported that
    // part is missing, separator included, as the check above shows.
    QTRY_COMPARE(column(controllers, "subtitle"), QStringList{"android · Racing · not encrypted"});
    QCOMPARE(column(controllers, "layoutName"), QStringList{"Racing"});
    QCOMPARE(inserted.size(), 0);
    // Several roles of the row change at once, the subtitle and the layout name among them, yet
    // the view must be told only once.
    QCOMPARE(changedRows.size(), 1);
}

void TestHostScreenModel::readinessPanelOpensSettingsWithoutShell()
{
    m_readiness = blockedMac();
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    // Checked without waiting, so appear() has to have asked for the readiness before it returns.
    // That is also why m_readiness is set beforehand.
    QVERIFY(model->readiness()->isProbed());
    QCOMPARE(model->readiness()->chip(), QStringLiteral("Setup required"));
    QCOMPARE(column(*model->readiness()->items(), "title"), QStringList{"Accessibility"});
    QCOMPARE(column(*model->readiness()->items(), "level"), QStringList{"Blocked"});
    QCOMPARE(column(*model->readiness()->items(), "showAction"), QStringList{"true"});

    model->readiness()->openSettings(0);
    // One entry means that a launch that works ends the search and no second program is tried.
    QCOMPARE(m_launches, QStringList{QStringLiteral("open x-apple.systempreferences:settings")});
    m_launchWorks = false;
    model->readiness()->openSettings(0);
    // When launching fails, the next program is tried with the same URL. mid(1) skips the entry
    // from the successful launch above, leaving "open" followed by "xdg-open".
    QCOMPARE(m_launches.mid(1), (QStringList{QStringLiteral("open x-apple.systempreferences:settings"),
                                             QStringLiteral("xdg-open x-apple.systempreferences:settings")}));

    // Granted in the meantime: the refresh action asks again.
    m_readiness.keyboardMouseLevel = HostCapabilityLevel::Ready;
    m_readiness.items.first().level = HostCapabilityLevel::Ready;
    // The readiness is read again because of this call, and the new chip is expected as soon as it
    // returns.
    model->refresh();
    QCOMPARE(model->readiness()->chip(), QStringLiteral("Input ready"));
    QCOMPARE(column(*model->readiness()->items(), "showAction"), QStringList{"false"});
}

void TestHostScreenModel::refreshStopsWithTheScreen()
{
    auto model = makeModel(TransportKind::lan, m_network.next);
    model->appear();
    // Waits for a probe so that the refresh has demonstrably been at work before leave() is
    // called.
    QTRY_VERIFY(m_network.probes >= 1);
    model->leave();
    // The refresh timer stopped with the screen.
    const QList<QTimer *> timers = model->findChildren<QTimer *>();
    // An empty list would make the next check true without testing anything.
    QVERIFY(!timers.isEmpty());
    // The search covers the whole object tree below the model, so any timer added there later must
    // also stop on leave().
    QVERIFY(std::none_of(timers.begin(), timers.end(), [](QTimer *t) { return t->isActive(); }));
}

void TestHostScreenModel::copiesThePairingLink()
{
    auto model = makeModel(TransportKind::lan, m_network.next);
    // Attached before the first copy attempt, so the single message counted at the end also proves
    // that the attempt without a link stayed silent.
    QSignalSpy messages(model.get(), &HostScreenModel::message);
    model->manual()->copyPairingLink(); // not running yet: no link, nothing copied
    QVERIFY(m_copied.isEmpty());
    model->appear();
    QTRY_VERIFY(!model->pairing()->qrData().isEmpty());
    model->manual()->copyPairingLink();
    // Exactly one entry, equal to the QR text: copying and scanning give a controller the same
    // link.
    QCOMPARE(m_copied, QStringList{model->pairing()->qrData()});
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Pairing link copied"));
}

// These tests need an event loop for sockets and timers but no display, so they run under a core
// application and work on machines without a screen.
QTEST_GUILESS_MAIN(TestHostScreenModel)
#include "tst_host_screen_model.moc"
