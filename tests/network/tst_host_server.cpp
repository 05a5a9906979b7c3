#include "network/host_server.h"
#include "network/socket_error.h"
#include "support/run_task.h"
#include "support/silent_controller.h"
#include "support/websocket_frame.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace qvo;
using namespace std::chrono_literals;

namespace {

const QString kHello = QStringLiteral(
    R"({"v":1,"type":"hello","seq":0,"payload":{"deviceId":"dev-1","deviceName":"Pixel 8",)"
    R"("platform":"android","appVersion":"2.4.1","pin":"123456","capabilities":{}}})");

// Lets a test hold the host's decision open until it says so.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

struct Client {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    QStringList received;
    std::unique_ptr<QSignalSpy> disconnected;

    bool open(quint16 port, const QString &path = QStringLiteral("/qvo"))
    {
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [this](const QString &text) { received.append(text); });
        disconnected = std::make_unique<QSignalSpy>(socket.get(), &QWebSocket::disconnected);
        QSignalSpy connected(socket.get(), &QWebSocket::connected);
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
        return connected.wait(5000);
    }
    void send(const QString &text) { socket->sendTextMessage(text); }
    // A ping, answered once the host has handled everything sent before it (a welcomed socket's
    // frames are handled in order): the sentinel that shows something did not happen.
    bool roundTrip()
    {
        static qint64 seq = 1000;
        const QString pong = QStringLiteral(R"({"v":1,"type":"pong","seq":%1,"payload":{}})").arg(++seq);
        send(QStringLiteral(R"({"v":1,"type":"ping","seq":%1,"payload":{}})").arg(seq));
        return QTest::qWaitFor([&] { return received.contains(pong); }, 5000);
    }
};

// Sends a whole request on a new connection (TLS for a QSslSocket) and reads until the host
// closes it, has switched to WebSocket, or `limit` has passed.
QByteArray exchange(QTcpSocket &socket, quint16 port, const QByteArray &request,
                    std::chrono::milliseconds limit = 5s)
{
    if (auto *tls = qobject_cast<QSslSocket *>(&socket)) {
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // The host runs on this thread: its handshake needs the event loop.
        if (!QTest::qWaitFor([tls] { return tls->isEncrypted(); }, 5000))
            return "not encrypted";
    } else {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return "not connected";
    }
    socket.write(request);
    QByteArray response;
    (void)QTest::qWaitFor([&] {
        response += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState ||
               (response.startsWith("HTTP/1.1 101 ") && response.contains("\r\n\r\n"));
    }, int(limit.count()));
    return response + socket.readAll();
}

QByteArray fetch(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    return exchange(socket, port, request);
}

// A TLS identity made by the openssl program: a P-256 key and a self-signed certificate.
std::optional<HostServer::Options::Tls> makeTlsIdentity()
{
    QTemporaryDir folder;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                   "-nodes", "-subj", "/CN=test", "-days", "2", "-keyout",
                   folder.filePath("key.pem"), "-out", folder.filePath("cert.pem")});
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile key(folder.filePath("key.pem"));
    QFile cert(folder.filePath("cert.pem"));
    if (!key.open(QIODevice::ReadOnly) || !cert.open(QIODevice::ReadOnly))
        return std::nullopt;
    HostServer::Options::Tls tls{.port = 0, .keyPem = key.readAll(), .certPem = cert.readAll(), .keyPin = {}};
    tls.keyPin = QCryptographicHash::hash(QSslCertificate(tls.certPem).publicKey().toDer(),
                                          QCryptographicHash::Sha256);
    return tls;
}

// The controller page as the tests serve it: one file.
PageFiles onePageFile()
{
    return [](const QString &path) -> std::optional<PageFile> {
        if (path != QLatin1String("index.html"))
            return std::nullopt;
        return PageFile{.body = "<p>play</p>", .contentType = "text/html", .etag = "\"1\""};
    };
}

// `count` idle TCP connections to `port`, from 127.0.0.2 up, one address each, connected in
// this order; fewer when one could not bind or connect.
std::vector<std::unique_ptr<QTcpSocket>> idleSockets(quint16 port, int count)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        if (!socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i))))
            break;
        socket->connectToHost(QHostAddress::LocalHost, port);
        if (!socket->waitForConnected(3000))
            break;
        idle.push_back(std::move(socket));
    }
    return idle;
}

} // namespace

class TestHostServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void welcomesAcceptedHelloWithExactBytes();
    void refusesAndClosesAfterReject();
    void ignoresEverythingBeforeAValidHello();
    void answersPingsOnlyAfterWelcome();
    void repliesLeaveWithoutWaitingForAcknowledgements();
    void deliversInputAtOnceAndLayoutReportsOnALaterTurn();
    void dropsWholeBatchThatDoesNotDecode();
    void welcomesASocketAtMostOnce();
    void reportsEachEndOnce_data();
    void reportsEachEndOnce();
    void acceptsAnyPath();
    void answersPlainHttpWith403_data();
    void answersPlainHttpWith403();
    void servesThePageAndWelcomesOnlyItsOwnOrigin();
    void anUpgradeHeadMustEndInCrlfCrlf_data();
    void anUpgradeHeadMustEndInCrlfCrlf();
    void aBrowserFetchesSixFilesAtOnce();
    void closesSocketsSendingOversizedMessages();
    void closesSocketsThatNeverSayHello();
    void limitsSocketsWaitingForHello();
    void newcomerTakesThePlaceOfTheLongestWaiting();
    void reconnectingPeersCannotPushOutAController();
    void aControllerThatCameBackOftenStillGetsInPastASpreadFlood();
    void anUpgradedControllerOutlastsIdleSocketsAsNewAsItself();
    void returnsSlotOfSocketThatLeftWhileDeciding();
    void closeEndsWhenTheSocketGoesWhileWaiting();
    void cutsAControllerThatDoesNotRead();
    void closesControllersThatFallSilent();
    void aFloodingPeerWaitsItsTurn();
    void whatAPeerSendsWritesNothingToTheLog();
    void failsToStartOnATakenPort();
    void productionLimits();
    void sessionIdsDifferWithinOneMicrosecond();

private:
    std::unique_ptr<HostServer> makeServer(HostServer::Options options = {});
    quint16 startServer(HostServer::Options options = {});

    std::unique_ptr<HostServer> m_server;
    HandshakeDecision m_decision = HandshakeDecision::accept(2);
    Gate *m_gate = nullptr; // when set, decisions wait for it to open
    QList<HelloMessage> m_hellos;
    QList<QHostAddress> m_peers;
    QList<QPointer<ControllerConnection>> m_connected;
    QList<QPointer<ControllerConnection>> m_disconnected;
};

std::unique_ptr<HostServer> TestHostServer::makeServer(HostServer::Options options)
{
    options.bindAddress = QHostAddress::LocalHost;
    return std::make_unique<HostServer>(
        0,
        [this](const HelloMessage &hello, const QHostAddress &peer) -> QCoro::Task<HandshakeDecision> {
            m_hellos.append(hello);
            m_peers.append(peer);
            if (m_gate)
                co_await qCoro(m_gate, &Gate::opened);
            co_return m_decision;
        },
        [this](ControllerConnection *connection) { m_connected.append(connection); },
        [this](ControllerConnection *connection) {
            m_disconnected.append(connection);
            connection->close();
        },
        [] { return QStringLiteral("Studio Mac"); }, options);
}

quint16 TestHostServer::startServer(HostServer::Options options)
{
    m_server = makeServer(options);
    return QCoro::waitFor(m_server->start());
}

void TestHostServer::init()
{
    m_decision = HandshakeDecision::accept(2);
    m_gate = nullptr;
    m_hellos.clear();
    m_peers.clear();
    m_connected.clear();
    m_disconnected.clear();
}

void TestHostServer::cleanup()
{
    m_server.reset();
}

void TestHostServer::welcomesAcceptedHelloWithExactBytes()
{
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(kHello);
    QTRY_COMPARE(client.received.size(), 1);

    QCOMPARE(m_connected.size(), 1);
    ControllerConnection *connection = m_connected.first();
    QCOMPARE(connection->deviceName(), QStringLiteral("Pixel 8"));
    QCOMPARE(connection->platform(), QStringLiteral("android"));
    QCOMPARE(connection->slot(), 2);
    QCOMPARE(m_hellos.first().pin, QStringLiteral("123456"));
    QCOMPARE(m_peers.first(), QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(client.received.first(),
             QStringLiteral(R"({"v":1,"type":"welcome","seq":0,"payload":{"sessionId":")") +
                 connection->sessionId() +
                 QStringLiteral(R"(","slot":2,"hostName":"Studio Mac","maxSlots":4,"protocolVersion":1}})"));
    QVERIFY(m_disconnected.isEmpty());
}

void TestHostServer::refusesAndClosesAfterReject()
{
    m_decision = HandshakeDecision::refuse(QStringLiteral("bad_pin"));
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(kHello);
    QVERIFY(client.disconnected->wait(5000));
    QCOMPARE(client.received,
             QStringList{QStringLiteral(R"({"v":1,"type":"reject","seq":0,"payload":{"reason":"bad_pin"}})")});
    QVERIFY(m_connected.isEmpty());
    QVERIFY(m_disconnected.isEmpty());
}

void TestHostServer::ignoresEverythingBeforeAValidHello()
{
    Client client;
    QVERIFY(client.open(startServer()));
    client.socket->sendBinaryMessage(kHello.toUtf8());
    client.send(QStringLiteral("not json"));
    client.send(QStringLiteral(R"({"type":"input","payload":{"events":[]}})"));
    client.send(QStringLiteral(R"({"type":"hello","payload":{"deviceId":"x"}})"));

    // The valid hello that follows is the first and only one the host considers and answers.
    client.send(kHello);
    QTRY_COMPARE(client.received.size(), 1);
    QCOMPARE(m_hellos.size(), 1);
    QVERIFY(client.received.first().contains(QLatin1String(R"("type":"welcome")")));
}

