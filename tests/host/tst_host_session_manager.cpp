#include "host/host_session_manager.h"
#include "network/controller_client.h"
#include "support/loopback_controller.h"
#include "support/recording_devices.h"
#include "support/run_task.h"
#include "support/silent_controller.h"
#include "qvo_version.h"

#include <QCryptographicHash>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <vector>

using namespace qvo;
using namespace std::chrono_literals;
using test::LoopbackController;

namespace {

// PIN limits that one loopback address trips host-wide, after `wrongPins` within a second.
PinLimits hostWideLimits(int wrongPins)
{
    return PinLimits{.freeFailuresPerAddress = 1000,
                     .firstBackoff = 100ms,
                     .maxBackoff = 400ms,
                     .maxFailuresPerWindow = wrongPins,
                     .hostWindow = 1000ms};
}

InputEvent key(const QString &code, ButtonState state)
{
    return InputEvent::button(code, state, InputTarget::keyboard);
}

// The host's own PIN with its last digit changed.
QString wrongPin(const QString &pin)
{
    QString wrong = pin;
    wrong[5] = QLatin1Char(pin[5] == QLatin1Char('0') ? '1' : '0');
    return wrong;
}

// A UDP port that nothing on 127.0.0.1 holds right now.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

// The host's answer to a discovery request sent to 127.0.0.1, or nothing within a second.
QByteArray discover(quint16 discoveryPort)
{
    QUdpSocket controller;
    if (!controller.bind(QHostAddress::LocalHost, 0))
        return {};
    controller.writeDatagram("QVO_DISCOVER_V1", QHostAddress::LocalHost, discoveryPort);
    if (!QTest::qWaitFor([&] { return controller.hasPendingDatagrams(); }, 1000))
        return {};
    return controller.receiveDatagram().data();
}

} // namespace

// The session manager behind a real server on 127.0.0.1, driven by real WebSocket controllers.
// The host's system keyboard and mouse record what would reach the system; the clock of the PIN
// limits is a number the test moves.
class TstHostSessionManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void givesTheLowestFreeSlot();
    void answersEachHello_data();
    void answersEachHello();
    void refusesAnOverlongDeviceId();
    void newPinKeepsConnectedControllers();
    void slotReuseDrivesTheSameDevices();
    void listsControllersWithTheirLayouts();
    void restartsOnTheSamePortWithTheSamePin();
    void failsToStartOnATakenPort();
    void stopEndsInTimeAndWelcomesNobodyMeanwhile();
    void failedStartLeavesNothingAccepting();

    void wrongPinsMakeTheAddressWait();
    void defaultPinLimits();
    void tellsWhenSomeoneGuessesThePin();
    void tokenGetsInWhilePinsAreLockedOut();
    void resumeSecretGetsBackInDuringAPinFlood();
    void tokenIsRenewedWhenUsedExpiredOrThePinChanges();
    void pinnedTlsLink();

    void releasesWhatTheControllerHeld_data();
    void releasesWhatTheControllerHeld();
    void keyHeldByTwoControllersOutlivesOneDrop();
    void inputStillInFlightWhenTheLinkEndsIsNotLeftHeld();
    void eachBatchIsFlushedOnceAfterItsEvents();

private:

    // Starts a manager on 127.0.0.1 and any free ports; gives the bound port.
    quint16 startHost(std::optional<PinLimits> limits = std::nullopt, quint16 discoveryPort = 0);
    HostSessionManager &host() { return *m_manager; }
    QList<int> slotsListed() const;
    // A new controller's hello with `pin`; the controller stays connected until the test ends.
    QString join(const QString &pin, const QString &token = QString());
    const test::RecordingKeyboard &keyboard() const { return *m_devices.keyboard; }
    const test::RecordingMouse &mouse() const { return *m_devices.mouse; }
    HostSessionManager::DeviceFactory deviceFactory()
    {
        return [this] {
            ++m_devicesMade;
            return m_devices.set;
        };
    }

    std::unique_ptr<HostSessionManager> m_manager;
    std::vector<std::unique_ptr<LoopbackController>> m_controllers;
    test::RecordingDeviceSet m_devices;
    int m_devicesMade = 0;
    qint64 m_nowMs = 0;
};

void TstHostSessionManager::init()
{
    m_devices = {};
    m_devicesMade = 0;
    m_nowMs = 1'000'000;
}

