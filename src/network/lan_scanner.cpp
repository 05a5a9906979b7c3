/*
 * Sends discovery requests from a UDP socket at a fixed pace and gathers the decoded replies into
 * a bounded list. `scan` is a coroutine: its socket, timer and list live in the coroutine frame,
 * and both signal handlers run from the event loop while it sleeps. Decoded replies go to `heard`,
 * which updates, evicts or appends, and the list is copied out once the sleep ends.
 */
#include "network/lan_scanner.h"

#include "network/socket_error.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace qvo {

Q_LOGGING_CATEGORY(lcScanner, "qvo.network.scanner")

LanScanner::LanScanner(quint16 discoveryPort, QHostAddress destination,
                       std::chrono::milliseconds requestInterval,
                       std::chrono::milliseconds scanDuration)
    : m_discoveryPort(discoveryPort), m_destination(std::move(destination)),
      m_requestInterval(requestInterval), m_scanDuration(scanDuration)
{}

namespace {

// The hosts of one scan, each with when it was last heard from (a count of replies).
class DiscoveredHostList {
public:
    // Stamps each reply with a running number, so no two entries tie and the smallest stamp marks
    // the quietest. A known address and port keeps its place in the list.
    void heard(const DiscoveredHost &host)
    {
        ++m_replies;
        const auto same = [&host](const Entry &entry) {
            return entry.host.address == host.address && entry.host.port == host.port;
        };
        if (const auto found = std::find_if(m_entries.begin(), m_entries.end(), same);
            found != m_entries.end()) {
            *found = {host, m_replies};
            return;
        }
        const auto ofAddress = [&host](const Entry &entry) {
            return entry.host.address == host.address;
        };
        // The address limit is tested first, so a fifth port on one address pushes out a port of
        // that address and not another host. That drop already makes room, so the total needs no
        // second test.
        if (std::count_if(m_entries.cbegin(), m_entries.cend(), ofAddress) >=
            kMaxDiscoveredPortsPerAddress)
            dropQuietest(ofAddress);
        else if (m_entries.size() >= kMaxDiscoveredHosts)
            dropQuietest([](const Entry &) { return true; });
        m_entries.append({host, m_replies});
    }

    QList<DiscoveredHost> hosts() const
    {
        QList<DiscoveredHost> hosts;
        hosts.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            hosts.append(entry.host);
        return hosts;
    }

private:
    struct Entry {
        DiscoveredHost host;
        quint64 lastHeard = 0;
    };

    // At least one entry must satisfy `among`, because `end()` stands for "none found" and cannot
    // be erased; both callers have just counted enough entries.
    template <typename Predicate>
    void dropQuietest(Predicate among)
    {
        auto quietest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (among(*it) && (quietest == m_entries.end() || it->lastHeard < quietest->lastHeard))
                quietest = it;
        }
        m_entries.erase(quietest);
    }

    QList<Entry> m_entries;
    quint64 m_replies = 0;
};

} // namespace

QCoro::Task<QList<DiscoveredHost>> LanScanner::scan() const
{
    // The scanner may be gone while the scan waits; what the timer needs later is copied now.
    const quint16 discoveryPort = m_discoveryPort;
    const QHostAddress destination = m_destination;

    DiscoveredHostList hosts;

    QUdpSocket socket; // broadcast is on for every UDP socket Qt creates
    socket.setProxy(QNetworkProxy::NoProxy);
    if (!socket.bind(QHostAddress::AnyIPv4, 0))
        throw SocketError(socket.errorString());
    const auto listening = QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [&] {
        // Several datagrams may wait behind one signal, so the queue is drained each time.
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const auto host =
                decodeDiscoveryReply(datagram.data(), datagram.senderAddress().toString());
            if (host)
                hosts.heard(*host);
        }
    });

    QTimer requestTimer;
    requestTimer.setInterval(m_requestInterval);
    QObject::connect(&requestTimer, &QTimer::timeout, &socket, [&] {
        if (socket.writeDatagram(QByteArray(kDiscoveryRequest), destination, discoveryPort) < 0)
            qCWarning(lcScanner) << "discovery request to" << destination
                                 << "failed:" << socket.errorString();
    });
    // The first request leaves one interval from now: with the defaults, at about 400 ms, then
    // 800, 1200 and 1600.
    requestTimer.start();

    co_await QCoro::sleepFor(m_scanDuration);

    requestTimer.stop();
    QObject::disconnect(listening);
    socket.close();
    co_return hosts.hosts();
}

} // namespace qvo