void TestHostServer::answersPingsOnlyAfterWelcome()
{
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(QStringLiteral(R"({"type":"ping"})"));

    // The welcome comes first and alone: the early ping had no answer.
    client.send(kHello);
    QTRY_COMPARE(client.received.size(), 1);
    QVERIFY(client.received.first().contains(QLatin1String(R"("type":"welcome")")));
    client.send(QStringLiteral(R"({"type":"ping"})"));
    client.send(QStringLiteral(R"({"v":1,"type":"ping","seq":41,"payload":{}})"));
    QTRY_COMPARE(client.received.size(), 3);
    QCOMPARE(client.received[1], QStringLiteral(R"({"v":1,"type":"pong","seq":0,"payload":{}})"));
    QCOMPARE(client.received[2], QStringLiteral(R"({"v":1,"type":"pong","seq":41,"payload":{}})"));
}

// The host's end of a controller's link sends small frames at once (TCP_NODELAY): found among
// this process's sockets as the one bound to the server's port with a peer.
void TestHostServer::repliesLeaveWithoutWaitingForAcknowledgements()
{
    Client client;
    const quint16 port = startServer();
    QVERIFY(client.open(port));
    client.send(kHello);
    QTRY_COMPARE(client.received.size(), 1);
    int accepted = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
            ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        QCOMPARE(noDelay, 1);
        ++accepted;
    }
    QCOMPARE(accepted, 1);
}

void TestHostServer::deliversInputAtOnceAndLayoutReportsOnALaterTurn()
{
    ControllerConnection connection(nullptr, "d", "p", "s", 0);
    QSignalSpy batches(&connection, &ControllerConnection::inputBatch);
    QSignalSpy layouts(&connection, &ControllerConnection::layoutInfo);
    const QvoMessage input = QvoMessage::decode(QStringLiteral(
        R"({"type":"input","seq":1,"payload":{"events":[)"
        R"({"target":"keyboard","kind":"button","code":"KEY_W","state":"down","ts":1},)"
        R"({"target":"mouse","kind":"pointer","dx":3,"dy":-4,"ts":2}]}})"));

    connection.handleMessage(input);
    connection.handleMessage(QvoMessage::decode(
        QStringLiteral(R"({"type":"layout_info","payload":{"layoutName":"Racing"}})")));
    QCOMPARE(batches.size(), 1);
    const auto events = batches[0][0].value<QList<InputEvent>>();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].code, std::optional<QString>("KEY_W"));
    QCOMPARE(events[1].dy, std::optional<double>(-4.0));
    QCOMPARE(layouts.size(), 0);
    QTRY_COMPARE(layouts.size(), 1);
    QCOMPARE(layouts[0][0].value<LayoutInfoMessage>().layoutName, QStringLiteral("Racing"));
    QCOMPARE(layouts[0][0].value<LayoutInfoMessage>().layoutType, QStringLiteral("custom"));

    // Once closed, nothing more of the controller is delivered.
    connection.close();
    connection.handleMessage(input);
    QCOMPARE(batches.size(), 1);
}

void TestHostServer::dropsWholeBatchThatDoesNotDecode()
{
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    QList<InputEvent> events;
    connect(m_connected.first().data(), &ControllerConnection::inputBatch, this,
            [&](const QList<InputEvent> &batch) { events += batch; });

    client.send(QStringLiteral(
        R"({"type":"input","payload":{"events":[{"target":"gamepad","kind":"button","code":"A","state":"down"},)"
        R"({"target":"gamepad","kind":"tilt"}]}})"));
    client.send(QStringLiteral(R"({"type":"input","payload":{}})"));
    // More events than any controller sends in one batch: dropped whole, however valid each is.
    const auto batchOf = [](qsizetype count) {
        QStringList events(count, QStringLiteral(R"({"target":"mouse","kind":"pointer","dx":1})"));
        return QStringLiteral(R"({"type":"input","payload":{"events":[%1]}})")
            .arg(events.join(QLatin1Char(',')));
    };
    client.send(batchOf(kMaxEventsPerBatch + 1));
    client.send(QStringLiteral(
        R"({"type":"input","payload":{"events":[{"target":"gamepad","kind":"motion"}]}})"));
    client.send(batchOf(kMaxEventsPerBatch));
    QVERIFY(client.roundTrip());
    QTRY_COMPARE(events.size(), 1 + kMaxEventsPerBatch);
    QCOMPARE(events[0].kind, InputKind::motion);
    QCOMPARE(client.socket->state(), QAbstractSocket::ConnectedState);
}

