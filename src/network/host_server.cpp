#include "network/host_server.h"

#include "network/http_request.h"
#include "network/request_head.h"
#include "network/socket_error.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Off below warnings unless QT_LOGGING_RULES asks: what a peer sends must not fill the log.
Q_LOGGING_CATEGORY(lcHostServer, "qvo.host.server", QtWarningMsg)

namespace qvo {

namespace {

// A socket's share of handling is renewed this often while it has no backlog.
// How long no connection arrives, beyond the request time, before the heap is trimmed.
constexpr std::chrono::milliseconds kQuietBeforeRelease{1000};

constexpr std::chrono::nanoseconds kSliceWindow = std::chrono::milliseconds(10);

// A WebSocket frame header: 2 bytes, 8 of extended length, 4 of mask.
constexpr qint64 kMaxFrameHeaderBytes = 14;

// A socket reads at most one largest frame per turn of the event loop: the frame reader needs a
// whole frame in the buffer, and more would only be a backlog read in one go.
qint64 readBufferBytes(const HostServer::Options &options)
{
    return qint64(options.maxMessageBytes) + kMaxFrameHeaderBytes;
}

// The read buffer of a socket whose backlog is being worked off: full at once, so it reads no
// more (0 would mean unlimited).
constexpr qint64 kPausedReadBufferBytes = 1;

qint64 sessionCounter = 0;

qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Writes the whole answer and closes once it is sent. What the peer sent is read first: a
// socket closed with unread bytes would reset the connection and lose the answer.
void answerAndClose(QTcpSocket *socket, const HttpResponse &response)
{
    socket->readAll();
    socket->write(response.head);
    // The socket's buffer keeps a shared reference to a built-in file's bytes, not a copy.
    if (!response.body.isEmpty())
        socket->write(response.body);
    socket->disconnectFromHost();
}

QStringList defaultOwnHostNames()
{
    QStringList names{QStringLiteral("localhost")};
    if (const QString name = QHostInfo::localHostName(); !name.isEmpty())
        names << name << name + QStringLiteral(".local");
    return names;
}

// Makes each accepted connection a server-side QSslSocket, still unencrypted, so the host's
// front can count and time it like a plain one before it starts the handshake.
// `ready` makes the TLS settings before the first socket is made, since a QSslSocket takes Qt's
// TLS backend as it is at its construction; a connection that finds TLS unusable is closed.
class TlsTcpServer : public QTcpServer {
public:
    explicit TlsTcpServer(std::function<bool()> ready) : m_ready(std::move(ready)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = m_ready() ? new QSslSocket(this) : new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor) || !qobject_cast<QSslSocket *>(socket)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }

private:
    std::function<bool()> m_ready;
};

} // namespace

QString makeSessionId(qint64 micros)
{
    return QString::number(micros, 36) + QString::number(sessionCounter++, 36);
}

// One upgraded socket, from upgrade until it ends: runs the hello handshake, then holds the
// socket's ControllerConnection and reports its end to the owner once.
class SocketSession : public QObject {
public:
    SocketSession(HostServer *server, QWebSocket *socket)
        : QObject(server), m_server(server), m_socket(socket), m_peer(socket->peerAddress()),
          m_since(server->m_waitStamp++),
          m_encrypted(server->m_tlsPort != 0 && socket->localPort() == server->m_tlsPort)
    {
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(server->m_options.maxMessageBytes);
        socket->setMaxAllowedIncomingMessageSize(server->m_options.maxMessageBytes);
        socket->setReadBufferSize(readBufferBytes(server->m_options));

        connect(socket, &QWebSocket::textMessageReceived, this, &SocketSession::onText);
        connect(socket, &QWebSocket::disconnected, this, &SocketSession::onEnded);
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
            notifyDisconnection();
            if (m_socket)
                m_socket->close();
        });

        m_helloTimer.setSingleShot(true);
        connect(&m_helloTimer, &QTimer::timeout, this, [this] {
            if (!m_connection && !m_deciding && m_socket) {
                qCInfo(lcHostServer) << "Closing a socket that sent no hello in time";
                m_socket->abort();
            }
        });
        m_helloTimer.start(server->m_options.helloTimeout);

        // Restarting a timer for every frame would cost more than the rest of a small frame's
        // handling; each frame only notes its arrival, and the timer, when it runs out, waits
        // again for what is left since the last one.
        m_silenceTimer.setSingleShot(true);
        connect(&m_silenceTimer, &QTimer::timeout, this, [this] {
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::nanoseconds(nowNs() - m_lastArrivalNs));
            if (quiet < m_server->m_options.silenceLimit) {
                m_silenceTimer.start(m_server->m_options.silenceLimit - quiet);
                return;
            }
            qCInfo(lcHostServer) << "Closing a controller that has been silent too long";
            if (m_socket)
                m_socket->abort();
        });

        m_drainTimer.setSingleShot(true);
        m_drainTimer.setInterval(0);
        connect(&m_drainTimer, &QTimer::timeout, this, &SocketSession::drainBacklog);
    }

    ~SocketSession() override
    {
        if (m_socket)
            m_socket->disconnect(this);
    }

    // Upgraded, neither welcomed nor ended yet.
    bool isWaiting() const { return !m_connection && !m_ended; }
    // Where the socket came from, kept from its start: an ended socket no longer knows.
    const QHostAddress &peer() const { return m_peer; }
    // When it started to wait as an upgraded socket, on the server's stamp.
    quint64 since() const { return m_since; }

    void abortUnwelcomed()
    {
        if (!m_connection && m_socket)
            m_socket->abort();
    }

