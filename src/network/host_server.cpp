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

// How long no connection arrives, beyond the request time, before the heap is trimmed.
constexpr std::chrono::milliseconds kQuietBeforeRelease{1000};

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
    : QObject(parent), m_port(port), m_options(std::move(options)),
      m_sessionContext{.onHandshake = std::move(onHandshake),
                       .onConnected =
                           [this, onConnected = std::move(onConnected)](
                               ControllerConnection *connection) {
                               // A welcomed peer holds the PIN or the code: its attempt is no
                               // flood's.
                               m_attempts.forgive(connection->peerAddress(),
                                                  m_sessionContext.clock.elapsed());
                               onConnected(connection);
                           },
                       .onDisconnected = std::move(onDisconnected),
                       .hostName = std::move(hostNameProvider),
                       .maxMessageBytes = m_options.maxMessageBytes,
                       .maxUnsentBytes = m_options.maxUnsentBytes,
                       .helloTimeout = m_options.helloTimeout,
                       .silenceLimit = m_options.silenceLimit,
                       .handlingSlice = m_options.handlingSlice,
                       .clock = {}},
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
    m_sessionContext.clock.start();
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
    const qint64 now = m_sessionContext.clock.elapsed();
    int mostAttempts = -1;
    quint64 earliest = 0;
    QTcpSocket *frontVictim = nullptr;
    SocketSession *sessionVictim = nullptr;
    // At equal attempts a socket that has not even sent its request goes before one that has
    // upgraded, and among those of one kind the one waiting longest: in the first instant of a
    // flood from many addresses every address has tried once, the controller's too.
    const auto consider = [&](const QHostAddress &address, quint64 since, bool upgraded) {
        const int attempts = m_attempts.recent(address, now);
        const bool sameKind = upgraded == (sessionVictim != nullptr);
        if (attempts > mostAttempts ||
            (attempts == mostAttempts && sameKind && since < earliest)) {
            mostAttempts = attempts;
            earliest = since;
            return true;
        }
        return false;
    };
    for (const FrontSocket &front : std::as_const(m_front)) {
        if (front.socket && consider(front.peer, front.since, front.upgrading)) {
            frontVictim = front.socket;
            sessionVictim = nullptr;
        }
    }
    for (const QPointer<SocketSession> &session : std::as_const(m_sessions)) {
        if (session && session->isWaiting() && consider(session->peer(), session->since(), true)) {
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

void HostServer::removeFront(QTcpSocket *socket)
{
    m_front.removeIf([socket](const FrontSocket &front) { return front.socket == socket; });
}

void HostServer::cutOffLateFront()
{
    const qint64 now = m_sessionContext.clock.elapsed();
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
    m_lastArrival = m_sessionContext.clock.elapsed();
    if (!m_quietRelease.isActive())
        m_quietRelease.start(m_options.requestTimeout + kQuietBeforeRelease);
}

void HostServer::releaseIfQuiet()
{
    const auto quiet = std::chrono::milliseconds(m_sessionContext.clock.elapsed() - m_lastArrival);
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
        m_attempts.record(peer, m_sessionContext.clock.elapsed());
        noteArrival();
        if (waitingFrom(peer) >= m_options.maxWaitingSocketsPerAddress ||
            (waitingCount() >= m_options.maxWaitingSockets && !makeRoomFor(peer))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The operating system's own check of a link that has gone quiet, behind the host's.
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        // Each frame to a controller (a pong, a rumble) leaves at once, not after the previous
        // one's acknowledgement, which a phone may hold back for tens of milliseconds.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_front.append(FrontSocket{.socket = socket,
                                   .peer = peer,
                                   .since = m_waitStamp++,
                                   .deadline = m_sessionContext.clock.elapsed() + m_options.requestTimeout.count()});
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
    case RequestHead::malformedUpgrade:
        // The socket keeps its waiting place until it is closed, as a plain request's does.
        socket->disconnect(this);
        answerAndClose(socket, badRequestResponse());
        return;
    case RequestHead::webSocketUpgrade:
        socket->disconnect(this);
        if (const auto request = parseHttpRequest(socket->peek(kMaxRequestHeadBytes));
            !request || !isTrustedUpgrade(*request, m_ownHostNames)) {
            // A page of another site must not reach the hello, where it could guess PINs
            // through a visitor's browser.
            answerAndClose(socket, forbiddenResponse());
            return;
        }
        for (FrontSocket &front : m_front) {
            if (front.socket == socket)
                front.upgrading = true;
        }
        // The WebSocket server reads the upgrade request itself; nothing has been consumed yet.
        // It deletes the socket once it ends; until the socket becomes a session it stays in the
        // front list, under its request time limit.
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
        // Its TCP socket leaves the front list as the session takes its place: one connection
        // has one peer port on one local port.
        m_front.removeIf([socket](const FrontSocket &front) {
            return front.upgrading && front.socket && front.socket->peerPort() == socket->peerPort() &&
                   front.socket->localPort() == socket->localPort() &&
                   front.socket->peerAddress().isEqual(socket->peerAddress());
        });
        const bool encrypted = m_tlsPort != 0 && socket->localPort() == m_tlsPort;
        m_sessions.append(
            new SocketSession(m_sessionContext, socket, m_waitStamp++, encrypted, this));
    }
}

} // namespace qvo