void TestHostServer::welcomesASocketAtMostOnce()
{
    Gate gate;
    m_gate = &gate;
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(kHello);
    client.send(kHello);
    QTRY_COMPARE(m_hellos.size(), 1);
    Q_EMIT gate.opened();
    QTRY_COMPARE(client.received.size(), 1);
    QVERIFY(client.roundTrip());
    QCOMPARE(m_hellos.size(), 1);

    // A hello on a welcomed socket is ignored too: same slot, same session.
    m_gate = nullptr;
    client.send(kHello);
    QVERIFY(client.roundTrip());
    QCOMPARE(client.received.size(), 3); // the welcome and two pongs
    QCOMPARE(m_connected.size(), 1);
    QCOMPARE(m_hellos.size(), 1);
}

void TestHostServer::reportsEachEndOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disconnect message") << "disconnect";
    QTest::newRow("client closes") << "close";
    QTest::newRow("connection dropped") << "abort";
}

void TestHostServer::reportsEachEndOnce()
{
    QFETCH(QString, how);
    Client client;
    const quint16 port = startServer();
    QVERIFY(client.open(port));
    client.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);

    if (how == QLatin1String("disconnect")) {
        client.send(disconnectMessage().encode());
        QVERIFY(client.disconnected->wait(5000)); // the host closes its side
    } else if (how == QLatin1String("close")) {
        client.socket->close();
    } else {
        client.socket->abort();
    }
    QTRY_COMPARE(m_disconnected.size(), 1);
    QCOMPARE(m_disconnected.first(), m_connected.first());
    // A whole handshake of another controller later, the end is still reported once.
    Client next;
    QVERIFY(next.open(port));
    next.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);
    QVERIFY(next.roundTrip());
    QCOMPARE(m_disconnected.size(), 1);
}

void TestHostServer::acceptsAnyPath()
{
    Client client;
    QVERIFY(client.open(startServer(), QStringLiteral("/some/other/path?x=1")));
    client.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
}

void TestHostServer::answersPlainHttpWith403_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("CRLF") << QByteArray("GET /qvo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QTest::newRow("bare LF") << QByteArray("GET /qvo HTTP/1.1\nHost: 127.0.0.1\n\n");
    QTest::newRow("no headers, bare LF") << QByteArray("GET / HTTP/1.0\n\n");
}

void TestHostServer::answersPlainHttpWith403()
{
    QFETCH(QByteArray, request);
    HostServer::Options options;
    // Longer than the test's own limit: only an answer, not the timeout, ends the request.
    options.helloTimeout = 60s;
    const quint16 port = startServer(options);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray response;
    QTRY_VERIFY_WITH_TIMEOUT((response += socket.readAll(),
                              socket.state() == QAbstractSocket::UnconnectedState),
                             5000);
    response += socket.readAll();
    QVERIFY2(response.startsWith("HTTP/1.1 403 "), response.constData());
    QVERIFY(response.endsWith("\r\n\r\nQVO host: WebSocket upgrade required"));

    // The server keeps serving WebSockets after a refused plain request.
    Client client;
    QVERIFY(client.open(port));
}

// A browser on the LAN loads the page and opens the controller link from it; a page of any other
// site is refused at the upgrade, before its hello could try a PIN.
void TestHostServer::servesThePageAndWelcomesOnlyItsOwnOrigin()
{
    HostServer::Options options;
    options.pageFiles = onePageFile();
    const quint16 port = startServer(options);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);

    const QByteArray page = fetch(port, "GET /play/ HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    QVERIFY2(page.startsWith("HTTP/1.1 200 OK\r\n"), page.constData());
    QVERIFY(page.endsWith("\r\n\r\n<p>play</p>"));
    const QByteArray root = fetch(port, "GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    QVERIFY2(root.startsWith("HTTP/1.1 403 "), root.constData());

    Client browser;
    browser.socket = std::make_unique<QWebSocket>(QString::fromLatin1("http://" + host));
    QVERIFY(browser.open(port));
    browser.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);

    for (const QString &origin : {QStringLiteral("http://evil.example"),
                                  QStringLiteral("http://127.0.0.1:1")}) {
        Client foreign;
        foreign.socket = std::make_unique<QWebSocket>(origin);
        QVERIFY(!foreign.open(port));
    }
    const QByteArray refused = fetch(port, "GET /qvo HTTP/1.1\r\nHost: " + host +
                                               "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                               "Origin: http://evil.example\r\n"
                                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                               "Sec-WebSocket-Version: 13\r\n\r\n");
    QVERIFY2(refused.startsWith("HTTP/1.1 403 "), refused.constData());
    QCOMPARE(m_hellos.size(), 1);

    // Native controllers send no Origin and are welcomed as before.
    Client native;
    QVERIFY(native.open(port));
    native.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);
}