void TstHostSessionManager::cleanup()
{
    m_controllers.clear();
    if (m_manager && m_manager->isRunning())
        test::run(m_manager->stop());
    m_manager.reset();
}

quint16 TstHostSessionManager::startHost(std::optional<PinLimits> limits, quint16 discoveryPort)
{
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = discoveryPort;
    options.server.bindAddress = QHostAddress::LocalHost;
    if (limits)
        options.pinLimits = *limits;
    options.deviceFactory = deviceFactory();
    options.clock = [this] { return m_nowMs; };
    options.hostName = QStringLiteral("Studio");
    m_manager = std::make_unique<HostSessionManager>(options);
    test::run(m_manager->start());
    return m_manager->port();
}

QString TstHostSessionManager::join(const QString &pin, const QString &token)
{
    m_controllers.push_back(std::make_unique<LoopbackController>(m_manager->port()));
    return m_controllers.back()->join(pin, QStringLiteral("Pixel 8"), token);
}

QList<int> TstHostSessionManager::slotsListed() const
{
    QList<int> slots;
    for (const ConnectedControllerInfo &info : m_manager->connectedControllers())
        slots.append(info.slot);
    return slots;
}

void TstHostSessionManager::givesTheLowestFreeSlot()
{
    const quint16 port = startHost();
    const QString pin = host().pin();
    // All with one device id: a device may hold several slots through several sockets.
    LoopbackController a(port), b(port), c(port), d(port), e(port), f(port);
    QCOMPARE(a.join(pin), "welcome slot 0");
    QCOMPARE(b.join(pin), "welcome slot 1");
    QCOMPARE(c.join(pin), "welcome slot 2");

    b.socket.close();
    QTRY_COMPARE(slotsListed(), QList<int>({0, 2}));
    QCOMPARE(d.join(pin), "welcome slot 1");
    QCOMPARE(e.join(pin), "welcome slot 3");

    // Slot 1 again, now with every other slot taken.
    d.socket.close();
    QTRY_COMPARE(slotsListed(), QList<int>({0, 2, 3}));
    QCOMPARE(f.join(pin), "welcome slot 1");
    QCOMPARE(slotsListed(), QList<int>({0, 2, 3, 1}));
}

void TstHostSessionManager::answersEachHello_data()
{
    QTest::addColumn<int>("alreadyJoined");
    QTest::addColumn<QString>("pinSent"); // {pin}: the host's PIN, {wrong}: another one
    QTest::addColumn<QString>("answer");

    QTest::newRow("right PIN, a slot free") << 3 << "{pin}"
                                            << "welcome slot 3";
    QTest::newRow("right PIN, all slots taken") << 4 << "{pin}"
                                                << "reject slots_full";
    QTest::newRow("wrong PIN, all slots taken") << 4 << "{wrong}"
                                                << "reject bad_pin";
    QTest::newRow("wrong PIN") << 0 << "{wrong}"
                               << "reject bad_pin";
    QTest::newRow("leading space") << 0 << " {pin}"
                                   << "reject bad_pin";
    QTest::newRow("trailing space") << 0 << "{pin} "
                                    << "reject bad_pin";
    QTest::newRow("empty") << 0 << ""
                           << "reject bad_pin";
}

void TstHostSessionManager::answersEachHello()
{
    QFETCH(int, alreadyJoined);
    QFETCH(QString, pinSent);
    QFETCH(QString, answer);
    const quint16 port = startHost();
    const QString pin = host().pin();
    for (int i = 0; i < alreadyJoined; ++i)
        QCOMPARE(join(pin), QStringLiteral("welcome slot %1").arg(i));

    LoopbackController controller(port);
    pinSent.replace(QLatin1String("{pin}"), pin).replace(QLatin1String("{wrong}"), wrongPin(pin));
    QCOMPARE(controller.join(pinSent), answer);
    if (answer.startsWith(QLatin1String("reject")))
        QVERIFY(controller.waitForClose());
    QCOMPARE(slotsListed().size(), alreadyJoined + (answer.startsWith("welcome") ? 1 : 0));
}

