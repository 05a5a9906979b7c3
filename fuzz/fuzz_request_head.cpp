// The first bytes of a TCP connection to the host, read before any WebSocket code sees them.
#include "fuzz_support.h"
#include "network/request_head.h"

#include <algorithm>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvo;
    const QByteArrayView received(reinterpret_cast<const char *>(data), qsizetype(size));
    const RequestHead whole = inspectRequestHead(received);
    // The bytes arrive in pieces of any size and the front decides again on each: a decision once
    // made must not change with what follows. Only a line end or the size limit can decide, so
    // those are the cuts worth trying.
    std::optional<RequestHead> first;
    const qsizetype limit = std::min(received.size(), kMaxRequestHeadBytes);
    for (qsizetype cut = 0; cut < limit && !first; ++cut) {
        if (received[cut] != '\n')
            continue;
        if (const RequestHead early = inspectRequestHead(received.first(cut + 1));
            early != RequestHead::incomplete)
            first = early;
    }
    if (!first && limit == kMaxRequestHeadBytes)
        first = inspectRequestHead(received.first(limit));
    fuzz::require(first.value_or(RequestHead::incomplete) == whole,
                  "a decision on the request head stands as more bytes arrive");
    return 0;
}