void TestHostServer::anUpgradeHeadMustEndInCrlfCrlf_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("status");
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13";
    QByteArray bareLf = "GET / HTTP/1.1\nHost: 127.0.0.1\n" + upgrade + "\n\n";
    bareLf.replace("\r\n", "\n");
    const struct {
        const char *name;
        QByteArray head;
        QByteArray status;
    } cases[] = {
        {"CRLF", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade + "\r\n\r\n",
         "HTTP/1.1 101 "},
        {"bare LF", bareLf, "HTTP/1.1 400 "},
        {"shortest bare LF", "GET / HTTP/1.1\nUpgrade: websocket\n\n", "HTTP/1.1 400 "},
        {"CRLF lines, bare LF end", "GET / HTTP/1.1\r\n" + upgrade + "\r\n\n", "HTTP/1.1 400 "},
        {"bare LF, then CRLF end", "GET / HTTP/1.1\r\n" + upgrade + "\n\r\n", "HTTP/1.1 400 "},
        {"CRLF CRLF only after a bare-LF end",
         "GET / HTTP/1.1\n" + upgrade + "\n\nX: y\r\n\r\n", "HTTP/1.1 400 "},
    };
    for (const bool tls : {false, true}) {
        for (const auto &c : cases)
            QTest::addRow("%s%s", tls ? "TLS, " : "", c.name) << tls << c.head << c.status;
    }
}

// The WebSocket server waits for CRLF CRLF; a head that ends otherwise must not reach it, where
// it would wait outside every limit of the front. It is answered and closed at once.
void TestHostServer::anUpgradeHeadMustEndInCrlfCrlf()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, status);
    HostServer::Options options;
    // Longer than the test waits: only the answer may end the connection.
    options.requestTimeout = 60s;
    options.helloTimeout = 60s;
    if (tls) {
        options.tls = makeTlsIdentity();
        QVERIFY(options.tls);
    }
    startServer(options);
    const quint16 port = tls ? m_server->tlsPort() : m_server->port();
    std::unique_ptr<QTcpSocket> socket =
        tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    const QByteArray response = exchange(*socket, port, head, 3s);
    QVERIFY2(response.startsWith(status), response.constData());
    if (status.contains("400"))
        QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
}

// A browser opens up to six connections to a host at once while it loads a page; the limits
// for one address must let all of them through.
void TestHostServer::aBrowserFetchesSixFilesAtOnce()
{
    HostServer::Options options;
    options.pageFiles = onePageFile();
    const quint16 port = startServer(options);
    const QByteArray request =
        "GET /play/index.html HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";

    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 6; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    for (const auto &socket : sockets) {
        QVERIFY(socket->waitForConnected(5000));
        socket->write(request);
    }
    for (const auto &socket : sockets) {
        QByteArray response;
        QTRY_VERIFY_WITH_TIMEOUT((response += socket->readAll(),
                                  socket->state() == QAbstractSocket::UnconnectedState),
                                 5000);
        response += socket->readAll();
        QVERIFY2(response.startsWith("HTTP/1.1 200 OK"), response.constData());
    }
}

void TestHostServer::closesSocketsSendingOversizedMessages()
{
    HostServer::Options options;
    options.maxMessageBytes = 64 * 1024;
    const quint16 port = startServer(options);

    Client idle;
    QVERIFY(idle.open(port));
    idle.send(QString(options.maxMessageBytes + 1, QLatin1Char('x')));
    QVERIFY(idle.disconnected->wait(5000));

    Client welcomed;
    QVERIFY(welcomed.open(port));
    welcomed.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    welcomed.send(QStringLiteral(R"({"type":"ping","payload":{"pad":")") +
                  QString(options.maxMessageBytes, QLatin1Char('x')) + QStringLiteral("\"}}"));
    QVERIFY(welcomed.disconnected->wait(5000));
    QTRY_COMPARE(m_disconnected.size(), 1);

    // A message just under the limit is fine, and the host goes on serving.
    Client next;
    QVERIFY(next.open(port));
    next.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);
    next.send(QStringLiteral(R"({"type":"ping","seq":5,"payload":{"pad":")") +
              QString(options.maxMessageBytes - 100, QLatin1Char('x')) + QStringLiteral("\"}}"));
    QTRY_COMPARE(next.received.size(), 2);
}

