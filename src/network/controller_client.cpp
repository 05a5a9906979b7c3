#include "network/controller_client.h"

#include "network/input_coalescer.h"
#include "protocol/text_limits.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QCoroWebSocket>
#include <QLoggingCategory>
#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QUrl>
#include <QWebSocket>

#include <array>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcControllerClient, "qvo.network.client", QtWarningMsg)

namespace qvo {

// The one-shot answer to a hello: the welcome, the reject, or the end of the socket, whichever
// comes first. Each `connect` makes its own, so a late answer never reaches a newer attempt's
// caller through an older one.
class HandshakeCompletion : public QObject {
    Q_OBJECT

public:
    const std::optional<ConnectResult> &result() const { return m_result; }
    bool isOpen() const { return !m_result; }

    void complete(ConnectResult result)
    {
        if (m_result)
            return;
        m_result = std::move(result);
        Q_EMIT completed();
    }

Q_SIGNALS:
    void completed();

private:
    std::optional<ConnectResult> m_result;
};

namespace {

ConnectResult failure(const QString &reason)
{
    return ConnectResult{.ok = false, .hostName = QString(), .reason = reason};
}

const QString kConnectionClosed = QStringLiteral("connection_closed");
const QString kBadAddress = QStringLiteral("bad_address");
const QString kMessageTooLarge = QStringLiteral("message_too_large");

} // namespace

QLatin1String toName(QvoConnectionState state)
{
    static constexpr std::array names{QLatin1String("connecting"), QLatin1String("connected"),
                                      QLatin1String("rejected"), QLatin1String("disconnected"),
                                      QLatin1String("error")};
    return names[size_t(state)];
}

ControllerClient::ControllerClient(const QString &ip, int port, ControllerClientPeriods periods,
                                   QObject *parent)
    : ControllerClient(ip, port, LinkSecurity{}, periods, parent)
{
}

ControllerClient::ControllerClient(const QString &ip, int port, LinkSecurity security,
                                   ControllerClientPeriods periods, QObject *parent)
    : QObject(parent), m_ip(ip), m_port(port), m_security(std::move(security)), m_periods(periods),
      m_batchTimer(m_periods.inputFlush)
{
    m_keepaliveTimer.setInterval(m_periods.keepalive);
    QObject::connect(&m_keepaliveTimer, &QTimer::timeout, this, &ControllerClient::onKeepaliveTick);
    QObject::connect(&m_batchTimer, &PeriodicTicker::tick, this, [this] { flushPendingInputs(); });
}

QCoro::Task<ConnectResult> ControllerClient::connect(HelloMessage hello)
{
    m_lastHello = hello;
    m_reconnecting = false;
    m_tornDown = false;
    m_lastLossReason.reset();

    auto handshake = std::make_shared<HandshakeCompletion>();
    m_handshake = handshake;

    // The address is a host and nothing else: text that would add a port, a path or a fragment
    // to the URL never reaches it.
    const bool tls = isEncrypted();
    const int port = tls ? m_security.tlsPort : m_port;
    QUrl url;
    url.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(m_ip, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/qvo"));
    // QWebSocket reports a malformed address from inside open(), before anyone could wait for it.
    if (!isHostAddressOrName(m_ip) || !url.isValid() || port < 1 || port > 65535)
        co_return failure(kBadAddress);

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Anything on the network may answer discovery, so the host is not trusted with memory.
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    // Hosts are on the same network; a system proxy would only stand between them.
    socket->setProxy(QNetworkProxy::NoProxy);
    // The host's certificate is its own, signed by nobody: the pinned key is the only trust, so
    // certificate errors are let pass exactly when the key is the pinned one.
    auto identityChanged = std::make_shared<bool>(false);
    if (tls) {
        QObject::connect(socket, &QWebSocket::sslErrors, socket,
                         [this, socket, identityChanged](const QList<QSslError> &) {
                             if (pinMatches(socket->sslConfiguration().peerCertificate()))
                                 socket->ignoreSslErrors();
                             else
                                 *identityChanged = true;
                         });
    }
    const QPointer self(this);
    const bool opened = co_await qCoro(socket).open(url);
    if (!self)
        co_return failure(kConnectionClosed);
    // A certificate that raised no error must still carry the pinned key.
    if (tls && opened && !pinMatches(socket->sslConfiguration().peerCertificate())) {
        *identityChanged = true;
        socket->abort();
    }
    if (*identityChanged) {
        socket->deleteLater();
        co_return failure(QLatin1String(kIdentityChanged));
    }
    if (!opened) {
        const QString error = socket->errorString();
        socket->deleteLater();
        co_return failure(QStringLiteral("connect_error: ") + error);
    }

    // A socket left behind by a lost link is replaced, not reused.
    if (m_channel) {
        cancelSubscription();
        m_channel->deleteLater();
    }
    m_channel = socket;
    emitStatus(QvoConnectionState::connecting);
    subscribe(socket);
    send(hello.toMessage(takeSeq()));

    // The limit bounds only this wait: the socket stays open, and a welcome that arrives later
    // still connects the client.
    if (handshake->isOpen())
        co_await qCoro(handshake.get(), &HandshakeCompletion::completed, m_periods.handshakeLimit);
    co_return handshake->result().value_or(failure(QStringLiteral("timeout")));
}

QCoro::Task<> ControllerClient::disconnect()
{
    flushPendingInputs(/*force=*/true);
    if (m_connected)
        send(disconnectMessage());
    // QWebSocket::close() finishes the closing handshake before it returns, so the socket is
    // closed when this completes.
    tearDownSocket();
    emitStatus(QvoConnectionState::disconnected);
    co_return;
}

QCoro::Task<std::optional<ConnectResult>> ControllerClient::trySoftReconnect()
{
    if (!canReconnect())
        co_return std::nullopt;
    m_reconnecting = true;
    tearDownSocket();

    // Every screen hears the status that started this attempt in one delivery; the others must
    // still find `reconnecting` set, so the new attempt (which clears it) starts on a later turn.
    const QPointer self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return std::nullopt;
    co_return co_await connect(*m_lastHello);
}

void ControllerClient::sendInput(const QList<InputEvent> &events)
{
    if (events.isEmpty() || !m_connected)
        return;
    m_pendingInputs.append(events);
    m_missedPongs = 0;
    if (m_batchTimer.isActive())
        return;
    // The first input after a quiet period goes at once; what follows is gathered into the
    // ticks. The clock stops only on a tick that found nothing to send, so this send comes at
    // least one period after the last batch: still at most one message per period.
    m_batchTimer.start();
    flushPendingInputs();
}

void ControllerClient::sendLayoutInfo(const QString &layoutName, const QString &layoutType)
{
    send(
        LayoutInfoMessage{.layoutName = layoutName, .layoutType = layoutType}.toMessage(takeSeq()));
}

bool ControllerClient::pinMatches(const QSslCertificate &certificate) const
{
    return !certificate.isNull() && m_security.keyPin.size() == 32 &&
           QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256) ==
               m_security.keyPin;
}

void ControllerClient::emitStatus(QvoConnectionState state)
{
    QMetaObject::invokeMethod(
        this, [this, state] { Q_EMIT statusStream(state); }, Qt::QueuedConnection);
}

void ControllerClient::subscribe(QWebSocket *socket)
{
    // Binary frames are not part of the protocol, so only text messages are listened to.
    m_subscription = {
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         &ControllerClient::onFrame),
        QObject::connect(
            socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError error) { onSocketError(socket, error); }),
        QObject::connect(socket, &QWebSocket::disconnected, this,
                         &ControllerClient::onSocketClosed),
    };
}