void TstHostSessionManager::refusesAnOverlongDeviceId()
{
    const quint16 port = startHost();
    LoopbackController longest(port), tooLong(port);
    // The loopback controller's device id is "device-" and its name.
    QCOMPARE(longest.join(host().pin(), QString(128 - 7, u'n')), "welcome slot 0");
    QCOMPARE(tooLong.join(host().pin(), QString(129 - 7, u'n')), "reject bad_device_id");
    QVERIFY(tooLong.waitForClose());
    QCOMPARE(slotsListed(), QList<int>({0}));
}

void TstHostSessionManager::newPinKeepsConnectedControllers()
{
    const quint16 port = startHost();
    const QString oldPin = host().pin();
    LoopbackController kept(port), late(port), next(port);
    QCOMPARE(kept.join(oldPin), "welcome slot 0");

    QSignalSpy changed(&host(), &HostSessionManager::changed);
    host().regeneratePin();
    QCOMPARE(changed.size(), 1);
    QVERIFY(host().pin() != oldPin);
    QVERIFY(host().pin().contains(QRegularExpression(QStringLiteral("^[0-9]{6}$"))));

    // The controller already in keeps its slot and its input still reaches its devices.
    kept.sendInput({key(QStringLiteral("KEY_W"), ButtonState::down)});
    QTRY_COMPARE(keyboard().calls(), QStringList{"keyDown KEY_W"});
    QCOMPARE(kept.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(slotsListed(), QList<int>{0});

    QCOMPARE(late.join(oldPin), "reject bad_pin");
    QCOMPARE(next.join(host().pin(), QStringLiteral("Tab S9")), "welcome slot 1");

    // The operator drops those who joined under the old PIN: only they go, letting go of what
    // they held, and their resume secrets go with them.
    QCOMPARE(host().controllersFromEarlierPins(), 1);
    QCOMPARE(host().disconnectControllersFromEarlierPins(), 1);
    QVERIFY(kept.waitForClose());
    QTRY_COMPARE(keyboard().calls(), (QStringList{"keyDown KEY_W", "keyUp KEY_W"}));
    QTRY_COMPARE(slotsListed(), QList<int>{1});
    QCOMPARE(host().controllersFromEarlierPins(), 0);
    QVERIFY(next.roundTrip());
    LoopbackController kicked(port);
    QCOMPARE(kicked.join(oldPin, QStringLiteral("Pixel 8"), {}, kept.resume), "reject bad_pin");

    // One that comes back with its secret still counts as joined under its first PIN.
    host().regeneratePin();
    QCOMPARE(host().controllersFromEarlierPins(), 1);
    next.socket.abort();
    QTRY_COMPARE(host().controllersFromEarlierPins(), 0);
    LoopbackController back(port);
    QCOMPARE(back.join(oldPin, QStringLiteral("Tab S9"), {}, next.resume), "welcome slot 1");
    QCOMPARE(host().controllersFromEarlierPins(), 1);
}

void TstHostSessionManager::slotReuseDrivesTheSameDevices()
{
    const quint16 port = startHost();
    const QString pin = host().pin();
    LoopbackController a(port), b(port), leaving(port), arriving(port);
    QCOMPARE(a.join(pin), "welcome slot 0");
    QCOMPARE(b.join(pin), "welcome slot 1");
    QCOMPARE(leaving.join(pin), "welcome slot 2");

    leaving.sendInput(
        {InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, 1.0)});
    QTRY_COMPARE(keyboard().calls(), QStringList{"keyDown KEY_D"});
    leaving.socket.abort();
    QTRY_COMPARE(slotsListed(), QList<int>({0, 1}));

    QCOMPARE(arriving.join(pin), "welcome slot 2");
    // The stick key was let go when the first controller left, and the gamepad knows it: the
    // newcomer's push presses it again on the same keyboard.
    arriving.sendInput(
        {InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, 1.0)});
    QTRY_COMPARE(keyboard().calls(),
                 QStringList({"keyDown KEY_D", "keyUp KEY_D", "keyDown KEY_D"}));
    // One keyboard and one mouse for the whole host, whichever slots come and go.
    QCOMPARE(m_devicesMade, 1);
}