void TestHostServer::closesSocketsThatNeverSayHello()
{
    HostServer::Options options;
    options.helloTimeout = 300ms;
    options.requestTimeout = 300ms;
    const quint16 port = startServer(options);

    Client silent;
    Client welcomed;
    QVERIFY(silent.open(port));
    QVERIFY(welcomed.open(port));
    welcomed.send(kHello);
    QVERIFY(silent.disconnected->wait(3000));
    // A silent socket opened after the welcome is dropped later than the welcomed one's hello
    // time would have run out.
    QTRY_COMPARE(welcomed.received.size(), 1);
    Client later;
    QVERIFY(later.open(port));
    QVERIFY(later.disconnected->wait(3000));
    QCOMPARE(welcomed.socket->state(), QAbstractSocket::ConnectedState);
    QVERIFY(welcomed.roundTrip());

    // A raw TCP connection that never finishes its request is dropped too.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(raw.waitForConnected(3000));
    raw.write("GET / HTTP/1.1\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(raw.state(), QAbstractSocket::UnconnectedState, 3000);
}

void TestHostServer::limitsSocketsWaitingForHello()
{
    HostServer::Options options;
    options.maxWaitingSocketsPerAddress = 2;
    const quint16 port = startServer(options);

    // One address holds two waiting sockets at most; the third of its own is refused.
    Client first, second, third;
    QVERIFY(first.open(port));
    QVERIFY(second.open(port));
    third.open(port);
    QTRY_VERIFY(third.socket->state() == QAbstractSocket::UnconnectedState);

    // Welcoming one frees its place for the next.
    first.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    Client fourth;
    QVERIFY(fourth.open(port));
    fourth.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);
}

// Idle connections from other addresses fill the host's waiting places; each newcomer takes the
// place of the one that has waited longest, and a real controller still gets in.
void TestHostServer::newcomerTakesThePlaceOfTheLongestWaiting()
{
    HostServer::Options options;
    options.maxWaitingSockets = 3;
    const quint16 port = startServer(options);
    const auto idle = idleSockets(port, 5);
    QCOMPARE(idle.size(), size_t(5));
    // The first two have made room for the last two.
    QTRY_COMPARE(idle[0]->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(idle[1]->state(), QAbstractSocket::UnconnectedState);

    Client controller;
    QVERIFY(controller.open(port));
    controller.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    QTRY_COMPARE(idle[2]->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(idle[4]->state(), QAbstractSocket::ConnectedState);
}

// Peers that connect again as soon as they are dropped keep the waiting places full; the place
// given up always belongs to the address that has tried most often, so a controller that connected
// once in their midst keeps its place until its hello is welcomed.
void TestHostServer::reconnectingPeersCannotPushOutAController()
{
    HostServer::Options options;
    options.maxWaitingSockets = 4;
    const quint16 port = startServer(options);
    // Declared before the sockets, which report their close to it as they are destroyed.
    int dropped = 0;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    // Each connection is queued at the host before the next starts, so the host takes them in
    // this order.
    const auto dial = [&](int from) {
        auto socket = std::make_unique<QTcpSocket>();
        connect(socket.get(), &QTcpSocket::stateChanged, [&dropped](QAbstractSocket::SocketState state) {
            dropped += state == QAbstractSocket::UnconnectedState ? 1 : 0;
        });
        const bool bound = socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(from)));
        socket->connectToHost(QHostAddress::LocalHost, port);
        const bool connected = socket->waitForConnected(3000);
        peers.push_back(std::move(socket));
        return bound && connected;
    };
    QVERIFY(dial(2));
    QVERIFY(dial(2));
    QVERIFY(dial(3));
    Client controller;
    QVERIFY(controller.open(port));

    // Every place is taken: each newcomer costs one peer its place, or is refused itself once its
    // address is the noisiest of all.
    for (int round = 0; round < 12; ++round) {
        QVERIFY(dial(2 + (round + 2) % 3));
        QTRY_VERIFY(dropped == round + 1 || controller.disconnected->count() > 0);
        QCOMPARE(controller.disconnected->count(), 0);
    }
    controller.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    QCOMPARE(dropped, 12);
}

void TestHostServer::returnsSlotOfSocketThatLeftWhileDeciding()
{
    Gate gate;
    m_gate = &gate;
    Client client;
    QVERIFY(client.open(startServer()));
    client.send(kHello);
    QTRY_COMPARE(m_hellos.size(), 1);
    client.socket->abort();
    QTest::qWait(200);
    Q_EMIT gate.opened();
    QTRY_COMPARE(m_connected.size(), 1);
    QTRY_COMPARE(m_disconnected.size(), 1);
}

// The socket belongs to its session, which may delete it while the connection's close waits for
// the peer's answer; the close must end then, not wait for ever.
// A flood spread over many addresses keeps each one's count low; a controller that has come and
// gone a dozen times has connected more often than any of them, and must still take a place.
void TestHostServer::aControllerThatCameBackOftenStillGetsInPastASpreadFlood()
{
    HostServer::Options options;
    options.maxWaitingSockets = 3;
    const quint16 port = startServer(options);
    for (int visit = 1; visit <= 12; ++visit) {
        Client earlier;
        QVERIFY(earlier.open(port));
        earlier.send(kHello);
        QTRY_COMPARE(m_connected.size(), visit);
    }
    const auto idle = idleSockets(port, 3);
    QCOMPARE(idle.size(), size_t(3));
    Client controller;
    QVERIFY(controller.open(port));
    controller.send(kHello);
    QTRY_COMPARE(m_connected.size(), 13);
    QTRY_COMPARE(idle[0]->state(), QAbstractSocket::UnconnectedState);
}

