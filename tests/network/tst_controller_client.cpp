#include "network/controller_client.h"
#include "protocol/json.h"
#include "qvo_version.h"
#include "support/fake_host.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace qvo;
using qvo::test::FakeHost;
using namespace std::chrono_literals;

namespace {

// Short periods so a whole keep-alive cycle fits in a test; the flush period stays well below
// the keep-alive so input can flow through several ticks.
constexpr ControllerClientPeriods kFast{
    .handshakeLimit = 300ms, .keepalive = 120ms, .inputFlush = 30ms};

// Fixed contents, so a test can build the same hello again and compare it with what the host
// received. It sets neither token nor resume; the test that needs them adds them to its own copy.
HelloMessage testHello()
{
    return HelloMessage{
        .deviceId = QStringLiteral("5f0c1a52-1d1e-4c53-9c1c-0b8f6f1d2e3a"),
        .deviceName = QStringLiteral("Test phone"),
        .platform = QStringLiteral("linux"),
        .appVersion = kAppVersion,
        .pin = QStringLiteral("123456"),
        .capabilities = {.gyroscope = true, .accelerometer = true, .haptics = true}};
}

// JSON as text, so a mismatch prints readably.
QString text(const Json &json)
{
    return toQString(json.dump());
}

// Status names in order of delivery.
class StatusLog {
public:
    // Attach this before connecting. The lambda holds a pointer to the log, so the connection is
    // tied to m_context and ends with it, even if the client lives on and emits again.
    explicit StatusLog(ControllerClient &client)
    {
        QObject::connect(&client, &ControllerClient::statusStream, &m_context,
                         [this](QvoConnectionState state) { names << toName(state); });
    }
    QStringList names;

private:
    // Declared after names and so destroyed before it: the connection is gone by the time the list
    // it appends to goes away.
    QObject m_context;
};

// Blocks the test but not the event loop: waitFor keeps events running until the task ends, which
// lets a host on the same thread answer.
ConnectResult connectTo(ControllerClient &client)
{
    return QCoro::waitFor(client.connect(testHello()));
}

// One tap is two events, down then up. Batch sizes in the tests count events, so a tap adds 2.
QList<InputEvent> tap(const char *code)
{
    return {InputEvent::button(QString::fromLatin1(code), ButtonState::down),
            InputEvent::button(QString::fromLatin1(code), ButtonState::up)};
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 asks the system for a free port. The probe stops listening when it is destroyed on
    // return, which leaves a port number that was just free.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// An unmasked text frame of up to 64 KiB, as a host sends it.
QByteArray textFrame(const QByteArray &payload)
{
    // 0x81 is the final-fragment bit plus opcode 1, text. The mask bit in the length byte stays
    // clear, as WebSocket requires of frames from a server.
    QByteArray frame("\x81");
    if (payload.size() < 126) {
        frame += char(payload.size());
    } else {
        // A length byte of 126 says that the real length follows in two bytes, high byte first. A
        // payload of 300 bytes gives 126, 1, 44, since 1 * 256 + 44 = 300.
        frame += char(126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xff);
    }
    return frame + payload;
}

// Long enough for queued status deliveries and frames in flight on loopback to arrive.
void settle()
{
    // A fixed wait, because the absence of further messages or statuses cannot be polled for.
    QTest::qWait(100);
}

} // namespace

class TestControllerClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultPeriods();
    void handshake_data();
    void handshake();
    void failedOpen_data();
    void failedOpen();
    void welcomeAfterTimeoutStillConnects();
    void idleLinkWithoutPongsIsLostOnFifthTick();
    void answeredPingsKeepIdleLinkAlive();
    void unaskedPongsDoNotKeepLinkAlive();
    void rumbleIsKeptAndUnknownTypesIgnored();
    void hostThatStopsReadingIsDropped();
    void flowingInputReplacesPings();
    void inputIsBatchedPerFlushPeriod();
    void eventThatCannotBeEncodedIsDroppedAlone();
    void inputBeforeWelcomeIsDropped();
    void disconnect_data();
    void disconnect();
    void hostEndingLinkIsReportedAsDisconnected_data();
    void hostEndingLinkIsReportedAsDisconnected();
    void oversizedMessageEndsTheLink();
    void softReconnectContinuesNumbering();
    void softReconnectGuards();
    void tokenGoesInTheFirstHelloOnly();
    void oneLossStartsOneReconnect();
};

