#pragma once

#include "network/discovery_reply.h"
#include "network/host_announcer.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace qvo {

inline constexpr std::chrono::milliseconds kScanRequestInterval{400};
inline constexpr std::chrono::milliseconds kScanDuration{2000};
// What one scan keeps: anything on the network may answer, and as often as it likes, so the list
// a person picks from stays short and one address cannot bury the others.
inline constexpr qsizetype kMaxDiscoveredHosts = 64;
inline constexpr qsizetype kMaxDiscoveredPortsPerAddress = 4;

// Finds the hosts on the local IPv4 network: sends a discovery request to the destination every
// request interval and collects the replies until the scan duration has passed. Each scan owns its
// socket and timer and leaves nothing behind, so scans can be repeated at will.
class LanScanner {
public:
    explicit LanScanner(quint16 discoveryPort = kDiscoveryPort,
                        QHostAddress destination = QHostAddress(QHostAddress::Broadcast),
                        std::chrono::milliseconds requestInterval = kScanRequestInterval,
                        std::chrono::milliseconds scanDuration = kScanDuration);

    quint16 discoveryPort() const { return m_discoveryPort; }
    QHostAddress destination() const { return m_destination; }
    std::chrono::milliseconds requestInterval() const { return m_requestInterval; }
    std::chrono::milliseconds scanDuration() const { return m_scanDuration; }

    // The hosts in the order in which each address and port first answered; a later reply from
    // the same address and port updates that entry in place. Past kMaxDiscoveredHosts entries, or
    // kMaxDiscoveredPortsPerAddress for one address, the entry heard from least recently (of
    // that address) gives way. Replies after the scan duration are lost. Fails with SocketError
    // when the scanner's socket cannot be bound.
    QCoro::Task<QList<DiscoveredHost>> scan() const;

private:
    quint16 m_discoveryPort;
    QHostAddress m_destination;
    std::chrono::milliseconds m_requestInterval;
    std::chrono::milliseconds m_scanDuration;
};

} // namespace qvo