void TstHostSessionManager::listsControllersWithTheirLayouts()
{
    const quint16 port = startHost();
    const QString pin = host().pin();
    LoopbackController phone(port), tablet(port);
    QCOMPARE(phone.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    QCOMPARE(tablet.join(pin, QStringLiteral("Tab S9")), "welcome slot 1");
    QCOMPARE(host().connectedControllers(),
             QList<ConnectedControllerInfo>({{phone.sessionId, QStringLiteral("Pixel 8"),
                                              QStringLiteral("android"), 0, QString()},
                                             {tablet.sessionId, QStringLiteral("Tab S9"),
                                              QStringLiteral("android"), 1, QString()}}));

    QSignalSpy changed(&host(), &HostSessionManager::changed);
    QSignalSpy reported(&host(), &HostSessionManager::layoutReported);
    tablet.reportLayout(QStringLiteral("Racing"), QStringLiteral("preset"));
    QTRY_COMPARE(reported.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reported[0][0].value<ConnectedControllerInfo>().layoutName, QStringLiteral("Racing"));
    QCOMPARE(host().connectedControllers().at(0).layoutName, QString());
    QCOMPARE(host().connectedControllers().at(1).layoutName, QStringLiteral("Racing"));

    tablet.reportLayout(QStringLiteral("Media remote"), QStringLiteral("custom"));
    phone.reportLayout(QStringLiteral("Game controller"));
    QTRY_COMPARE(reported.size(), 3);
    QCOMPARE(host().connectedControllers().at(0).layoutName, QStringLiteral("Game controller"));
    QCOMPARE(host().connectedControllers().at(1).layoutName, QStringLiteral("Media remote"));

    // Welcome order stays, whoever leaves. The phone's slot waits for the phone to come back.
    phone.socket.close();
    QTRY_COMPARE(slotsListed(), QList<int>{1});
    LoopbackController laptop(port);
    QCOMPARE(laptop.join(pin, QStringLiteral("ThinkPad")), "welcome slot 2");
    QCOMPARE(slotsListed(), QList<int>({1, 2}));
    QCOMPARE(host().connectedControllers().at(1).layoutName, QString());
}

void TstHostSessionManager::restartsOnTheSamePortWithTheSamePin()
{
    const quint16 discoveryPort = freeUdpPort();
    const quint16 port = startHost(std::nullopt, discoveryPort);
    const QString pin = host().pin();
    const QByteArray announced =
        "QVO_HOST_V1:{\"name\":\"Studio\",\"port\":" + QByteArray::number(port) + "}";
    QCOMPARE(discover(discoveryPort), announced);
    LoopbackController before(port);
    QCOMPARE(before.join(pin), "welcome slot 0");

    QSignalSpy changed(&host(), &HostSessionManager::changed);
    test::run(host().stop());
    QVERIFY(!host().isRunning());
    QVERIFY(!changed.isEmpty());
    QVERIFY(host().connectedControllers().isEmpty());
    QVERIFY(before.waitForClose());
    LoopbackController whileStopped(port);
    QCOMPARE(whileStopped.join(pin), "no connection");
    QCOMPARE(discover(discoveryPort), QByteArray());

    test::run(host().start());
    QVERIFY(host().isRunning());
    QCOMPARE(host().port(), port);
    QCOMPARE(host().pin(), pin);
    QCOMPARE(discover(discoveryPort), announced);
    LoopbackController after(port);
    QCOMPARE(after.join(pin), "welcome slot 0");
}

void TstHostSessionManager::failsToStartOnATakenPort()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    HostSessionManager::Options options;
    options.port = taken.serverPort();
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = deviceFactory();
    m_manager = std::make_unique<HostSessionManager>(options);
    QSignalSpy changed(m_manager.get(), &HostSessionManager::changed);
    QCOMPARE(test::errorText(m_manager->start()),
             QStringLiteral("TCP port %1 is in use").arg(options.port));
    QVERIFY(!m_manager->isRunning());
    QVERIFY(changed.isEmpty());

    taken.close();
    test::run(m_manager->start());
    QVERIFY(m_manager->isRunning());
    LoopbackController controller(options.port);
    QCOMPARE(controller.join(m_manager->pin()), "welcome slot 0");
}