// Passes no periods and opens no connection, so it pins only the defaults. With a 5 s keep-alive,
// a loss on the fifth tick means a silent host is noticed after about 25 s.
void TestControllerClient::defaultPeriods()
{
    const ControllerClient client(QStringLiteral("127.0.0.1"), kDefaultHostPort);
    QCOMPARE(client.periods().handshakeLimit, 6000ms);
    QCOMPARE(client.periods().keepalive, 5000ms);
    QCOMPARE(client.periods().inputFlush, 16ms);
}

// The reason is empty only on success. When the host closes or stays silent before answering, no
// status follows "connecting": the caller learns of the failure from the result alone.
void TestControllerClient::handshake_data()
{
    QTest::addColumn<FakeHost::Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("statuses");

    QTest::newRow("welcome") << FakeHost::Answer::welcome << true << "Studio"
                             << "" << QStringList{"connecting", "connected"};
    // The host closes the socket after its reject. That close must neither replace the reason
    // "bad_pin" nor add a status after "rejected".
    QTest::newRow("reject, then close") << FakeHost::Answer::reject << false << ""
                                        << "bad_pin" << QStringList{"connecting", "rejected"};
    QTest::newRow("reject without reason") << FakeHost::Answer::rejectWithoutReason << false << ""
                                           << "unknown" << QStringList{"connecting", "rejected"};
    QTest::newRow("close before answering") << FakeHost::Answer::close << false << ""
                                            << "connection_closed" << QStringList{"connecting"};
    QTest::newRow("silent host") << FakeHost::Answer::silent << false << ""
                                 << "timeout" << QStringList{"connecting"};
}

void TestControllerClient::handshake()
{
    QFETCH(FakeHost::Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, hostName);
    QFETCH(QString, reason);
    QFETCH(QStringList, statuses);
    FakeHost host;
    host.answer = answer;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);

    QElapsedTimer clock;
    clock.start();
    const ConnectResult result = connectTo(client);
    // Read before settle(), whose 100 ms would otherwise count towards the handshake. For the
    // silent host the lower bound is 300 * 9 / 10 = 270 ms.
    const qint64 tookMs = clock.elapsed();
    settle();

    QCOMPARE(result.ok, ok);
    QCOMPARE(result.hostName, hostName);
    QCOMPARE(result.reason, reason);
    QCOMPARE(log.names, statuses);
    QCOMPARE(client.isConnected(), ok);
    // Timers may fire up to a few percent early.
    if (answer == FakeHost::Answer::silent)
        QVERIFY2(tookMs >= kFast.handshakeLimit.count() * 9 / 10,
                 qPrintable(QString::number(tookMs)));

    // The hello opens every session, with the first number of the client's counter.
    QCOMPARE(host.received.size(), 1);
    QCOMPARE(host.received.first().type, msg::hello);
    QCOMPARE(host.received.first().seq, 0);
    // Only the payloads are compared, so the number passed to toMessage() does not matter here;
    // the sequence number is checked on its own above.
    QCOMPARE(text(host.received.first().payload), text(testHello().toMessage(0).payload));
}

void TestControllerClient::failedOpen_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("reason"); // its start

    // Only the prefix is fixed, since what follows is the socket's own error text. The bad_address
    // rows, by contrast, are turned down before any connection is tried.
    QTest::newRow("nothing listens") << "127.0.0.1" << int(closedPort()) << "connect_error: ";
    QTest::newRow("address does not parse") << "not an address" << int(kDefaultHostPort)
                                            << "bad_address";
    // Text that would add a port and a path to the URL never gets there.
    const quint16 port = closedPort();
    // The port column names the same closed port, so if this text did reach a URL, the attempt
    // would end in a connect_error and the row would fail.
    QTest::newRow("address with port and path")
        << QStringLiteral("127.0.0.1:%1/inject#").arg(port) << int(port) << "bad_address";
    // QStringLiteral takes its length from the literal and so keeps the NUL. A plain C string
    // would stop there and leave the valid address 127.0.0.1. The four-digit escape also keeps the
    // "e" after it from being read as a hex digit.
    QTest::newRow("address with NUL") << QStringLiteral("127.0.0.1\u0000evil") << int(port)
                                      << "bad_address";
}