private:
    // Each socket's frames are handled as they arrive for up to `handlingSlice` of work within
    // kSliceWindow. Past that, the frames already read wait in the socket's backlog, which is
    // worked off a slice per turn of the event loop, and the socket reads nothing more until the
    // backlog is gone: the other sockets are served in between, and a peer that sends faster
    // than the host handles is held back by TCP itself, with at most one read buffer waiting.
    void onText(const QString &text)
    {
        const qint64 now = nowNs();
        m_lastArrivalNs = now;
        if (m_backlog.isEmpty()) {
            if (now - m_sliceStartNs >= kSliceWindow.count()) {
                m_sliceStartNs = now;
                m_sliceSpentNs = 0;
            }
            if (m_sliceSpentNs <= sliceBudgetNs()) {
                handleText(text);
                m_sliceSpentNs += nowNs() - now;
                return;
            }
            // A socket whose read buffer is full reads no more; the frame reader keeps what it
            // has of a frame and goes on once the buffer may grow again.
            if (m_socket)
                m_socket->setReadBufferSize(kPausedReadBufferBytes);
            m_drainTimer.start();
        }
        m_backlog.append(text);
    }

    void drainBacklog()
    {
        QPointer<SocketSession> self(this);
        m_sliceStartNs = nowNs();
        m_sliceSpentNs = 0;
        while (!m_backlog.isEmpty() && m_sliceSpentNs <= sliceBudgetNs()) {
            handleText(m_backlog.takeFirst());
            if (!self)
                return;
            m_sliceSpentNs = nowNs() - m_sliceStartNs;
        }
        if (!m_backlog.isEmpty())
            m_drainTimer.start();
        else if (m_socket)
            m_socket->setReadBufferSize(readBufferBytes(m_server->m_options));
    }

    // Nanoseconds on the server's clock, which every session shares.
    qint64 nowNs() const { return m_server->m_clock.nsecsElapsed(); }

    qint64 sliceBudgetNs() const
    {
        return std::chrono::nanoseconds(m_server->m_options.handlingSlice).count();
    }

    void handleText(const QString &text)
    {
        QvoMessage message;
        try {
            message = QvoMessage::decode(text);
        } catch (const FormatError &error) {
            qCDebug(lcHostServer) << "Dropped an undecodable frame:" << error.what();
            return;
        }
        if (m_connection) {
            m_connection->handleMessage(message);
            return;
        }
        // Until the first hello has been decided, further hellos are ignored: a socket is
        // welcomed at most once.
        if (message.type != msg::hello || m_deciding)
            return;
        HelloMessage hello;
        try {
            hello = HelloMessage::fromPayload(message.payload);
        } catch (const FormatError &error) {
            qCInfo(lcHostServer) << "Ignored a hello that does not decode:" << error.what();
            return;
        }
        handshake(std::move(hello));
    }

    QCoro::Task<> handshake(HelloMessage hello)
    {
        m_deciding = true;
        QPointer<SocketSession> self(this);
        const QHostAddress peer = m_socket ? m_socket->peerAddress() : QHostAddress();
        HandshakeDecision decision;
        try {
            decision = co_await m_server->m_onHandshake(hello, peer);
        } catch (const std::exception &error) {
            qCWarning(lcHostServer) << "Handshake decision failed:" << error.what();
            if (self)
                m_deciding = false;
            co_return;
        }
        if (!self)
            co_return;
        m_deciding = false;

        if (decision.accepted) {
            welcome(hello, decision.slot);
        } else {
            if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
                m_socket->sendTextMessage(RejectMessage{decision.reason}.toMessage().encode());
                m_socket->close();
            }
            if (m_ended)
                deleteLater();
        }
    }

    void welcome(const HelloMessage &hello, int slot)
    {
        const QString sessionId = makeSessionId(nowMicros());
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            const WelcomeMessage welcome{.sessionId = sessionId,
                                         .slot = slot,
                                         .hostName = m_server->m_hostNameProvider()};
            m_socket->sendTextMessage(welcome.toMessage().encode());
        }
        m_helloTimer.stop();
        m_lastArrivalNs = nowNs();
        m_silenceTimer.start(m_server->m_options.silenceLimit);
        m_connection = new ControllerConnection(m_socket, hello.deviceName, hello.platform,
                                                sessionId, slot, m_encrypted, this);
        m_server->m_onConnected(m_connection);
        // The socket may have gone while the decision was pending; the owner still hears of
        // the end so that the slot it gave is returned.
        if (m_ended) {
            notifyDisconnection();
            deleteLater();
        }
    }

    void onEnded()
    {
        m_ended = true;
        m_backlog.clear();
        m_drainTimer.stop();
        notifyDisconnection();
        if (!m_deciding)
            deleteLater();
    }

    void notifyDisconnection()
    {
        if (m_disconnectNotified || !m_connection)
            return;
        m_disconnectNotified = true;
        m_server->m_onDisconnected(m_connection);
    }

    HostServer *m_server;
    QPointer<QWebSocket> m_socket;
    QHostAddress m_peer;
    quint64 m_since;
    // Came through the TLS listener.
    bool m_encrypted;
    ControllerConnection *m_connection = nullptr;
    QTimer m_helloTimer;
    QTimer m_silenceTimer;
    QTimer m_drainTimer;
    qint64 m_lastArrivalNs = 0;
    qint64 m_sliceStartNs = 0;
    qint64 m_sliceSpentNs = 0;
    QList<QString> m_backlog;
    bool m_deciding = false;
    bool m_ended = false;
    bool m_disconnectNotified = false;
};

