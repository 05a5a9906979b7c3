#pragma once

#include "network/controller_connection.h"
#include "network/handshake_decision.h"
#include "protocol/session_messages.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QWebSocket;

namespace qvo {

// Makes a session id: `micros` in base 36 followed by a process-wide counter in base 36, which
// grows by one per id, so two ids made in the same microsecond still differ.
QString makeSessionId(qint64 micros);

// What every socket session of one server shares: the server's limits, its clock and the
// owner's callbacks. The server keeps it, and outlives its sessions.
struct SocketSessionContext {
    // Decides a hello; `peer` is the address the socket came from, for limits kept per sender.
    using HandshakeHandler = std::function<QCoro::Task<HandshakeDecision>(const HelloMessage &hello,
                                                                         const QHostAddress &peer)>;
    using ConnectionHandler = std::function<void(ControllerConnection *)>;
    using HostNameProvider = std::function<QString()>;

    HandshakeHandler onHandshake;
    // A socket was welcomed: its connection is the owner's from now on.
    ConnectionHandler onConnected;
    // A welcomed socket ended; called once per connection.
    ConnectionHandler onDisconnected;
    HostNameProvider hostName;
    // Largest incoming WebSocket frame and message.
    quint64 maxMessageBytes = 0;
    // What may wait unsent for a welcomed peer before its link is cut.
    qint64 maxUnsentBytes = 0;
    std::chrono::milliseconds helloTimeout{0};
    std::chrono::milliseconds silenceLimit{0};
    std::chrono::microseconds handlingSlice{0};
    // Started by the server; the sessions read their handling slices from it.
    QElapsedTimer clock;
};

// One upgraded socket, from upgrade until it ends: runs the hello handshake, then holds the
// socket's ControllerConnection and reports its end to the owner once.
class SocketSession : public QObject {
public:
    // `since` orders the waiting sockets of the server; `encrypted`: came through the TLS
    // listener. The session takes the socket.
    SocketSession(const SocketSessionContext &context, QWebSocket *socket, quint64 since,
                  bool encrypted, QObject *parent);
    ~SocketSession() override;

    // Upgraded, neither welcomed nor ended yet.
    bool isWaiting() const { return !m_connection && !m_ended; }
    // Where the socket came from, kept from its start: an ended socket no longer knows.
    const QHostAddress &peer() const { return m_peer; }
    // When it started to wait as an upgraded socket, on the server's stamp.
    quint64 since() const { return m_since; }

    void abortUnwelcomed();

private:
    void onText(const QString &text);
    void drainBacklog();
    // Nanoseconds on the server's clock, which every session shares.
    qint64 nowNs() const { return m_context.clock.nsecsElapsed(); }
    qint64 sliceBudgetNs() const;
    void handleText(const QString &text);
    QCoro::Task<> handshake(HelloMessage hello);
    // `resume`: what the welcome gives the controller to show instead of the PIN when it returns.
    void welcome(const HelloMessage &hello, int slot, const QString &resume);
    void onEnded();
    void notifyDisconnection();

    const SocketSessionContext &m_context;
    QPointer<QWebSocket> m_socket;
    QHostAddress m_peer;
    quint64 m_since;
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

} // namespace qvo
