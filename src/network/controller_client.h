#pragma once

#include "network/periodic_ticker.h"
#include "protocol/input_event.h"
#include "protocol/session_messages.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QSslCertificate;
class QWebSocket;

namespace qvo {

// How long `connect` waits for the host's answer after sending the hello.
inline constexpr std::chrono::milliseconds kHandshakeLimit = std::chrono::seconds(6);
// Keep-alive tick; the link counts as lost on the fifth tick without a sign of life.
inline constexpr std::chrono::milliseconds kKeepalivePeriod = std::chrono::seconds(5);
// At most one input envelope per period while input flows.
inline constexpr std::chrono::milliseconds kInputFlushPeriod = std::chrono::milliseconds(16);
// Keep-alive pings that may go unanswered; the tick after the last of them declares the loss.
inline constexpr int kMaxMissedPongs = 4;

// The client's link as the controller-mode screens see it. Held in memory only, never sent.
enum class QvoConnectionState { connecting, connected, rejected, disconnected, error };

// "connecting", "connected", …: the enumerator's name, for logs and the command line.
QLatin1String toName(QvoConnectionState state);

// The outcome of one `connect`; failures travel as values.
struct ConnectResult {
    bool ok = false;
    // The welcome's host name; empty on failure.
    QString hostName{};
    // Empty on success; otherwise "timeout", "connection_closed", "message_too_large" (the host
    // sent a frame beyond kMaxMessageBytes), "bad_address" (the address is not an IP address or
    // a host name), "connect_error: " + the socket layer's text, the socket error's text, or the
    // host's reject reason ("bad_pin", …).
    QString reason{};

    friend bool operator==(const ConnectResult &, const ConnectResult &) = default;
};

// The client's timing; tests shorten it, the app keeps the defaults.
struct ControllerClientPeriods {
    std::chrono::milliseconds handshakeLimit = kHandshakeLimit;
    std::chrono::milliseconds keepalive = kKeepalivePeriod;
    std::chrono::milliseconds inputFlush = kInputFlushPeriod;
};

// How the client reaches the host: plain ws on the host's port, or, with a `tlsPort`, wss there
// with the host's key pinned, as a v2 QR code gives them.
struct LinkSecurity {
    int tlsPort = 0;   // 0: plain ws
    QByteArray keyPin; // with tlsPort: SHA-256 of the host's public key (SPKI DER), 32 bytes

    friend bool operator==(const LinkSecurity &, const LinkSecurity &) = default;
};

// The reason of a TLS connect whose host presented another key than the pinned one; no hello
// was sent.
inline constexpr char kIdentityChanged[] = "identity_changed";

class HandshakeCompletion;

// The controller's end of the link to one host: opens ws://ip:port/qvo, performs the hello /
// welcome / reject handshake, keeps an idle link alive with pings, notices a dead one, and
// sends the controls' input in coalesced batches. One sequence counter numbers every hello,
// ping, input and layout_info envelope for the client's whole life, across reconnects.
class ControllerClient : public QObject {
    Q_OBJECT

public:
    // `ip` as the user typed, scanned or discovered it; opens nothing yet.
    ControllerClient(const QString &ip, int port, ControllerClientPeriods periods = {},
                     QObject *parent = nullptr);
    // The same over TLS when `security` has a TLS port: every connect, reconnects included, then
    // dials wss://ip:tlsPort/qvo and goes no further than the TLS handshake unless the host's
    // public key hashes to the pin ("identity_changed").
    ControllerClient(const QString &ip, int port, LinkSecurity security,
                     ControllerClientPeriods periods = {}, QObject *parent = nullptr);

    // Never throws: every failure, including an address that does not parse, is a result.
    QCoro::Task<ConnectResult> connect(HelloMessage hello);

    // Sends the pending input as one last batch, the disconnect envelope (only when welcomed),
    // closes the socket and reports `disconnected`, also when the client never connected.
    QCoro::Task<> disconnect();

    // Reconnects in place with the hello of the last `connect`. Gives none, without doing
    // anything, when there was no connect, the link is up, or another reconnect is under way.
    QCoro::Task<std::optional<ConnectResult>> trySoftReconnect();

    // Sends events at once after a quiet period (no batch in the last flush period), otherwise
    // queues them for the next flush. Dropped while the link is not welcomed.
    void sendInput(const QList<InputEvent> &events);
    // Sends at once, outside the input queue. Names the layout on the play screen and its
    // category.
    void sendLayoutInfo(const QString &layoutName, const QString &layoutType);

    QString ip() const { return m_ip; }
    int port() const { return m_port; }
    const LinkSecurity &security() const { return m_security; }
    bool isEncrypted() const { return m_security.tlsPort > 0; }
    bool isConnected() const { return m_connected; }
    // The last rumble the host passed on from a game for this controller's pad; all 0 before
    // the first.
    RumbleMessage lastRumble() const { return m_lastRumble; }
    bool isReconnecting() const { return m_reconnecting; }
    // Whether `trySoftReconnect` would start an attempt now.
    bool canReconnect() const { return m_lastHello && !m_reconnecting && !m_connected; }
    // Why the link was last lost ("connection_closed", "keepalive_timeout", a socket error's
    // text); cleared by `connect`.
    std::optional<QString> lastLossReason() const { return m_lastLossReason; }
    ControllerClientPeriods periods() const { return m_periods; }

Q_SIGNALS:
    // Delivered on a later turn of the event loop, never from inside the call that causes it;
    // a listener connected late sees only later changes.
    void statusStream(qvo::QvoConnectionState state);
    // A `rumble` arrived (lastRumble() has it).
    void rumbled();

private:
    void emitStatus(QvoConnectionState state);
    // Whether `certificate` carries the pinned key.
    bool pinMatches(const QSslCertificate &certificate) const;
    void subscribe(QWebSocket *socket);
    void cancelSubscription();
    void onFrame(const QString &text);
    void onSocketError(QWebSocket *socket, QAbstractSocket::SocketError error);
    void onSocketClosed();
    void startKeepalive();
    void onKeepaliveTick();
    void handleConnectionLost(QvoConnectionState state, const QString &reason);
    void tearDownSocket();
    void flushPendingInputs(bool force = false);
    void send(const QvoMessage &message);
    qint64 takeSeq() { return m_nextSeq++; }

    const QString m_ip;
    const int m_port;
    const LinkSecurity m_security;
    const ControllerClientPeriods m_periods;

    QPointer<QWebSocket> m_channel;
    QList<QMetaObject::Connection> m_subscription;
    QTimer m_keepaliveTimer;
    PeriodicTicker m_batchTimer;
    std::shared_ptr<HandshakeCompletion> m_handshake;

    qint64 m_nextSeq = 0;
    int m_missedPongs = 0;
    // The sequence numbers of the pings sent since the host last answered one.
    QList<qint64> m_unansweredPings;
    std::optional<HelloMessage> m_lastHello;
    RumbleMessage m_lastRumble;
    bool m_reconnecting = false;
    bool m_connected = false;
    bool m_tornDown = false;
    QList<InputEvent> m_pendingInputs;
    std::optional<QString> m_lastLossReason;
};

} // namespace qvo
