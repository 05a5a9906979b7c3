#include "network/socket_session.h"

#include "protocol/qvo_message.h"

#include <QLoggingCategory>
#include <QWebSocket>

// The server's category: a session's lines are the server's.
Q_DECLARE_LOGGING_CATEGORY(lcHostServer)

namespace qvo {

namespace {

// A socket's share of handling is renewed this often while it has no backlog.
constexpr std::chrono::nanoseconds kSliceWindow = std::chrono::milliseconds(10);

// A WebSocket frame header: 2 bytes, 8 of extended length, 4 of mask.
constexpr qint64 kMaxFrameHeaderBytes = 14;

// A socket reads at most one largest frame per turn of the event loop: the frame reader needs a
// whole frame in the buffer, and more would only be a backlog read in one go.
qint64 readBufferBytes(const SocketSessionContext &context)
{
    return qint64(context.maxMessageBytes) + kMaxFrameHeaderBytes;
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

} // namespace

QString makeSessionId(qint64 micros)
{
    return QString::number(micros, 36) + QString::number(sessionCounter++, 36);
}

SocketSession::SocketSession(const SocketSessionContext &context, QWebSocket *socket,
                             quint64 since, bool encrypted, QObject *parent)
    : QObject(parent), m_context(context), m_socket(socket), m_peer(socket->peerAddress()),
      m_since(since), m_encrypted(encrypted)
{
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(m_context.maxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(m_context.maxMessageBytes);
    socket->setReadBufferSize(readBufferBytes(m_context));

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
    m_helloTimer.start(m_context.helloTimeout);

    // Restarting a timer for every frame would cost more than the rest of a small frame's
    // handling; each frame only notes its arrival, and the timer, when it runs out, waits
    // again for what is left since the last one.
    m_silenceTimer.setSingleShot(true);
    connect(&m_silenceTimer, &QTimer::timeout, this, [this] {
        const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::nanoseconds(nowNs() - m_lastArrivalNs));
        if (quiet < m_context.silenceLimit) {
            m_silenceTimer.start(m_context.silenceLimit - quiet);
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

SocketSession::~SocketSession()
{
    if (m_socket)
        m_socket->disconnect(this);
}

void SocketSession::abortUnwelcomed()
{
    if (!m_connection && m_socket)
        m_socket->abort();
}

// Each socket's frames are handled as they arrive for up to `handlingSlice` of work within
// kSliceWindow. Past that, the frames already read wait in the socket's backlog, which is
// worked off a slice per turn of the event loop, and the socket reads nothing more until the
// backlog is gone: the other sockets are served in between, and a peer that sends faster
// than the host handles is held back by TCP itself, with at most one read buffer waiting.
void SocketSession::onText(const QString &text)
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

void SocketSession::drainBacklog()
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
        m_socket->setReadBufferSize(readBufferBytes(m_context));
}

qint64 SocketSession::sliceBudgetNs() const
{
    return std::chrono::nanoseconds(m_context.handlingSlice).count();
}

void SocketSession::handleText(const QString &text)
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

QCoro::Task<> SocketSession::handshake(HelloMessage hello)
{
    m_deciding = true;
    QPointer<SocketSession> self(this);
    const QHostAddress peer = m_socket ? m_socket->peerAddress() : QHostAddress();
    HandshakeDecision decision;
    try {
        decision = co_await m_context.onHandshake(hello, peer);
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
        welcome(hello, decision.slot, decision.resume);
    } else {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->sendTextMessage(RejectMessage{decision.reason}.toMessage().encode());
            m_socket->close();
        }
        if (m_ended)
            deleteLater();
    }
}

void SocketSession::welcome(const HelloMessage &hello, int slot, const QString &resume)
{
    const QString sessionId = makeSessionId(nowMicros());
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        const WelcomeMessage welcome{.sessionId = sessionId,
                                     .slot = slot,
                                     .hostName = m_context.hostName(),
                                     .resume = resume};
        m_socket->sendTextMessage(welcome.toMessage().encode());
    }
    m_helloTimer.stop();
    m_lastArrivalNs = nowNs();
    m_silenceTimer.start(m_context.silenceLimit);
    m_connection = new ControllerConnection(m_socket, hello.deviceName, hello.platform, sessionId,
                                            slot, m_encrypted, m_context.maxUnsentBytes, this);
    m_context.onConnected(m_connection);
    // The socket may have gone while the decision was pending; the owner still hears of
    // the end so that the slot it gave is returned.
    if (m_ended) {
        notifyDisconnection();
        deleteLater();
    }
}

void SocketSession::onEnded()
{
    m_ended = true;
    m_backlog.clear();
    m_drainTimer.stop();
    notifyDisconnection();
    if (!m_deciding)
        deleteLater();
}

void SocketSession::notifyDisconnection()
{
    if (m_disconnectNotified || !m_connection)
        return;
    m_disconnectNotified = true;
    m_context.onDisconnected(m_connection);
}

} // namespace qvo
