#include "network/host_announcer.h"

#include "network/discovery_reply.h"
#include "network/socket_error.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

namespace qvo {

Q_LOGGING_CATEGORY(lcAnnouncer, "qvo.network.announcer", QtWarningMsg)

HostAnnouncer::HostAnnouncer(QString name, int port, quint16 discoveryPort, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_port(port), m_discoveryPort(discoveryPort)
{}

HostAnnouncer::~HostAnnouncer() = default;

quint16 HostAnnouncer::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

QCoro::Task<> HostAnnouncer::start()
{
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy); // discovery stays on the local network
    // Qt turns broadcast on for every UDP socket it creates, so binding is all there is to do.
    if (!socket->bind(QHostAddress::AnyIPv4, m_discoveryPort))
        throw SocketError::bindFailed(QLatin1String("UDP"), m_discoveryPort, socket->error(),
                                      socket->errorString());
    connect(socket.get(), &QUdpSocket::readyRead, this, &HostAnnouncer::answerPendingRequests);
    m_socket = std::move(socket);
    co_return;
}

void HostAnnouncer::stop()
{
    m_socket.reset();
}

void HostAnnouncer::answerPendingRequests()
{
    const QByteArray reply = encodeDiscoveryReply(m_name, m_port);
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket->receiveDatagram();
        // Byte equality is the same test as comparing the decoded text: a malformed sequence
        // would decode to U+FFFD and differ anyway. No trimming, case-sensitive.
        if (request.data() != kDiscoveryRequest)
            continue;
        const auto sent =
            m_socket->writeDatagram(reply, request.senderAddress(), quint16(request.senderPort()));
        if (sent < 0)
            qCWarning(lcAnnouncer) << "discovery reply to" << request.senderAddress()
                                   << "failed:" << m_socket->errorString();
    }
}

} // namespace qvo