// A controller that has left the network with the host's answers piled up unread: the stop
// waits for it at most its close grace, and a hello arriving meanwhile is not welcomed.
void TstHostSessionManager::stopEndsInTimeAndWelcomesNobodyMeanwhile()
{
    const quint16 port = startHost();
    test::SilentController gone;
    QVERIFY(gone.join(port, host().pin()));
    QTRY_COMPARE(slotsListed(), QList<int>{0});
    gone.floodWithPings(120000);
    QTRY_VERIFY_WITH_TIMEOUT(gone.socket.bytesToWrite() == 0, 20000);
    LoopbackController late(port);
    late.socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/qvo").arg(port)));
    QTRY_COMPARE(late.socket.state(), QAbstractSocket::ConnectedState);

    QCoro::Task<> stopping = host().stop();
    late.send(HelloMessage{.deviceId = QStringLiteral("late"),
                           .deviceName = QStringLiteral("Late"),
                           .platform = QStringLiteral("android"),
                           .appVersion = kAppVersion,
                           .pin = host().pin(),
                           .capabilities = {}}
                  .toMessage(0));
    QVERIFY(QTest::qWaitFor([&] { return stopping.isReady(); }, 5000));
    QVERIFY(late.waitForClose());
    QVERIFY(late.received.isEmpty());
    QVERIFY(!host().isRunning());
    QVERIFY(host().connectedControllers().isEmpty());
}

