#pragma once

#include "network/connection_attempts.h"
#include "network/controller_connection.h"
#include "network/handshake_decision.h"
#include "network/http_request.h"
#include "network/socket_session.h"
#include "protocol/qvo_message.h"
#include "protocol/session_messages.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace qvo {

// The host's network endpoint. Plain HTTP requests under "/play/" get the controller page's
// files, every other one 403; WebSocket upgrades on any path, from a native controller or from
// the page itself, run the hello handshake through the owner's decision callback, and each
// welcomed socket is handed to a ControllerConnection.
class HostServer : public QObject {
    Q_OBJECT

public:
    // Decides a hello; `peer` is the address the socket came from, for limits kept per sender.
    using HandshakeHandler = SocketSessionContext::HandshakeHandler;
    using ConnectionHandler = SocketSessionContext::ConnectionHandler;
    using HostNameProvider = SocketSessionContext::HostNameProvider;

    // Limits that keep a hostile or broken peer from holding resources; the defaults are the
    // production values, tests shorten the timeout.
    struct Options {
        QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
        // A socket must be welcomed this long after its TCP connection opened, or it is closed.
        std::chrono::milliseconds helloTimeout{10000};
        // A connection must have sent its whole HTTP request this long after it opened, or it
        // is closed; a phone's upgrade request takes milliseconds.
        std::chrono::milliseconds requestTimeout{2000};
        // A welcomed controller from which nothing at all has arrived this long is closed as a
        // lost link, letting go of what it held: a live controller sends input or its keep-alive
        // ping at least every 5 s, so only a phone that has left the network stays this quiet.
        std::chrono::milliseconds silenceLimit{12000};
        // Sockets not welcomed yet, before or after their upgrade, and sockets of page requests
        // until their answer is written and they are closed. One address holds at most
        // `maxWaitingSocketsPerAddress` of them and is refused more. When the host as a whole
        // holds `maxWaitingSockets`, the address that has tried to connect most often lately
        // gives up a place (its socket waiting longest), or the newcomer is refused when its own
        // address is that one: idle sockets, and peers that reconnect as soon as they are
        // dropped, can never keep out a real controller, which connects once (an attempt that
        // ends welcomed does not count, so a controller that comes back often is no flood).
        int maxWaitingSockets = 32;
        // A browser opens up to six connections to one host at once while it loads a page.
        int maxWaitingSocketsPerAddress = 8;
        // Largest incoming WebSocket frame and message.
        quint64 maxMessageBytes = kMaxMessageBytes;
        // What may wait unsent for one welcomed controller before its link is cut as lost.
        qint64 maxUnsentBytes = kMaxUnsentBytes;
        // Work on one socket's frames before the others get their turn: a flood from one peer
        // waits in its own backlog, and in TCP, while the host serves everyone else.
        std::chrono::microseconds handlingSlice{2000};
        // The controller page's files; empty: no page, every plain request gets 403.
        PageFiles pageFiles;
        // The names of this computer a browser may put in Host besides an address; empty: the
        // system's host name, the same with ".local", and "localhost".
        QStringList ownHostNames;
        // A second listener whose connections are TLS from their first byte, for controllers
        // that pin the host's key; none: no TLS. Its sockets wait under the same bounds and time
        // limits as the plain ones, their handshake included.
        struct Tls {
            quint16 port = kDefaultTlsPort; // 0: any free port
            QByteArray keyPem;              // private key, PEM
            QByteArray certPem;             // certificate, PEM
            QByteArray keyPin;              // SHA-256 of the certificate's public key (SPKI DER)
        };
        std::optional<Tls> tls;
        // Called once, just before the first TLS connection makes the server load Qt's TLS
        // backend; a program that keeps that backend away until then brings it back here.
        std::function<void()> beforeFirstTls;
    };