HostServer::HostServer(quint16 port, HandshakeHandler onHandshake, ConnectionHandler onConnected,
                       ConnectionHandler onDisconnected, HostNameProvider hostNameProvider,
                       QObject *parent)
    : HostServer(port, std::move(onHandshake), std::move(onConnected), std::move(onDisconnected),
                 std::move(hostNameProvider), Options{}, parent)
{
}

HostServer::HostServer(quint16 port, HandshakeHandler onHandshake, ConnectionHandler onConnected,
                       ConnectionHandler onDisconnected, HostNameProvider hostNameProvider,
                       Options options, QObject *parent)
    : QObject(parent), m_port(port), m_onHandshake(std::move(onHandshake)),
      m_onConnected([this, onConnected = std::move(onConnected)](ControllerConnection *connection) {
          // A welcomed peer holds the PIN or the code: its attempt is no flood's.
          m_attempts.forgive(connection->peerAddress(), m_clock.elapsed());
          onConnected(connection);
      }),
      m_onDisconnected(std::move(onDisconnected)),
      m_hostNameProvider(std::move(hostNameProvider)), m_options(std::move(options)),
      m_ownHostNames(m_options.ownHostNames.isEmpty() ? defaultOwnHostNames()
                                                      : m_options.ownHostNames),
      m_webSockets(QStringLiteral("Qovara host"), QWebSocketServer::NonSecureMode)
{
    m_webSockets.setHandshakeTimeout(m_options.helloTimeout);
    // Controllers are on the same network: no proxy applies, and asking the system for one
    // would start a resolver thread the host would carry for its whole life.
    m_tcp.setProxy(QNetworkProxy::NoProxy);
    connect(&m_tcp, &QTcpServer::newConnection, this, [this] { acceptTcpConnections(&m_tcp); });
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &HostServer::acceptWebSockets);
    m_frontDeadline.setSingleShot(true);
    connect(&m_frontDeadline, &QTimer::timeout, this, &HostServer::cutOffLateFront);
    m_quietRelease.setSingleShot(true);
    connect(&m_quietRelease, &QTimer::timeout, this, &HostServer::releaseIfQuiet);
    m_clock.start();
}

HostServer::~HostServer()
{
    // Sessions die with the server; their owner is going away too and must not be called back.
    for (const QPointer<SocketSession> &session : std::as_const(m_sessions))
        delete session.data();
}