// The server binds before the discovery responder; when the responder's port is taken, the
// server must not stay behind, welcoming controllers of a host that says it did not start.
void TstHostSessionManager::failedStartLeavesNothingAccepting()
{
    QUdpSocket taken;
    QVERIFY(taken.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    HostSessionManager::Options options;
    options.port = port;
    options.discoveryPort = taken.localPort();
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = deviceFactory();
    m_manager = std::make_unique<HostSessionManager>(options);

    QCOMPARE(test::errorText(m_manager->start()),
             QStringLiteral("UDP port %1 is in use").arg(taken.localPort()));
    QVERIFY(!m_manager->isRunning());
    LoopbackController refused(port);
    QCOMPARE(refused.join(m_manager->pin()), "no connection");

    taken.close();
    test::run(m_manager->start());
    LoopbackController welcomed(port);
    QCOMPARE(welcomed.join(m_manager->pin()), "welcome slot 0");
}

void TstHostSessionManager::wrongPinsMakeTheAddressWait()
{
    const PinLimits limits{.freeFailuresPerAddress = 3,
                           .firstBackoff = 100ms,
                           .maxBackoff = 400ms,
                           .maxFailuresPerWindow = 100,
                           .hostWindow = 1000ms};
    startHost(limits);
    const QString pin = host().pin();
    const QString wrong = wrongPin(pin);

    for (int i = 0; i < 3; ++i)
        QCOMPARE(join(wrong), "reject bad_pin");
    // Inside the wait even the right PIN is refused, for the wait, and waiting hellos do not
    // lengthen it.
    QCOMPARE(join(pin), "reject too_many_tries");
    m_nowMs += 99;
    QCOMPARE(join(pin), "reject too_many_tries");
    m_nowMs += 1;
    QCOMPARE(join(pin), "welcome slot 0");

    // The right PIN wiped the address's record: one wrong PIN is free again.
    QCOMPARE(join(wrong), "reject bad_pin");
    QCOMPARE(join(pin), "welcome slot 1");
}

void TstHostSessionManager::defaultPinLimits()
{
    startHost();
    const QString pin = host().pin();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(join(wrongPin(pin)), "reject bad_pin");
    m_nowMs += 1999;
    QCOMPARE(join(pin), "reject too_many_tries");
    m_nowMs += 1;
    QCOMPARE(join(pin), "welcome slot 0");
}

void TstHostSessionManager::tellsWhenSomeoneGuessesThePin()
{
    startHost(hostWideLimits(3));
    QSignalSpy guessing(&host(), &HostSessionManager::pinGuessing);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(join(wrongPin(host().pin())), "reject bad_pin");
    for (int i = 0; i < 2; ++i)
        QCOMPARE(join(wrongPin(host().pin())), "reject too_many_tries");

    QCOMPARE(guessing.size(), 1);
    QCOMPARE(guessing[0][0].value<PinGuessingReport>(),
             (PinGuessingReport{.wrong = 3, .addresses = {"127.0.0.1"}}));
}

// Someone floods wrong PINs until the host refuses every PIN: whoever holds the QR code still
// gets in with its one-time token, once; PIN hellos stay refused, and a plain PIN client is
// welcomed again once the flood is over.
void TstHostSessionManager::tokenGetsInWhilePinsAreLockedOut()
{
    startHost(hostWideLimits(10));
    const QString pin = host().pin();
    for (int i = 0; i < 10; ++i)
        QCOMPARE(join(wrongPin(pin)), "reject bad_pin");
    QCOMPARE(join(pin), "reject too_many_tries");

    const QString token = host().pairingToken();
    QCOMPARE(join(QString(), token), "welcome slot 0");
    QCOMPARE(join(pin), "reject too_many_tries");
    // Replayed: spent, and a token hello never falls to the PIN limits.
    QCOMPARE(join(QString(), token), "reject bad_token");
    QVERIFY(host().pairingToken() != token);
    // A spent token with the code's PIN is a PIN hello, judged by the PIN limits.
    QCOMPARE(join(pin, token), "reject too_many_tries");

    m_nowMs += 1000;
    QCOMPARE(join(pin), "welcome slot 1");
    QCOMPARE(join(pin, token), "welcome slot 2");
}

// A player who drops while someone floods wrong PINs comes back with the secret of the last
// welcome, without the PIN; never with another device's, an old one, or one a day old.
void TstHostSessionManager::resumeSecretGetsBackInDuringAPinFlood()
{
    startHost(hostWideLimits(10));
    const quint16 port = host().port();
    const QString pin = host().pin();
    LoopbackController player(port);
    QCOMPARE(player.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    const QString first = player.resume;
    QCOMPARE(first.size(), 22);
    player.socket.abort();
    QTRY_VERIFY(slotsListed().isEmpty());
    for (int i = 0; i < 10; ++i)
        QCOMPARE(join(wrongPin(pin)), "reject bad_pin");
    QCOMPARE(join(pin), "reject too_many_tries");

    LoopbackController other(port), back(port);
    QCOMPARE(other.join(pin, QStringLiteral("Tab S9"), {}, first), "reject too_many_tries");
    QCOMPARE(back.join(wrongPin(pin), QStringLiteral("Pixel 8"), {}, first), "welcome slot 0");
    const QString second = back.resume;
    QVERIFY(second.size() == 22 && second != first);
    back.socket.abort();
    QTRY_VERIFY(slotsListed().isEmpty());
    LoopbackController replay(port), later(port), dayLate(port);
    QCOMPARE(replay.join(pin, QStringLiteral("Pixel 8"), {}, first), "reject too_many_tries");

    m_nowMs += std::chrono::milliseconds(std::chrono::hours(24)).count() - 1;
    QCOMPARE(later.join(wrongPin(pin), QStringLiteral("Pixel 8"), {}, second), "welcome slot 0");
    later.socket.abort();
    QTRY_VERIFY(slotsListed().isEmpty());
    m_nowMs += std::chrono::milliseconds(std::chrono::hours(24)).count();
    QCOMPARE(dayLate.join(wrongPin(pin), QStringLiteral("Pixel 8"), {}, later.resume), "reject bad_pin");
}

void TstHostSessionManager::tokenIsRenewedWhenUsedExpiredOrThePinChanges()
{
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = deviceFactory();
    options.clock = [this] { return m_nowMs; };
    options.tokenLifetime = 500ms;
    m_manager = std::make_unique<HostSessionManager>(options);
    test::run(m_manager->start());
    QSignalSpy pairing(&host(), &HostSessionManager::pairingChanged);

    // Expired on the host's clock: refused, and replaced.
    const QString stale = host().pairingToken();
    m_nowMs += 500;
    QCOMPARE(join(QString(), stale), "reject bad_token");
    QVERIFY(host().pairingToken() != stale);
    QVERIFY(!pairing.isEmpty());

    // The codes on show are redrawn when the token runs out, with nobody asking.
    const QString shown = host().pairingToken();
    QVERIFY(pairing.wait(2000));
    QVERIFY(host().pairingToken() != shown);
    QVERIFY(host().pairingExtras().token == host().pairingToken());

    const QString beforePin = host().pairingToken();
    host().regeneratePin();
    QVERIFY(host().pairingToken() != beforePin);
    QCOMPARE(join(QString(), beforePin), "reject bad_token");
}

// A Qt controller with the QR code's TLS port and key pin is welcomed over TLS and listed as
// encrypted; one whose pin differs stops before its hello (the token it carried is not spent);
// a plain PIN client still gets in as before; and OpenSSL's own client sees the key the QR
// code carries.
void TstHostSessionManager::pinnedTlsLink()
{
    QTemporaryDir identity;
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = deviceFactory();
    options.clock = [this] { return m_nowMs; };
    options.tlsPort = 0;
    options.identityDirectory = identity.path();
    m_manager = std::make_unique<HostSessionManager>(options);
    test::run(m_manager->start());
    const PairingExtras extras = host().pairingExtras();
    QVERIFY(extras.tlsPort > 0);
    QVERIFY(extras.tlsPort != host().port());
    QCOMPARE(extras.keyPin.size(), 32);

    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"s_client", "-connect", QStringLiteral("127.0.0.1:%1").arg(extras.tlsPort)});
    openssl.closeWriteChannel();
    QSignalSpy finished(&openssl, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    const QByteArray shown = openssl.readAllStandardOutput();
    const qsizetype begin = shown.indexOf("-----BEGIN CERTIFICATE-----");
    QVERIFY2(begin >= 0, shown.constData());
    const QSslCertificate seen(shown.mid(begin), QSsl::Pem);
    QCOMPARE(QCryptographicHash::hash(seen.publicKey().toDer(), QCryptographicHash::Sha256),
             extras.keyPin);

    const HelloMessage hello{.deviceId = "tls-phone",
                             .deviceName = "Pixel",
                             .platform = "android",
                             .pin = host().pin(),
                             .token = host().pairingToken(),
                             .capabilities = {}};
    QByteArray wrongPin = extras.keyPin;
    wrongPin[0] = char(wrongPin[0] ^ 1);
    ControllerClient impostor(QStringLiteral("127.0.0.1"), host().port(),
                              LinkSecurity{.tlsPort = extras.tlsPort, .keyPin = wrongPin});
    const QString token = host().pairingToken();
    QCOMPARE(test::run(impostor.connect(hello)).reason, QStringLiteral("identity_changed"));
    QCOMPARE(host().pairingToken(), token);
    QVERIFY(host().connectedControllers().isEmpty());

    ControllerClient pinned(QStringLiteral("127.0.0.1"), host().port(),
                            LinkSecurity{.tlsPort = extras.tlsPort, .keyPin = extras.keyPin});
    const ConnectResult welcomed = test::run(pinned.connect(hello));
    QVERIFY2(welcomed.ok, qPrintable(welcomed.reason));
    QVERIFY(host().pairingToken() != token);
    QCOMPARE(join(host().pin()), "welcome slot 1");
    QTRY_COMPARE(host().connectedControllers().size(), 2);
    QCOMPARE(host().connectedControllers()[0].encrypted, true);
    QCOMPARE(host().connectedControllers()[1].encrypted, false);
}

void TstHostSessionManager::releasesWhatTheControllerHeld_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("othersReleased");
    QTest::newRow("link drops") << "abort" << false;
    QTest::newRow("controller says goodbye") << "disconnect" << false;
    QTest::newRow("host stops") << "stop" << true;
}