    HostServer(quint16 port, HandshakeHandler onHandshake, ConnectionHandler onConnected,
               ConnectionHandler onDisconnected, HostNameProvider hostNameProvider,
               QObject *parent = nullptr);
    HostServer(quint16 port, HandshakeHandler onHandshake, ConnectionHandler onConnected,
               ConnectionHandler onDisconnected, HostNameProvider hostNameProvider,
               Options options, QObject *parent = nullptr);
    ~HostServer() override;

    // Binds and starts serving; completes with the port actually bound. Raises SocketError
    // with the system's message when the port cannot be bound.
    QCoro::Task<quint16> start();

    // Stops listening and drops the sockets that were never welcomed. Welcomed controllers are
    // the owner's to close. Safe to call when not started.
    QCoro::Task<> stop();

    bool isListening() const { return m_tcp.isListening(); }
    quint16 port() const { return m_port; }
    // The TLS listener's port once started; 0 without TLS.
    quint16 tlsPort() const { return m_tlsPort; }
    const Options &options() const { return m_options; }

private:
    void acceptTcpConnections(QTcpServer *server);
    // The TLS settings made from the identity at the first TLS connection, so a host that no
    // controller reaches over TLS loads no TLS library for it; false when the identity is
    // unusable (then every TLS connection is dropped).
    bool ensureTlsConfiguration();
    void inspectRequest(QTcpSocket *socket);
    // Answers a plain request; the socket keeps its waiting place until it is closed.
    void answerPlainRequest(QTcpSocket *socket, QByteArrayView head);
    void acceptWebSockets();
    // A connection not yet a session: still sending its request, being answered, or handed to
    // the WebSocket server, which has not made its WebSocket yet. It keeps its place, its count
    // against its address and its deadline until it becomes a session or is closed, whatever
    // the WebSocket server does with it. `since` orders the waiting.
    struct FrontSocket {
        QPointer<QTcpSocket> socket;
        QHostAddress peer;
        quint64 since = 0;
        // When its request time runs out, on the sessions' clock.
        qint64 deadline = 0;
        // Handed to the WebSocket server with a whole upgrade request.
        bool upgrading = false;
    };

    // Sockets not welcomed yet from `peer`, and from anywhere.
    int waitingFrom(const QHostAddress &peer) const;
    int waitingCount() const;
    // With every waiting place taken: drops a waiting socket of the address with the most recent
    // attempts (ties: one not upgraded yet before an upgraded one, then the one waiting longest)
    // and returns true, or drops nothing and returns false when the newcomer's address `peer`
    // has tried more often than any waiting one.
    bool makeRoomFor(const QHostAddress &peer);
    void removeFront(QTcpSocket *socket);
    // Cuts off the front sockets whose request time has run out, and waits for the next one's.
    void cutOffLateFront();
    // Once connections have stopped arriving for a while, hands the heap a burst of them left
    // free back to the system.
    void noteArrival();
    void releaseIfQuiet();

    quint16 m_port;
    Options m_options;
    // The owner's callbacks, the limits and the clock the sessions share.
    SocketSessionContext m_sessionContext;
    QStringList m_ownHostNames;

    QTcpServer m_tcp;
    std::unique_ptr<QTcpServer> m_tlsTcp;
    quint16 m_tlsPort = 0;
    std::optional<QSslConfiguration> m_tlsConfiguration;
    bool m_tlsUnusable = false;
    QWebSocketServer m_webSockets;
    QList<FrontSocket> m_front;
    QList<QPointer<SocketSession>> m_sessions;
    ConnectionAttempts m_attempts;
    // One timer for the whole front, aimed at its oldest socket's deadline: a burst of
    // connections leaves no timer per connection behind.
    QTimer m_frontDeadline;
    QTimer m_quietRelease;
    qint64 m_lastArrival = 0;
    // Stamps each socket as it starts to wait, at its TCP connection and again at its upgrade.
    quint64 m_waitStamp = 0;
};

} // namespace qvo