void TestControllerClient::failedOpen()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(QString, reason);
    ControllerClient client(ip, port, kFast);
    const StatusLog log(client);

    const ConnectResult result = connectTo(client);
    settle();

    QVERIFY(!result.ok);
    QCOMPARE(result.hostName, QString());
    QVERIFY2(result.reason.startsWith(reason) && result.reason.size() >= reason.size(),
             qPrintable(result.reason));
    // A link that does not open emits no status, not even "connecting", which means "connecting"
    // is announced only once the socket is open.
    QCOMPARE(log.names, QStringList());
}

// The timeout ends the wait in connect(), not the link: the socket stays open, and a welcome that
// comes late still moves the client to connected.
void TestControllerClient::welcomeAfterTimeoutStillConnects()
{
    FakeHost host;
    host.answer = FakeHost::Answer::silent;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);

    QCOMPARE(connectTo(client).reason, QStringLiteral("timeout"));
    host.welcome();

    QTRY_VERIFY(client.isConnected());
    QTRY_COMPARE(log.names, (QStringList{"connecting", "connected"}));
}

void TestControllerClient::idleLinkWithoutPongsIsLostOnFifthTick()
{
    FakeHost host;
    host.answerPings = false;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    StatusLog log(client);
    // -1 means no loss seen yet. The lambda replaces it with the time since the host's welcome,
    // and the polling below waits for that.
    qint64 lostAtMs = -1;
    QObject::connect(&client, &ControllerClient::statusStream, &host,
                     [&](QvoConnectionState state) {
                         if (state == QvoConnectionState::error)
                             lostAtMs = host.sinceWelcome.elapsed();
                     });

    QVERIFY(connectTo(client).ok);
    QTRY_VERIFY_WITH_TIMEOUT(lostAtMs >= 0, 5000);
    // Six entries are the hello, four pings and the close. Waiting for the count first lets the
    // close reach the host, which happens after the client has reported its error.
    QTRY_COMPARE(host.log.size(), 6);

    // Four pings, one per period, then the loss on the fifth tick closes the socket.
    QCOMPARE(host.log, (QStringList{"hello:0", "ping:1", "ping:2", "ping:3", "ping:4", "closed"}));
    // The hello is entry 0, so ping n sits at index n. With a 120 ms period and 10 percent allowed
    // for early timers, ping 1 may come from 108 ms, ping 4 from 432 ms and the loss from 540 ms.
    // There is no upper bound, as a busy machine can delay any of them.
    const qint64 period = kFast.keepalive.count();
    for (int tick = 1; tick <= 4; ++tick)
        QVERIFY2(
            host.receivedAtMs[tick] >= tick * period * 9 / 10,
            qPrintable(QStringLiteral("ping %1 at %2 ms").arg(tick).arg(host.receivedAtMs[tick])));
    QVERIFY2(lostAtMs >= 5 * period * 9 / 10, qPrintable(QString::number(lostAtMs)));
    QCOMPARE(log.names, (QStringList{"connecting", "connected", "error"}));
    QCOMPARE(client.lastLossReason().value_or(QString()), QStringLiteral("keepalive_timeout"));
    QVERIFY(!client.isConnected());
}

void TestControllerClient::answeredPingsKeepIdleLinkAlive()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);

    QVERIFY(connectTo(client).ok);
    // Seven periods are 840 ms, well past the fifth tick at 600 ms where a link without answers is
    // given up.
    QTest::qWait(int(7 * kFast.keepalive.count()));

    QVERIFY(client.isConnected());
    QCOMPARE(log.names, (QStringList{"connecting", "connected"}));
    // The hello and at least five pings. About seven pings are due in that time, so late ticks
    // have some room.
    QVERIFY2(host.log.size() >= 6, qPrintable(host.log.join(u' ')));
    // The hello took number 0 and nothing but pings followed, so the index in the log is also the
    // expected sequence number.
    for (qsizetype i = 1; i < host.log.size(); ++i)
        QCOMPARE(host.log[i], QStringLiteral("ping:%1").arg(i));
}

