// A datagram that reached a scanning controller: any program on the network can send one.
#include "fuzz_support.h"
#include "network/discovery_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    const QString sender = QStringLiteral("192.168.1.20");
    // Never raises: a datagram that is not a reply gives nothing.
    const std::optional<DiscoveredHost> host = decodeDiscoveryReply(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), sender);
    if (host) {
        fuzz::require(host->port >= 0 && host->port <= 65535, "a discovered port is a TCP port");
        const std::optional<DiscoveredHost> again =
            decodeDiscoveryReply(encodeDiscoveryReply(host->name, host->port), sender);
        fuzz::require(again && *again == *host, "a discovery reply reads back what it wrote");
    }
    return 0;
}
