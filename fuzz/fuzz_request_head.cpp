// The first bytes of a TCP connection to the host, read before any WebSocket code sees them:
// whether the head is whole, its request line and headers, and the answer the page's files give.
#include "fuzz_support.h"
#include "network/http_request.h"
#include "network/request_head.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// A name the page's lookup may be asked for: segments of letters, digits, '-', '_' and '.', none
// empty and none starting with a dot.
bool isCleanPath(const QString &path)
{
    for (const QString &segment : path.split(u'/')) {
        if (segment.isEmpty() || segment.startsWith(u'.'))
            return false;
        for (const QChar c : segment) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
                return false;
        }
    }
    return true;
}

} // namespace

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
    // The WebSocket server waits for CRLF CRLF: an upgrade handed to it must end its head so.
    if (whole == RequestHead::webSocketUpgrade) {
        const qsizetype end = received.first(limit).indexOf("\r\n\r\n");
        fuzz::require(end >= 0 && !received.first(end).contains("\n\n") &&
                          !received.first(end).contains("\n\r\n"),
                      "an upgrade head ends in its first CRLF CRLF");
    }
    if (whole != RequestHead::plainHttp && whole != RequestHead::webSocketUpgrade)
        return 0;

    // No path escapes the built-in files: the lookup only ever sees clean names, and only what
    // it found is served.
    const QStringList ownNames{QStringLiteral("studio")};
    const std::optional<HttpRequest> request = parseHttpRequest(received.first(limit));
    bool found = false;
    const PageFiles files = [&found](const QString &path) -> std::optional<PageFile> {
        fuzz::require(isCleanPath(path), "only clean names reach the page's lookup");
        found = path == QLatin1String("index.html");
        if (!found)
            return std::nullopt;
        return PageFile{.body = "<p>", .contentType = "text/html", .etag = "\"e\""};
    };
    const QByteArray answer = answerHttpRequest(request, files, ownNames).bytes();
    fuzz::require(answer.startsWith("HTTP/1.1 ") && answer.contains("\r\nConnection: close\r\n"),
                  "every answer is a whole response that closes the connection");
    fuzz::require(!answer.startsWith("HTTP/1.1 200") || found, "only a found file is served");
    if (request)
        isTrustedUpgrade(*request, ownNames);
    return 0;
}