// Pongs the host sends unasked, or with a number no ping had, are no sign of life.
void TestControllerClient::unaskedPongsDoNotKeepLinkAlive()
{
    FakeHost host;
    host.answerPings = false;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    QTimer pongs;
    // 999 is far above any number the client's pings reach before the link is lost, so no pong
    // here can match an outstanding ping.
    QObject::connect(&pongs, &QTimer::timeout, &host, [&host] { host.send(pongMessage(999)); });
    // Every 40 ms, three pongs per keep-alive period. If any incoming message counted as life, the
    // link would stay up and the wait below would run out.
    pongs.start(kFast.keepalive / 3);

    QTRY_COMPARE_WITH_TIMEOUT(log.names, (QStringList{"connecting", "connected", "error"}), 5000);
    QCOMPARE(client.lastLossReason().value_or(QString()), QStringLiteral("keepalive_timeout"));
}

// A rumble from the host is kept for the play screen; a malformed one, or a type this client
// does not know, changes nothing and keeps the link up.
void TestControllerClient::rumbleIsKeptAndUnknownTypesIgnored()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QSignalSpy rumbled(&client, &ControllerClient::rumbled);
    QVERIFY(connectTo(client).ok);

    // The order matters: one connection delivers in sequence, so once the valid rumble sent last
    // has arrived, the unknown type and the malformed rumble have been handled too. A count of
    // exactly 1 then shows that neither of them emitted the signal.
    host.send(QvoMessage{.type = QStringLiteral("something_new"), .seq = 0, .payload = Json::object()});
    host.send(QvoMessage{.type = msg::rumble, .seq = 0, .payload = parseJson(R"({"strong":"x"})")});
    const RumbleMessage rumble{.strong = 0.5, .weak = 0.25, .durationMs = 300};
    host.send(rumble.toMessage());
    QTRY_COMPARE(rumbled.size(), 1);
    QCOMPARE(client.lastRumble(), rumble);
    QVERIFY(client.isConnected());
    QCOMPARE(log.names, (QStringList{"connecting", "connected"}));
}

// A host that floods pings and reads nothing would have its pongs pile up here without end;
// past kMaxUnsentBytes the link counts as lost.
void TestControllerClient::hostThatStopsReadingIsDropped()
{
    // A host that speaks just enough WebSocket to welcome the controller, then sends pings and
    // reads nothing more: what the controller writes back stays in its own buffers. (A Qt
    // WebSocket host would close the link itself once a frame waits too long in its buffer.)
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *host = nullptr;
    bool upgraded = false;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        host = server.nextPendingConnection();
        QObject::connect(host, &QTcpSocket::readyRead, host, [&] {
            if (!upgraded) {
                // The request may arrive in pieces. Peeking leaves them in the buffer, and the
                // handler returns until the blank line that ends the HTTP headers is there.
                if (!host->peek(4096).contains("\r\n\r\n"))
                    return;
                const QByteArray head = host->read(4096);
                const QByteArray key =
                    QRegularExpression(QStringLiteral("Sec-WebSocket-Key: *([^\r]+)"))
                        .match(QString::fromLatin1(head))
                        .captured(1)
                        .toLatin1();
                // The WebSocket handshake answer: SHA-1 over the client's key plus the protocol's
                // fixed GUID, in base64. The client refuses the upgrade if it does not match.
                const QByteArray accept =
                    QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                             QCryptographicHash::Sha1)
                        .toBase64();
                host->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                            "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                            accept + "\r\n\r\n");
                upgraded = true;
                return;
            }
            // The hello has come: welcome it, then read nothing more.
            host->readAll();
            const QByteArray welcome =
                WelcomeMessage{.sessionId = QStringLiteral("s1"), .slot = 0,
                               .hostName = QStringLiteral("Studio")}
                    .toMessage()
                    .encode()
                    .toUtf8();
            host->write(textFrame(welcome));
            // From here on nothing takes data off this socket. The handler must be disconnected,
            // or its readAll() would drain each pong as it came.
            QObject::disconnect(host, &QTcpSocket::readyRead, nullptr, nullptr);
            // Qt reads from the system into its own buffer even when nobody asks for the data.
            // Capping that buffer at one byte stops this, so the system's buffers fill up and the
            // client's pongs start to queue on its own side.
            host->setReadBufferSize(1);
        });
    });
    // With a 60 s keep-alive the client's own ping timeout cannot end the link first, so the loss
    // has to come from the unsent data.
    const ControllerClientPeriods periods{
        .handshakeLimit = 5s, .keepalive = 60s, .inputFlush = 16ms};
    ControllerClient client(QStringLiteral("127.0.0.1"), server.serverPort(), periods);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    const QByteArray ping = pingMessage(1).encode().toUtf8();
    QByteArray frames;
    for (int i = 0; i < 1000; ++i)
        frames += textFrame(ping);
    // Ends as soon as the client gives up. The cap of 5000 bursts, five million pings in all,
    // keeps a client that never does from hanging the test.
    for (int burst = 0; burst < 5000 && client.isConnected(); ++burst) {
        host->write(frames);
        host->flush();
        // Client and host share this thread, so the client can read the pings and write its pongs
        // only while the event loop runs.
        QTest::qWait(1);
    }
    QTRY_COMPARE(log.names, (QStringList{"connecting", "connected", "error"}));
    QCOMPARE(client.lastLossReason().value_or(QString()), QStringLiteral("host_not_reading"));
}

