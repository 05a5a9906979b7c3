/*
 * Builds and reads the datagram a host sends back to a scan: encoding puts the shared prefix
 * before a JSON object, and decoding checks that prefix before parsing the rest, taking the
 * address from the caller.
 */
#include "network/discovery_reply.h"

#include "network/host_announcer.h"
#include "protocol/json.h"
#include "protocol/text_limits.h"

namespace qvo {

QString DiscoveredHost::toString() const
{
    return QStringLiteral("%1 (%2:%3)").arg(name, address).arg(port);
}

QByteArray encodeDiscoveryReply(const QString &name, int port)
{
    return kDiscoveryReplyPrefix +
           QByteArray::fromStdString(Json{{"name", toStdString(name)}, {"port", port}}.dump());
}

std::optional<DiscoveredHost> decodeDiscoveryReply(const QByteArray &datagram,
                                                   const QString &senderAddress)
{
    // Malformed UTF-8 does not fail here; it becomes U+FFFD and goes on to the checks below.
    const QString text = QString::fromUtf8(datagram);
    const QLatin1String prefix(kDiscoveryReplyPrefix);
    if (!text.startsWith(prefix))
        return std::nullopt;
    try {
        const Json object = parseJson(toStdString(text.sliced(prefix.size())));
        // Kept in 64 bits until the range check: 4294967376 narrowed to a 32-bit int first would
        // pass as port 80.
        const qint64 port = json::optionalInteger(object, "port", 0);
        // Anything else would be cut to some other port and send the user there.
        if (port < 0 || port > 65535)
            return std::nullopt;
        return DiscoveredHost{
            .name = boundedName(
                json::optionalString(object, "name", QStringLiteral("Unknown host"))),
            .address = senderAddress,
            .port = int(port),
        };
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

} // namespace qvo