QCoro::Task<quint16> HostServer::start()
{
    if (!m_tcp.isListening()) {
        if (!m_tcp.listen(m_options.bindAddress, m_port))
            throw SocketError::bindFailed(QLatin1String("TCP"), m_port, m_tcp.serverError(),
                                          m_tcp.errorString());
        m_port = m_tcp.serverPort();
    }
    if (m_options.tls && !(m_tlsTcp && m_tlsTcp->isListening())) {
        if (!m_tlsTcp) {
            m_tlsTcp = std::make_unique<TlsTcpServer>([this] { return ensureTlsConfiguration(); });
            m_tlsTcp->setProxy(QNetworkProxy::NoProxy);
            connect(m_tlsTcp.get(), &QTcpServer::newConnection, this,
                    [this] { acceptTcpConnections(m_tlsTcp.get()); });
        }
        // A restart listens where the codes on show already point.
        const quint16 wanted = m_tlsPort ? m_tlsPort : m_options.tls->port;
        if (!m_tlsTcp->listen(m_options.bindAddress, wanted)) {
            const auto error = SocketError::bindFailed(QLatin1String("TLS"), wanted,
                                                       m_tlsTcp->serverError(),
                                                       m_tlsTcp->errorString());
            m_tcp.close();
            throw error;
        }
        m_tlsPort = m_tlsTcp->serverPort();
    }
    co_return m_port;
}

bool HostServer::ensureTlsConfiguration()
{
    if (m_tlsConfiguration || m_tlsUnusable)
        return !m_tlsUnusable;
    if (m_options.beforeFirstTls)
        m_options.beforeFirstTls();
    const QSslKey key(m_options.tls->keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    const QSslCertificate certificate(m_options.tls->certPem, QSsl::Pem);
    // The certificate must present the very key whose hash the QR codes carry.
    if (key.isNull() || certificate.isNull() ||
        QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256) !=
            m_options.tls->keyPin) {
        qCWarning(lcHostServer) << "The host's TLS identity is unusable; TLS connections are dropped";
        m_tlsUnusable = true;
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    m_tlsConfiguration = configuration;
    return true;
}

QCoro::Task<> HostServer::stop()
{
    m_tcp.close();
    if (m_tlsTcp)
        m_tlsTcp->close();
    for (const FrontSocket &front : std::exchange(m_front, {})) {
        if (front.socket)
            front.socket->abort();
    }
    for (const QPointer<SocketSession> &session : std::as_const(m_sessions)) {
        if (session)
            session->abortUnwelcomed();
    }
    co_return;
}

int HostServer::waitingFrom(const QHostAddress &peer) const
{
    int count = 0;
    for (const FrontSocket &front : m_front) {
        if (front.socket && front.peer.isEqual(peer))
            ++count;
    }
    for (const QPointer<SocketSession> &session : m_sessions) {
        if (session && session->isWaiting() && session->peer().isEqual(peer))
            ++count;
    }
    return count;
}

int HostServer::waitingCount() const
{
    int count = 0;
    for (const FrontSocket &front : m_front)
        count += front.socket ? 1 : 0;
    for (const QPointer<SocketSession> &session : m_sessions)
        count += session && session->isWaiting() ? 1 : 0;
    return count;
}

bool HostServer::makeRoomFor(const QHostAddress &peer)
{
    const qint64 now = m_clock.elapsed();
    int mostAttempts = -1;
    quint64 earliest = 0;
    QTcpSocket *frontVictim = nullptr;
    SocketSession *sessionVictim = nullptr;
    const auto consider = [&](const QHostAddress &address, quint64 since) {
        const int attempts = m_attempts.recent(address, now);
        if (attempts > mostAttempts || (attempts == mostAttempts && since < earliest)) {
            mostAttempts = attempts;
            earliest = since;
            return true;
        }
        return false;
    };
    for (const FrontSocket &front : std::as_const(m_front)) {
        if (front.socket && consider(front.peer, front.since)) {
            frontVictim = front.socket;
            sessionVictim = nullptr;
        }
    }
    for (const QPointer<SocketSession> &session : std::as_const(m_sessions)) {
        if (session && session->isWaiting() && consider(session->peer(), session->since())) {
            sessionVictim = session;
            frontVictim = nullptr;
        }
    }
    if (m_attempts.recent(peer, now) > mostAttempts)
        return false;
    if (sessionVictim) {
        sessionVictim->abortUnwelcomed();
    } else if (frontVictim) {
        removeFront(frontVictim);
        frontVictim->abort();
    }
    return true;
}

bool HostServer::removeFront(QTcpSocket *socket)
{
    return m_front.removeIf([socket](const FrontSocket &front) { return front.socket == socket; }) > 0;
}

void HostServer::cutOffLateFront()
{
    const qint64 now = m_clock.elapsed();
    // The front is in order of arrival, so of deadline too.
    QList<QPointer<QTcpSocket>> late;
    while (!m_front.isEmpty() && (!m_front.first().socket || m_front.first().deadline <= now)) {
        if (m_front.first().socket)
            late.append(m_front.first().socket);
        m_front.removeFirst();
    }
    for (const QPointer<QTcpSocket> &socket : std::as_const(late)) {
        if (socket)
            socket->abort();
    }
    if (!m_front.isEmpty())
        m_frontDeadline.start(std::chrono::milliseconds(m_front.first().deadline - now));
}

void HostServer::noteArrival()
{
    m_lastArrival = m_clock.elapsed();
    if (!m_quietRelease.isActive())
        m_quietRelease.start(m_options.requestTimeout + kQuietBeforeRelease);
}

void HostServer::releaseIfQuiet()
{
    const auto quiet = std::chrono::milliseconds(m_clock.elapsed() - m_lastArrival);
    const auto wanted = m_options.requestTimeout + kQuietBeforeRelease;
    if (quiet < wanted) {
        m_quietRelease.start(wanted - quiet);
        return;
    }
#if defined(__GLIBC__)
    // A burst of connections (TLS handshakes above all) spreads its buffers through the heap, and
    // glibc keeps what they freed; once they are gone, give the whole free pages back.
    malloc_trim(0);
#endif
}

void HostServer::acceptTcpConnections(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        m_front.removeIf([](const FrontSocket &front) { return !front.socket; });
        m_sessions.removeAll(nullptr);
        const QHostAddress peer = socket->peerAddress();
        m_attempts.record(peer, m_clock.elapsed());
        noteArrival();
        if (waitingFrom(peer) >= m_options.maxWaitingSocketsPerAddress ||
            (waitingCount() >= m_options.maxWaitingSockets && !makeRoomFor(peer))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The operating system's own check of a link that has gone quiet, behind the host's.
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        m_front.append(FrontSocket{.socket = socket,
                                   .peer = peer,
                                   .since = m_waitStamp++,
                                   .deadline = m_clock.elapsed() + m_options.requestTimeout.count()});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspectRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A TLS socket's request head is read, decrypted, once its handshake is done; the
        // handshake runs inside the same request time limit.
        if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
            tls->setSslConfiguration(*m_tlsConfiguration);
            tls->startServerEncryption();
        }
        if (!m_frontDeadline.isActive())
            m_frontDeadline.start(m_options.requestTimeout);
    }
}