void TestControllerClient::flowingInputReplacesPings()
{
    FakeHost host;
    host.answerPings = false;
    // A long flush period next to the finger's rate keeps a busy machine from ending the burst.
    const ControllerClientPeriods periods{
        .handshakeLimit = 1s, .keepalive = 200ms, .inputFlush = 100ms};
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), periods);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    // A finger on the touchpad: a move every few milliseconds for well over five keep-alive
    // periods, to a host that would never answer a ping.
    QTimer finger;
    QObject::connect(&finger, &QTimer::timeout, &client,
                     [&] { client.sendInput({InputEvent::pointer(InputTarget::mouse, 1, 1)}); });
    finger.start(5ms);
    // 1400 ms of moves 5 ms apart, flushed every 100 ms: about 14 batches, comfortably above the 5
    // asked for below. Without input, the link would be lost after 1000 ms.
    QTest::qWait(int(7 * periods.keepalive.count()));
    finger.stop();
    settle();

    QVERIFY(client.isConnected());
    QCOMPARE(log.names, (QStringList{"connecting", "connected"}));
    QVERIFY(host.received.size() > 5);
    // Everything after the hello is input, so no ping was sent while moves were flowing.
    QCOMPARE(host.types().mid(1), QStringList(host.received.size() - 1, msg::input));

    // Once the finger lifts, the idle link is watched again, numbering on from the last batch
    // (which may still have been on its way when the finger lifted).
    QTRY_COMPARE(host.received.last().type, msg::ping);
    // The host does not answer, so further pings may already have followed. The test therefore
    // looks for the first one and compares it with the message just before it; the numbers must
    // join up because pings and input share one counter.
    const QStringList types = host.types();
    const qsizetype firstPing = types.indexOf(msg::ping);
    QVERIFY(firstPing > 1);
    QCOMPARE(types[firstPing - 1], msg::input);
    QCOMPARE(host.received[firstPing].seq, host.received[firstPing - 1].seq + 1);
}

