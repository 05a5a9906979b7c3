#include "network/lan_scanner.h"

#include "network/socket_error.h"

#include <QHash>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>
#include <qcoro/qcorotimer.h>

namespace qvo {

Q_LOGGING_CATEGORY(lcScanner, "qvo.network.scanner")

LanScanner::LanScanner(quint16 discoveryPort, QHostAddress destination,
                       std::chrono::milliseconds requestInterval,
                       std::chrono::milliseconds scanDuration)
    : m_discoveryPort(discoveryPort), m_destination(std::move(destination)),
      m_requestInterval(requestInterval), m_scanDuration(scanDuration)
{}

QCoro::Task<QList<DiscoveredHost>> LanScanner::scan() const
{
    // The scanner may be gone while the scan waits; what the timer needs later is copied now.
    const quint16 discoveryPort = m_discoveryPort;
    const QHostAddress destination = m_destination;

    QList<DiscoveredHost> hosts;
    QHash<QString, qsizetype> indexByKey;

    QUdpSocket socket; // broadcast is on for every UDP socket Qt creates
    socket.setProxy(QNetworkProxy::NoProxy);
    if (!socket.bind(QHostAddress::AnyIPv4, 0))
        throw SocketError(socket.errorString());
    const auto listening = QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const auto host =
                decodeDiscoveryReply(datagram.data(), datagram.senderAddress().toString());
            if (!host)
                continue;
            const QString key = host->address + u':' + QString::number(host->port);
            if (const auto found = indexByKey.constFind(key); found != indexByKey.cend()) {
                hosts[*found] = *host;
            } else {
                indexByKey.insert(key, hosts.size());
                hosts.append(*host);
            }
        }
    });

    QTimer requestTimer;
    requestTimer.setInterval(m_requestInterval);
    QObject::connect(&requestTimer, &QTimer::timeout, &socket, [&] {
        if (socket.writeDatagram(QByteArray(kDiscoveryRequest), destination, discoveryPort) < 0)
            qCWarning(lcScanner) << "discovery request to" << destination
                                 << "failed:" << socket.errorString();
    });
    requestTimer.start();

    co_await QCoro::sleepFor(m_scanDuration);

    requestTimer.stop();
    QObject::disconnect(listening);
    socket.close();
    co_return hosts;
}

} // namespace qvo