void TstHostSessionManager::releasesWhatTheControllerHeld()
{
    QFETCH(QString, end);
    QFETCH(bool, othersReleased);
    const quint16 port = startHost();
    LoopbackController leaving(port), staying(port);
    QCOMPARE(leaving.join(host().pin()), "welcome slot 0");
    QCOMPARE(staying.join(host().pin()), "welcome slot 1");

    staying.sendInput({key(QStringLiteral("KEY_Q"), ButtonState::down)});
    QTRY_COMPARE(keyboard().calls(), QStringList{"keyDown KEY_Q"});
    leaving.sendInput(
        {key(QStringLiteral("KEY_W"), ButtonState::down),
         key(QStringLiteral("KEY_E"), ButtonState::down),
         key(QStringLiteral("KEY_E"), ButtonState::up),
         InputEvent::button(QStringLiteral("MOUSE_LEFT"), ButtonState::down, InputTarget::mouse),
         InputEvent::button(QStringLiteral("A"), ButtonState::down),
         InputEvent::axis(QStringLiteral("LEFT_STICK_X"), InputTarget::gamepad, 1.0)});
    const QStringList pressed{"keyDown KEY_Q", "keyDown KEY_W", "keyDown KEY_E", "keyUp KEY_E",
                              "keyDown KEY_SPACE", "keyDown KEY_D"};
    QTRY_COMPARE(keyboard().calls(), pressed);
    QCOMPARE(mouse().calls(), QStringList{"buttonDown MOUSE_LEFT"});

    if (end == QLatin1String("abort"))
        leaving.socket.abort();
    else if (end == QLatin1String("disconnect"))
        leaving.send(disconnectMessage());
    else
        test::run(host().stop());
    // The release happens as the controller is let go, before the host lists it no more.
    QTRY_VERIFY(!slotsListed().contains(0));

    // The stick's key first, then the keys still down in the order they went down.
    const QStringList released{"keyUp KEY_D", "keyUp KEY_W", "keyUp KEY_SPACE"};
    QCOMPARE(keyboard().calls(),
             pressed + released + (othersReleased ? QStringList{"keyUp KEY_Q"} : QStringList{}));
    QCOMPARE(mouse().calls(), QStringList({"buttonDown MOUSE_LEFT", "buttonUp MOUSE_LEFT"}));
}