// The first input after a quiet period leaves at once (ahead of a layout_info sent right after
// it); what follows it within the period waits for the tick and is coalesced there.
void TestControllerClient::inputIsBatchedPerFlushPeriod()
{
    FakeHost host;
    const ControllerClientPeriods periods{
        .handshakeLimit = 1s, .keepalive = 60s, .inputFlush = 30ms};
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), periods);
    QVERIFY(connectTo(client).ok);

    client.sendInput({InputEvent::pointer(InputTarget::mouse, 1, 2)});
    client.sendInput({InputEvent::pointer(InputTarget::mouse, 3, 4)});
    client.sendInput(tap("A"));
    // Not queued: it overtakes the input waiting for the tick.
    client.sendLayoutInfo(QStringLiteral("Touchpad + mouse"), QStringLiteral("productivity"));
    // The hello, the first move as input:1, the layout_info as number 2, and one batch as input:3
    // holding the second move and the tap. Numbers are given on sending, not on queueing, so the
    // layout_info gets the lower one.
    QTRY_COMPARE(host.log.size(), 4);
    // Two ticks with nothing to send: the batching has stopped, the link is quiet again.
    QTest::qWait(int(3 * periods.inputFlush.count()));
    client.sendInput(tap("B"));
    client.sendLayoutInfo(QStringLiteral("Touchpad + mouse"), QStringLiteral("productivity"));
    QTRY_COMPARE(host.log.size(), 6);
    // An empty list must send nothing, not even an empty batch: after three more flush periods the
    // log still has the same six entries.
    client.sendInput({});
    QTest::qWait(int(3 * periods.inputFlush.count()));

    QCOMPARE(host.log, (QStringList{"hello:0", "input:1", "layout_info:2", "input:3", "input:4",
                                    "layout_info:5"}));
    QCOMPARE(text(host.received[2].payload),
             R"({"layoutName":"Touchpad + mouse","layoutType":"productivity"})");
    const InputBatchMessage leading = InputBatchMessage::fromPayload(host.received[1].payload);
    QCOMPARE(leading.events.size(), 1);
    QCOMPARE(leading.events[0].dx.value_or(0), 1.0);
    const InputBatchMessage first = InputBatchMessage::fromPayload(host.received[3].payload);
    // One move plus the two events of the tap, in the order they were handed in. The 3 and 4 show
    // that the first move, already sent, is not repeated or added in.
    QCOMPARE(first.events.size(), 3);
    QCOMPARE(first.events[0].kind, InputKind::pointer);
    QCOMPARE(first.events[0].dx.value_or(0), 3.0);
    QCOMPARE(first.events[0].dy.value_or(0), 4.0);
    QCOMPARE(first.events[1].code.value_or(QString()), QStringLiteral("A"));
    QVERIFY(first.events[1].state == ButtonState::down);
    QVERIFY(first.events[2].state == ButtonState::up);
    const InputBatchMessage second = InputBatchMessage::fromPayload(host.received[4].payload);
    QCOMPARE(second.events.size(), 2);
    QCOMPARE(second.events[0].code.value_or(QString()), QStringLiteral("B"));
}

void TestControllerClient::eventThatCannotBeEncodedIsDroppedAlone()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    QVERIFY(connectTo(client).ok);

    // Has to be set before the input is sent. It hides the expected warning and also fails the
    // test if that warning does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("'dy' is not a finite number")));
    // JSON has no infinity, so the scroll cannot be written. It comes first in the list to show
    // that the button behind it still gets through.
    client.sendInput({InputEvent::scroll(InputTarget::mouse, 0, qInf()),
                      InputEvent::button(QStringLiteral("A"), ButtonState::down)});
    QTRY_COMPARE(host.types(), (QStringList{"hello", "input"}));

    const InputBatchMessage batch = InputBatchMessage::fromPayload(host.received[1].payload);
    QCOMPARE(batch.events.size(), 1);
    QCOMPARE(batch.events[0].code.value_or(QString()), QStringLiteral("A"));
}

void TestControllerClient::inputBeforeWelcomeIsDropped()
{
    FakeHost host;
    host.answer = FakeHost::Answer::silent;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(),
                            {.handshakeLimit = 100ms, .keepalive = 60s, .inputFlush = 30ms});

    QCOMPARE(connectTo(client).reason, QStringLiteral("timeout"));
    client.sendInput(tap("A"));
    // Three flush periods before the welcome and three after it: the tap must neither leave early
    // nor be kept back and sent once the session starts.
    QTest::qWait(int(3 * kFast.inputFlush.count()));
    host.welcome();
    QTRY_VERIFY(client.isConnected());
    QTest::qWait(int(3 * kFast.inputFlush.count()));

    QCOMPARE(host.log, QStringList{"hello:0"});
}

void TestControllerClient::disconnect_data()
{
    QTest::addColumn<bool>("connect");
    QTest::addColumn<FakeHost::Answer>("answer");
    // The disconnect carries number 0 rather than the next one from the counter, which stands at 2
    // after the two input messages.
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<QStringList>("statuses");

    // Disconnecting reports "disconnected" even without a session to end, both here and after a
    // reject that has already closed the link.
    QTest::newRow("never connected")
        << false << FakeHost::Answer::welcome << QStringList{} << QStringList{"disconnected"};
    QTest::newRow("rejected") << true << FakeHost::Answer::reject
                              << QStringList{"hello:0", "closed"}
                              << QStringList{"connecting", "rejected", "disconnected"};
    // The first tap leaves at once, the second waits for a tick that the disconnect overtakes.
    QTest::newRow("welcomed, input queued")
        << true << FakeHost::Answer::welcome
        << QStringList{"hello:0", "input:1", "input:2", "disconnect:0", "closed"}
        << QStringList{"connecting", "connected", "disconnected"};
}