void ControllerClient::cancelSubscription()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_subscription))
        QObject::disconnect(connection);
    m_subscription.clear();
}

void ControllerClient::onFrame(const QString &text)
{
    try {
        const QvoMessage message = QvoMessage::decode(text);
        if (message.type == msg::welcome) {
            const WelcomeMessage welcome = WelcomeMessage::fromPayload(message.payload);
            m_connected = true;
            m_missedPongs = 0;
            // The host has spent the one-time token: a reconnect shows the PIN instead, and the
            // welcome's resume secret, which the host judges before the PIN and its limits.
            if (m_lastHello) {
                m_lastHello->token.clear();
                m_lastHello->resume = welcome.resume;
            }
            emitStatus(QvoConnectionState::connected);
            startKeepalive();
            if (m_handshake)
                m_handshake->complete(
                    ConnectResult{.ok = true, .hostName = welcome.hostName, .reason = QString()});
        } else if (message.type == msg::reject) {
            const RejectMessage reject = RejectMessage::fromPayload(message.payload);
            // The host closes the socket after a reject; the client leaves that to it.
            emitStatus(QvoConnectionState::rejected);
            if (m_handshake)
                m_handshake->complete(failure(reject.reason));
        } else if (message.type == msg::ping) {
            send(pongMessage(message.seq));
        } else if (message.type == msg::pong && m_unansweredPings.contains(message.seq)) {
            // Only the answer to a ping of ours is a sign of life: a host that pongs unasked
            // would otherwise keep a link alive that carries nothing.
            m_unansweredPings.clear();
            m_missedPongs = 0;
        } else if (message.type == msg::rumble && m_connected) {
            m_lastRumble = RumbleMessage::fromPayload(message.payload);
            Q_EMIT rumbled();
        }
    } catch (const FormatError &error) {
        qCDebug(lcControllerClient) << "Dropped a frame that does not decode:" << error.what();
    }
}

