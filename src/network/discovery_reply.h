#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qvo {

// A host that answered a scan.
struct DiscoveredHost {
    QString name;
    // The reply's source, in dotted decimal.
    QString address;
    // The host's WebSocket port.
    int port = 0;

    // "name (address:port)"
    QString toString() const;

    friend bool operator==(const DiscoveredHost &, const DiscoveredHost &) = default;
};

// A host's answer to a discovery request: the reply prefix followed by {"name":…,"port":…}.
QByteArray encodeDiscoveryReply(const QString &name, int port);

// Reads a datagram that came from `senderAddress` as a host's answer. Its JSON object's `name`
// must be text and its `port` an integer from 0 to 65535, each possibly absent or null (then
// "Unknown host" and 0); anything else is another program's datagram and gives nothing.
std::optional<DiscoveredHost> decodeDiscoveryReply(const QByteArray &datagram,
                                                   const QString &senderAddress);

} // namespace qvo