void TestControllerClient::disconnect()
{
    QFETCH(bool, connect);
    QFETCH(FakeHost::Answer, answer);
    QFETCH(QStringList, wire);
    QFETCH(QStringList, statuses);
    FakeHost host;
    host.answer = answer;
    // The flush period of 10 s is far longer than the test, so the second tap can reach the host
    // only if disconnect() sends what is queued before its own message.
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(),
                            {.handshakeLimit = 1s, .keepalive = 60s, .inputFlush = 10s});
    const StatusLog log(client);
    if (connect) {
        connectTo(client);
        settle();
    }

    // Without a welcome both taps are dropped, which is why the first two rows list no input on
    // the wire.
    client.sendInput(tap("A"));
    client.sendInput(tap("B"));
    QCoro::waitFor(client.disconnect());
    QTRY_COMPARE(host.log, wire);
    // The log has already matched once; the wait and the second comparison catch anything sent or
    // logged after the close.
    settle();

    QCOMPARE(host.log, wire);
    QCOMPARE(log.names, statuses);
    QVERIFY(!client.isConnected());
    if (wire.contains("disconnect:0"))
        QCOMPARE(text(host.received.last().payload), R"({"reason":"client_left"})");
}

void TestControllerClient::hostEndingLinkIsReportedAsDisconnected_data()
{
    QTest::addColumn<bool>("closingHandshake");

    QTest::newRow("closing handshake") << true;
    QTest::newRow("connection dropped") << false;
}

// close() goes through the WebSocket closing handshake while abort() cuts the connection at once.
// Both must look the same to the caller: "disconnected" rather than "error", the same reason, and
// a reconnect allowed.
void TestControllerClient::hostEndingLinkIsReportedAsDisconnected()
{
    QFETCH(bool, closingHandshake);
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    if (closingHandshake)
        host.socket->close();
    else
        host.socket->abort();

    QTRY_COMPARE(log.names, (QStringList{"connecting", "connected", "disconnected"}));
    QCOMPARE(client.lastLossReason().value_or(QString()), QStringLiteral("connection_closed"));
    QVERIFY(!client.isConnected());
    QVERIFY(client.canReconnect());
}

// A host (or anything answering discovery) that sends more than a megabyte at once has ended the
// link; the controller never holds such a message.
void TestControllerClient::oversizedMessageEndsTheLink()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    // One byte over the limit: each "x" takes a single byte in UTF-8, so the character count is
    // the message size.
    host.socket->sendTextMessage(QString(int(kMaxMessageBytes) + 1, QLatin1Char('x')));

    QTRY_COMPARE(log.names.mid(0, 2), (QStringList{"connecting", "connected"}));
    // The third status is checked by count and not by name; what is pinned is the loss reason
    // below.
    QTRY_COMPARE(log.names.size(), 3);
    QVERIFY(!client.isConnected());
    QVERIFY(client.canReconnect());
    QCOMPARE(client.lastLossReason().value_or(QString()), QStringLiteral("message_too_large"));
}

void TestControllerClient::softReconnectContinuesNumbering()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);
    client.sendLayoutInfo(QStringLiteral("Game controller"), QStringLiteral("gaming"));
    QTRY_COMPARE(host.log.size(), 2);
    host.socket->close();
    // Waits until the client itself has noticed the loss. While it still counts as connected,
    // trySoftReconnect() refuses and returns no result.
    QTRY_COMPARE(log.names.size(), 3);

    const std::optional<ConnectResult> result = QCoro::waitFor(client.trySoftReconnect());
    settle();

    QVERIFY(result.has_value());
    QCOMPARE(*result, (ConnectResult{.ok = true, .hostName = "Studio", .reason = ""}));
    QCOMPARE(host.connections, 2);
    // The counter runs on across connections: after hello:0 and layout_info:1 the second hello is
    // number 2, not 0.
    QCOMPARE(host.log.mid(0, 4), (QStringList{"hello:0", "layout_info:1", "closed", "hello:2"}));
    // The last message is still the second hello only because settle() takes 100 ms and the first
    // ping is due after 120 ms. Keep the keep-alive period above the settling time when changing
    // either.
    QCOMPARE(text(host.received.last().payload), text(testHello().toMessage(0).payload));
    QCOMPARE(log.names,
             (QStringList{"connecting", "connected", "disconnected", "connecting", "connected"}));
    // A successful reconnect clears the reason for the earlier loss.
    QVERIFY(!client.lastLossReason());
    QVERIFY(client.isConnected());
}