void HostServer::inspectRequest(QTcpSocket *socket)
{
    switch (inspectRequestHead(socket->peek(kMaxRequestHeadBytes))) {
    case RequestHead::incomplete:
        return;
    case RequestHead::tooLarge:
        removeFront(socket);
        socket->abort();
        return;
    case RequestHead::plainHttp:
        answerPlainRequest(socket, socket->peek(kMaxRequestHeadBytes));
        return;
    case RequestHead::webSocketUpgrade:
        removeFront(socket);
        if (const auto request = parseHttpRequest(socket->peek(kMaxRequestHeadBytes));
            !request || !isTrustedUpgrade(*request, m_ownHostNames)) {
            // A page of another site must not reach the hello, where it could guess PINs
            // through a visitor's browser.
            socket->disconnect(this);
            answerAndClose(socket, forbiddenResponse());
            return;
        }
        socket->disconnect(this);
        // The WebSocket server reads the upgrade request itself; nothing has been consumed yet.
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_webSockets.handleConnection(socket);
        return;
    }
}

void HostServer::answerPlainRequest(QTcpSocket *socket, QByteArrayView head)
{
    socket->disconnect(this);
    const HttpResponse response =
        answerHttpRequest(parseHttpRequest(head), m_options.pageFiles, m_ownHostNames);
    // The socket stays in the front list, counted as waiting, until it is closed and deleted;
    // the request timeout still cuts off a peer that does not take its answer.
    answerAndClose(socket, response);
}

void HostServer::acceptWebSockets()
{
    // Each was admitted as a TCP connection and still counts as waiting, now as a session.
    while (QWebSocket *socket = m_webSockets.nextPendingConnection()) {
        m_sessions.removeAll(nullptr);
        m_sessions.append(new SocketSession(this, socket));
    }
}

} // namespace qvo
