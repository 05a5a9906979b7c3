#include "controller/soft_reconnect.h"
#include "support/fake_host.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace qvo;
using qvo::test::FakeHost;
using namespace std::chrono_literals;

namespace {

constexpr ControllerClientPeriods kFast{.handshakeLimit = 400ms, .keepalive = 5s, .inputFlush = 16ms};

HelloMessage testHello()
{
    return HelloMessage{.deviceId = QStringLiteral("d1"),
                        .deviceName = QStringLiteral("Test phone"),
                        .platform = QStringLiteral("linux"),
                        .appVersion = QStringLiteral("1.0.0"),
                        .pin = QStringLiteral("123456"),
                        .capabilities = {}};
}

// Connects and waits for the welcome's own status, so that screens watching from now on start
// from a quiet client.
bool connectClient(ControllerClient &client)
{
    QSignalSpy statuses(&client, &ControllerClient::statusStream);
    return QCoro::waitFor(client.connect(testHello())).ok &&
           QTest::qWaitFor([&] { return statuses.size() == 2; });
}

// One screen's helper with what it went through: the statuses it recorded and how many
// attempts it started itself.
struct Screen {
    explicit Screen(ControllerClient &client, const bool &autoReconnect)
        : reconnect([&autoReconnect] { return autoReconnect; })
    {
        reconnect.watch(&client, QvoConnectionState::connected);
        QObject::connect(&reconnect, &SoftReconnect::statusChanged, &reconnect,
                         [this] { statuses << toName(reconnect.status()); });
        QObject::connect(&reconnect, &SoftReconnect::reconnectingChanged, &reconnect, [this] {
            if (reconnect.isReconnecting())
                ++attempts;
        });
    }

    bool idle() const { return !reconnect.isReconnecting() && !reconnect.isQueued(); }

    SoftReconnect reconnect;
    QStringList statuses;
    int attempts = 0;
};

enum class Drop { hostStays, hostGone, hostWantsNewPin };

} // namespace

Q_DECLARE_METATYPE(Drop)

class TestSoftReconnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dropOfALink_data();
    void dropOfALink();
    void retryBringsTheLinkBackOnce();
    void onlyTheFirstScreenAttempts();
    void aSecondDropDuringTheAttemptStartsNothing();
    void aDisposedScreenNoLongerAttempts();
};

void TestSoftReconnect::dropOfALink_data()
{
    QTest::addColumn<bool>("autoReconnect");
    QTest::addColumn<Drop>("drop");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("canRetry");

    QTest::newRow("auto-reconnect off: nothing until Retry")
        << false << Drop::hostStays << QStringList{"disconnected"} << 0 << 1 << true;
    QTest::newRow("host back within the attempt")
        << true << Drop::hostStays << QStringList{"disconnected", "connecting", "connected"} << 1
        << 2 << false;
    // The failed open reports no status, so the banner goes from busy straight to Retry.
    QTest::newRow("host gone: one attempt, then Retry")
        << true << Drop::hostGone << QStringList{"disconnected"} << 1 << 1 << true;
    QTest::newRow("host with a new PIN rejects the old hello")
        << true << Drop::hostWantsNewPin
        << QStringList{"disconnected", "connecting", "rejected"} << 1 << 2 << true;
}

void TestSoftReconnect::dropOfALink()
{
    QFETCH(bool, autoReconnect);
    QFETCH(Drop, drop);
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectClient(client));
    Screen screen(client, autoReconnect);

    switch (drop) {
    case Drop::hostStays:
        host.socket->close();
        break;
    case Drop::hostGone:
        host.goAway();
        break;
    case Drop::hostWantsNewPin:
        host.answer = FakeHost::Answer::reject;
        host.socket->close();
        break;
    }

    QFETCH(QStringList, statuses);
    QTRY_COMPARE(screen.statuses, statuses);
    QTRY_VERIFY(screen.idle());
    QTEST(screen.attempts, "attempts");
    QTEST(host.connections, "connections");
    QTEST(screen.reconnect.canRetry(), "canRetry");
}

void TestSoftReconnect::retryBringsTheLinkBackOnce()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectClient(client));
    const bool autoReconnect = true;
    Screen screen(client, autoReconnect);

    host.goAway();
    QTRY_COMPARE(screen.attempts, 1);
    QTRY_VERIFY(screen.idle());
    QVERIFY(screen.reconnect.canRetry());

    // Back on the same port: nothing reconnects by itself. The manual attempt is the second
    // connection the host ever sees, so no automatic one slipped in before it.
    QVERIFY(host.comeBack());
    QSignalSpy canRetryChanged(&screen.reconnect, &SoftReconnect::canRetryChanged);
    QCoro::waitFor(screen.reconnect.retrySoftReconnect());
    QTRY_COMPARE(screen.reconnect.status(), QvoConnectionState::connected);
    QCOMPARE(host.connections, 2);
    QCOMPARE(screen.attempts, 2);
    QVERIFY(!screen.reconnect.canRetry());
    QVERIFY(!canRetryChanged.isEmpty());

    // A connected client has nothing to retry.
    QCoro::waitFor(screen.reconnect.retrySoftReconnect());
    QCOMPARE(screen.attempts, 2);
}

void TestSoftReconnect::onlyTheFirstScreenAttempts()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectClient(client));
    const bool autoReconnect = true;
    // Connect screen, gallery and play screen, in the order they opened.
    Screen connectScreen(client, autoReconnect);
    Screen gallery(client, autoReconnect);
    Screen play(client, autoReconnect);

    host.socket->close();
    QTRY_COMPARE(play.statuses.size(), 3);
    QTRY_VERIFY(connectScreen.idle() && gallery.idle() && play.idle());
    QCOMPARE(connectScreen.attempts, 1);
    QCOMPARE(gallery.attempts, 0);
    QCOMPARE(play.attempts, 0);
    QCOMPARE(host.connections, 2);
    for (const Screen *screen : {&connectScreen, &gallery, &play})
        QCOMPARE(screen->statuses, (QStringList{"disconnected", "connecting", "connected"}));
}

void TestSoftReconnect::aSecondDropDuringTheAttemptStartsNothing()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectClient(client));
    const bool autoReconnect = true;
    Screen screen(client, autoReconnect);

    // The host keeps the new socket but never answers, so the attempt stays open until the
    // handshake limit.
    host.answer = FakeHost::Answer::silent;
    host.socket->close();
    QTRY_COMPARE(host.connections, 2);
    QVERIFY(screen.reconnect.isReconnecting());
    Q_EMIT client.statusStream(QvoConnectionState::disconnected);
    Q_EMIT client.statusStream(QvoConnectionState::error);
    QTRY_VERIFY(screen.idle());
    QCOMPARE(screen.attempts, 1);
    QCOMPARE(host.connections, 2);
}

void TestSoftReconnect::aDisposedScreenNoLongerAttempts()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectClient(client));
    const bool autoReconnect = true;
    Screen gone(client, autoReconnect);
    gone.reconnect.dispose();
    // A sentinel screen that opened later sees the drop, so the disposed one has had its turn.
    Screen sentinel(client, autoReconnect);

    host.socket->close();
    QTRY_VERIFY(!sentinel.statuses.isEmpty());
    QTRY_VERIFY(sentinel.idle());
    QCOMPARE(gone.attempts, 0);
    QVERIFY(gone.statuses.isEmpty());
    QCOMPARE(sentinel.attempts, 1);
}

QTEST_GUILESS_MAIN(TestSoftReconnect)
#include "tst_soft_reconnect.moc"