void ControllerClient::onSocketError(QWebSocket *socket, QAbstractSocket::SocketError error)
{
    // A host that drops the TCP connection without a closing handshake has ended the link, not
    // failed it: `disconnected` follows and reports it like an orderly close.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    // The listener ends with its first error; the close that follows is not reported again.
    cancelSubscription();
    const QString text = socket->errorString();
    handleConnectionLost(QvoConnectionState::error, text);
    if (m_handshake)
        m_handshake->complete(failure(text));
}

void ControllerClient::onSocketClosed()
{
    // The socket closes itself on a frame beyond the limit; that is the host's doing.
    const bool tooLarge =
        m_channel && m_channel->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData;
    const QString reason = tooLarge ? kMessageTooLarge : kConnectionClosed;
    handleConnectionLost(QvoConnectionState::disconnected, m_lastLossReason.value_or(reason));
    if (m_handshake)
        m_handshake->complete(failure(reason));
}

void ControllerClient::startKeepalive()
{
    m_missedPongs = 0;
    m_unansweredPings.clear();
    m_keepaliveTimer.start();
}

void ControllerClient::onKeepaliveTick()
{
    // Input on its way counts as a sign of life, so no ping competes with it.
    if (!m_pendingInputs.isEmpty() || m_batchTimer.isActive()) {
        m_missedPongs = 0;
        return;
    }
    if (m_missedPongs >= kMaxMissedPongs) {
        handleConnectionLost(QvoConnectionState::error, QStringLiteral("keepalive_timeout"));
        return;
    }
    ++m_missedPongs;
    const qint64 seq = takeSeq();
    m_unansweredPings.append(seq);
    send(pingMessage(seq));
}

void ControllerClient::handleConnectionLost(QvoConnectionState state, const QString &reason)
{
    // A close after our own teardown, or before the host's welcome, is not news.
    if (state == QvoConnectionState::disconnected && (m_tornDown || !m_connected))
        return;
    m_lastLossReason = reason;
    m_connected = false;
    m_keepaliveTimer.stop();
    flushPendingInputs(/*force=*/true);
    emitStatus(state);
    // A closed socket stays in place until the next connect, reconnect or disconnect; a failed
    // one is released now.
    if (state == QvoConnectionState::error && !m_tornDown)
        tearDownSocket();
}

void ControllerClient::tearDownSocket()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_batchTimer.stop();
    m_pendingInputs.clear();
    m_keepaliveTimer.stop();
    m_connected = false;
    cancelSubscription();
    if (m_channel) {
        m_channel->close();
        m_channel->deleteLater();
        m_channel = nullptr;
    }
}

void ControllerClient::flushPendingInputs(bool force)
{
    if (m_pendingInputs.isEmpty()) {
        // The first empty tick after a burst ends the batching until input flows again.
        if (!force)
            m_batchTimer.stop();
        return;
    }
    // Without a welcome the queue waits; a forced flush still hands it to a socket that is there.
    if (!m_connected && !force)
        return;
    QList<InputEvent> batch = coalesceInputs(std::exchange(m_pendingInputs, {}));
    // An event that cannot be encoded (a number that is not finite) is dropped alone; the rest
    // of the batch still goes.
    batch.removeIf([](const InputEvent &event) {
        const char *field = event.unencodableField();
        if (field)
            qCWarning(lcControllerClient).nospace()
                << "Dropped an input event: its field '" << field << "' is not a finite number";
        return field != nullptr;
    });
    if (batch.isEmpty())
        return;
    send(InputBatchMessage{batch}.toMessage(takeSeq()));
}

void ControllerClient::send(const QvoMessage &message)
{
    // Sending on a socket that is not open does nothing, and write failures arrive through the
    // socket's error signal, so a send never fails its caller. The frame is handed to the
    // system now rather than on the event loop's next pass, which a frame of the screen may
    // hold up for milliseconds.
    if (!m_channel)
        return;
    m_channel->sendTextMessage(message.encode());
    m_channel->flush();
    // A host that stops reading (or floods pings to be answered) would otherwise grow what
    // waits here without bound: past kMaxUnsentBytes the link counts as lost ("host_not_reading").
    if (m_channel->bytesToWrite() > kMaxUnsentBytes)
        handleConnectionLost(QvoConnectionState::error, QStringLiteral("host_not_reading"));
}

} // namespace qvo

#include "controller_client.moc"