// The first instant of a flood from many addresses: every address, the controller's too, has
// tried once. The controller has upgraded; sockets that have not even sent a request go first.
void TestHostServer::anUpgradedControllerOutlastsIdleSocketsAsNewAsItself()
{
    HostServer::Options options;
    options.maxWaitingSockets = 3;
    const quint16 port = startServer(options);
    Client controller;
    QVERIFY(controller.open(port));
    const auto idle = idleSockets(port, 3);
    QCOMPARE(idle.size(), size_t(3));
    QTRY_COMPARE(idle[0]->state(), QAbstractSocket::UnconnectedState);
    controller.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    QCOMPARE(controller.disconnected->count(), 0);
}

void TestHostServer::closeEndsWhenTheSocketGoesWhileWaiting()
{
    test::SilentController peer;
    HostServer::Options options;
    // Far more than the system takes at once may wait for this peer.
    options.maxUnsentBytes = 64 << 20;
    // Working off the flood may take the host longer than a lost link's silence (a slow build).
    options.silenceLimit = std::chrono::minutes(10);
    QVERIFY(peer.join(startServer(options), QStringLiteral("123456")));
    QTRY_COMPARE(m_connected.size(), 1);
    QPointer<ControllerConnection> connection = m_connected.first();
    // Pongs pile up on the host, far beyond what the system takes at once: the host's socket
    // then stays closing after close() until they drain.
    peer.floodWithPings(120000);
    QTRY_VERIFY_WITH_TIMEOUT(peer.socket.bytesToWrite() == 0, 20000);
    const QPointer<QWebSocket> hostSocket = connection->parent()->findChild<QWebSocket *>();
    // A sanitizer build works the flood off slowly.
    QTRY_VERIFY_WITH_TIMEOUT(!hostSocket || hostSocket->bytesToWrite() > 2'000'000, 90000);
    QVERIFY(hostSocket);

    QCoro::Task<> closing = connection->close(); // the peer never answers the close frame
    QVERIFY(!closing.isReady());
    delete connection->parent(); // as the session does once its socket has ended

    QVERIFY(QTest::qWaitFor([&] { return closing.isReady(); }, 1000));
    QVERIFY(!connection);
}

// Pings from a controller that never reads: their pongs may wait for it up to 1 MiB, then the
// link is cut as lost, and the host serves everyone else as before.
void TestHostServer::cutsAControllerThatDoesNotRead()
{
    const quint16 port = startServer();
    test::SilentController peer;
    QVERIFY(peer.join(port, QStringLiteral("123456")));
    QTRY_COMPARE(m_connected.size(), 1);
    const auto *hostSocket = m_connected.first()->parent()->findChild<QWebSocket *>();
    qint64 mostUnsent = 0;
    const QDeadlineTimer deadline(20000);
    while (m_disconnected.isEmpty() && !deadline.hasExpired()) {
        peer.floodWithPings(1000);
        QTest::qWait(5);
        if (m_disconnected.isEmpty())
            mostUnsent = std::max(mostUnsent, hostSocket->bytesToWrite());
    }
    QCOMPARE(m_disconnected.size(), 1);
    QVERIFY2(mostUnsent <= kMaxUnsentBytes, QByteArray::number(mostUnsent).constData());

    Client next;
    QVERIFY(next.open(port));
    next.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);
    QVERIFY(next.roundTrip());
}

void TestHostServer::closesControllersThatFallSilent()
{
    HostServer::Options options;
    options.silenceLimit = 300ms;
    const quint16 port = startServer(options);
    Client talking, silent;
    QVERIFY(talking.open(port));
    talking.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    QVERIFY(silent.open(port));
    silent.send(kHello);
    QTRY_COMPARE(m_connected.size(), 2);

    // The talking one, welcomed first, pings more often than the limit until the silent one,
    // welcomed later, has been closed as a lost link.
    const QDeadlineTimer deadline(5000);
    while (silent.socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        QVERIFY(talking.roundTrip());
        QTest::qWait(100);
    }
    QTRY_COMPARE(m_disconnected.size(), 1);
    QCOMPARE(m_disconnected.first(), m_connected.at(1));
    QVERIFY(talking.roundTrip());
}