// Two players hold Space, one through its A button and one as a key; one player's link drops.
void TstHostSessionManager::keyHeldByTwoControllersOutlivesOneDrop()
{
    const quint16 port = startHost();
    LoopbackController leaving(port), staying(port);
    QCOMPARE(leaving.join(host().pin()), "welcome slot 0");
    QCOMPARE(staying.join(host().pin()), "welcome slot 1");
    leaving.sendInput({InputEvent::button(QStringLiteral("A"), ButtonState::down)});
    QTRY_COMPARE(keyboard().calls().size(), 1);
    staying.sendInput({key(QStringLiteral("KEY_SPACE"), ButtonState::down)});
    QTRY_COMPARE(keyboard().calls().size(), 2);

    leaving.socket.abort();
    QTRY_COMPARE(slotsListed(), QList<int>{1});
    QCOMPARE(keyboard().heldKeys(), QStringList{"KEY_SPACE"});

    staying.sendInput({key(QStringLiteral("KEY_SPACE"), ButtonState::up)});
    QTRY_VERIFY(keyboard().heldKeys().isEmpty());
    QCOMPARE(keyboard().calls(),
             QStringList({"keyDown KEY_SPACE", "keyDown KEY_SPACE", "keyUp KEY_SPACE"}));
}

void TstHostSessionManager::inputStillInFlightWhenTheLinkEndsIsNotLeftHeld()
{
    const quint16 port = startHost();
    LoopbackController controller(port), other(port);
    QCOMPARE(controller.join(host().pin()), "welcome slot 0");
    QCOMPARE(other.join(host().pin()), "welcome slot 1");

    // The last batch and the goodbye reach the host together: the link ends before the batch's
    // events are delivered, and none of them may press anything after the release.
    controller.sendInput(
        {key(QStringLiteral("KEY_W"), ButtonState::down),
         InputEvent::button(QStringLiteral("MOUSE_RIGHT"), ButtonState::down, InputTarget::mouse)});
    controller.send(disconnectMessage());
    QTRY_COMPARE(slotsListed(), QList<int>{1});
    // Whatever the host still had to deliver from the dropped link has been delivered by now.
    QVERIFY(other.roundTrip());

    QVERIFY2(keyboard().heldKeys().isEmpty(), qPrintable(keyboard().calls().join(", ")));
    QVERIFY2(mouse().heldButtons().isEmpty(), qPrintable(mouse().calls().join(", ")));
}

// The system gets a whole batch at once: one flush after its last event, none in between.
void TstHostSessionManager::eachBatchIsFlushedOnceAfterItsEvents()
{
    LoopbackController controller(startHost());
    QCOMPARE(controller.join(host().pin()), "welcome slot 0");
    const InputEvent move = InputEvent::pointer(InputTarget::mouse, 2, -1);
    controller.sendInput({move, move, move, move});
    controller.sendInput({move, key(QStringLiteral("KEY_A"), ButtonState::down)});
    QVERIFY(controller.roundTrip());

    QCOMPARE(mouse().calls().size(), 5);
    QCOMPARE(mouse().flushes(), (QList<qsizetype>{4, 5}));
    QCOMPARE(keyboard().flushes(), (QList<qsizetype>{0, 1}));
}

QTEST_GUILESS_MAIN(TstHostSessionManager)
#include "tst_host_session_manager.moc"