// The host spends a one-time token on its welcome: a reconnect says hello with the PIN and the
// welcome's resume secret instead (none when the welcome gave none).
void TestControllerClient::tokenGoesInTheFirstHelloOnly()
{
    FakeHost host;
    host.resume = QStringLiteral("RRRRRRRRRRRRRRRRRRRRRR");
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    HelloMessage hello = testHello();
    hello.token = QStringLiteral("abcDEF0123456789_-xyzQ");
    QVERIFY(QCoro::waitFor(client.connect(hello)).ok);
    QCOMPARE(text(host.received.first().payload.at("token")), R"("abcDEF0123456789_-xyzQ")");
    // The first welcome has already handed out the secret, so the first reconnect still sends it.
    // The second welcome then carries none, and the hello after that must not fall back on the old
    // secret.
    host.resume.clear();
    HelloMessage resumed = testHello();
    resumed.resume = QStringLiteral("RRRRRRRRRRRRRRRRRRRRRR");
    // Two rounds: the first reconnect is expected to send the resume secret without the token, the
    // second neither of them.
    for (const HelloMessage &expected : {resumed, testHello()}) {
        host.socket->close();
        QTRY_VERIFY(!client.isConnected());
        QVERIFY(QCoro::waitFor(client.trySoftReconnect()).value_or(ConnectResult{}).ok);
        settle();
        QCOMPARE(text(host.received.last().payload), text(expected.toMessage(0).payload));
    }
    QVERIFY(!client.isEncrypted());
}

void TestControllerClient::softReconnectGuards()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);

    QVERIFY(!client.canReconnect());
    // An empty result means that no attempt was made, unlike a result whose ok is false. Here
    // there is no earlier session to resume, and the host's count of 0 connections confirms that
    // no socket was opened.
    QVERIFY(!QCoro::waitFor(client.trySoftReconnect()));
    settle();
    QCOMPARE(host.connections, 0);
    QCOMPARE(log.names, QStringList());

    QVERIFY(connectTo(client).ok);
    QVERIFY(!client.canReconnect());
    // A working link must not be replaced: the host still sees one connection and one hello.
    QVERIFY(!QCoro::waitFor(client.trySoftReconnect()));
    settle();
    QCOMPARE(host.connections, 1);
    QCOMPARE(host.log, QStringList{"hello:0"});
    QCOMPARE(log.names, (QStringList{"connecting", "connected"}));
}

void TestControllerClient::oneLossStartsOneReconnect()
{
    FakeHost host;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port(), kFast);
    const StatusLog log(client);
    QVERIFY(connectTo(client).ok);

    // Two screens watch the same client and both try to bring it back after a loss; the
    // client's own flag lets only the first through.
    int attempts = 0;
    QObject screens;
    for (int screen = 0; screen < 2; ++screen) {
        // Both lambdas run for the same "disconnected" signal, one after the other. The first must
        // raise the reconnecting flag before it returns, so that canReconnect() is already false
        // when the second one asks.
        QObject::connect(
            &client, &ControllerClient::statusStream, &screens, [&](QvoConnectionState state) {
                if (state != QvoConnectionState::disconnected || !client.canReconnect())
                    return;
                ++attempts;
                // The returned task is dropped on purpose: a QCoro task starts at once and runs on
                // without its handle. The flag must therefore be set before the coroutine first
                // suspends, which the next line checks.
                client.trySoftReconnect();
                QVERIFY(client.isReconnecting());
            });
    }
    host.socket->close();

    // Three statuses up to the loss and two from the reconnect. A second attempt would show up
    // after settle() as extra statuses or a third connection.
    QTRY_COMPARE(log.names.size(), 5);
    settle();
    QCOMPARE(attempts, 1);
    QCOMPARE(host.connections, 2);
    QCOMPARE(log.names,
             (QStringList{"connecting", "connected", "disconnected", "connecting", "connected"}));
    // The flag must drop again once the attempt is over, or a later loss could not be repaired.
    QVERIFY(!client.isReconnecting());
}

QTEST_MAIN(TestControllerClient)
#include "tst_controller_client.moc"