// A burst of frames from one controller, arriving in one read, is handled a slice at a time, so
// a frame from another controller that comes meanwhile is handled before the burst is through;
// a burst many read buffers long, cut anywhere, is handled whole and in order.
void TestHostServer::aFloodingPeerWaitsItsTurn()
{
    HostServer::Options options;
    options.handlingSlice = 0us; // every frame after the first of a burst waits its turn
    options.maxMessageBytes = 1000; // a read buffer holds about eight of the frames below
    const quint16 port = startServer(options);
    test::SilentController flooding, other;
    QVERIFY(flooding.join(port, QStringLiteral("123456")));
    QVERIFY(other.join(port, QStringLiteral("123456")));
    QTRY_COMPARE(m_connected.size(), 2);

    const QByteArray batch = R"({"v":1,"type":"input","payload":{"events":[{"target":"keyboard",)"
                             R"("kind":"button","code":"KEY_A","state":"down"}]}})";
    // Numbered axis events, so that the order they are handled in shows.
    const auto burst = [&](int from, int frames) {
        QByteArray bytes;
        for (int i = from; i < from + frames; ++i)
            bytes += test::maskedTextFrame(QByteArray(R"({"v":1,"type":"input","payload":{"events":[)"
                                                      R"({"target":"gamepad","kind":"axis",)"
                                                      R"("code":"AXIS_LX","value":)") +
                                           QByteArray::number(i) + "}]}}");
        return bytes;
    };
    QString handled;
    QList<double> keys;
    connect(m_connected[0], &ControllerConnection::inputBatch, this, [&](const QList<InputEvent> &events) {
        handled += u'f';
        keys.append(events.first().value.value_or(-1));
        // The other's frame is on its way once the burst has begun to be handled.
        if (handled == u"f")
            other.sendText(batch);
    });
    connect(m_connected[1], &ControllerConnection::inputBatch, this, [&] { handled += u'o'; });

    flooding.socket.write(burst(0, 8));
    flooding.socket.flush();
    QTRY_COMPARE(handled.size(), 9);
    QVERIFY2(handled.indexOf(u'o') < 8, qPrintable(handled));

    flooding.socket.write(burst(8, 400));
    flooding.socket.flush();
    QTRY_COMPARE(keys.size(), 408);
    for (int i = 0; i < 408; ++i)
        QCOMPARE(keys[i], double(i));
    QVERIFY(m_disconnected.isEmpty());
}

namespace {
QStringList logged;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
}
} // namespace

// Junk, hellos that do not decode and batches that do not either are a peer's doing: they are
// dropped without a line in the log, unless QT_LOGGING_RULES switches the chatter on.
void TestHostServer::whatAPeerSendsWritesNothingToTheLog()
{
    Client client;
    QVERIFY(client.open(startServer()));
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const auto restore = qScopeGuard([&] { qInstallMessageHandler(previous); });
    client.send(QStringLiteral("not json"));
    client.send(QStringLiteral(R"({"type":"hello","payload":{"deviceId":7}})"));
    client.send(kHello);
    QTRY_COMPARE(m_connected.size(), 1);
    client.send(QStringLiteral(R"({"type":"input","payload":{"events":[{"kind":"tilt"}]}})"));
    client.send(QStringLiteral(R"({"type":"layout_info","payload":[]})"));
    QVERIFY(client.roundTrip());
    QCOMPARE(logged, QStringList());
}

void TestHostServer::failsToStartOnATakenPort()
{
    const quint16 port = startServer();
    HostServer::Options options;
    options.bindAddress = QHostAddress::LocalHost;
    HostServer second(port, {}, {}, {}, {}, options);
    try {
        test::run(second.start());
        QFAIL("a second server on the same port must not start");
    } catch (const SocketError &error) {
        QVERIFY(!error.message().isEmpty());
    }
    QVERIFY(!second.isListening());

    // stop() on a server that never started, and twice, is harmless.
    QCoro::waitFor(second.stop());
    QCoro::waitFor(m_server->stop());
    QCoro::waitFor(m_server->stop());
    QVERIFY(!m_server->isListening());
}

void TestHostServer::productionLimits()
{
    const HostServer::Options options;
    QCOMPARE(options.helloTimeout, 10000ms);
    QCOMPARE(options.silenceLimit, 12000ms);
    QCOMPARE(options.requestTimeout, 2000ms);
    QCOMPARE(options.maxWaitingSockets, 32);
    QCOMPARE(options.maxWaitingSocketsPerAddress, 8);
    QCOMPARE(options.maxMessageBytes, quint64(1024 * 1024));
    QCOMPARE(options.maxUnsentBytes, qint64(1024 * 1024));
    QCOMPARE(options.handlingSlice, 2000us);
    QCOMPARE(options.bindAddress, QHostAddress(QHostAddress::AnyIPv4));
}

void TestHostServer::sessionIdsDifferWithinOneMicrosecond()
{
    const qint64 micros = 1767225600000000; // 2026-01-01
    const QString first = makeSessionId(micros);
    const QString second = makeSessionId(micros);
    QVERIFY(first != second);
    QCOMPARE(first.left(10), QString::number(micros, 36));
    QCOMPARE(second.left(10), first.left(10));
    QCOMPARE(second.mid(10).toLongLong(nullptr, 36), first.mid(10).toLongLong(nullptr, 36) + 1);
}

QTEST_GUILESS_MAIN(TestHostServer)
#include "tst_host_server.moc"
