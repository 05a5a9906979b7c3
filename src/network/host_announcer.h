#pragma once

#include "protocol/qvo_message.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

QT_FORWARD_DECLARE_CLASS(QUdpSocket)

namespace qvo {

inline constexpr char kDiscoveryRequest[] = "QVO_DISCOVER_V1";
// Followed directly by {"name":…,"port":…}.
inline constexpr char kDiscoveryReplyPrefix[] = "QVO_HOST_V1:";

// Answers every discovery request with the host's name and WebSocket port, to the request's
// sender; it never sends anything unasked.
class HostAnnouncer : public QObject {
    Q_OBJECT

public:
    HostAnnouncer(QString name, int port, quint16 discoveryPort = kDiscoveryPort,
                  QObject *parent = nullptr);
    ~HostAnnouncer() override;

    QString name() const { return m_name; }
    int port() const { return m_port; }
    quint16 discoveryPort() const { return m_discoveryPort; }

    // The UDP port actually bound (the discovery port, or the system's pick when that is 0);
    // 0 while stopped.
    quint16 localPort() const;

    // Binds 0.0.0.0 on the discovery port; fails with SocketError carrying the system's text
    // when the port cannot be bound, including when another program already holds it.
    QCoro::Task<> start();
    // Closes and forgets the socket; safe to call when not started.
    void stop();

private:
    void answerPendingRequests();

    QString m_name;
    int m_port;
    quint16 m_discoveryPort;
    std::unique_ptr<QUdpSocket> m_socket;
};

} // namespace qvo
