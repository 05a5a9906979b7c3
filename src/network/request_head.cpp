#include "network/request_head.h"

#include <QByteArray>
#include <QList>

namespace qvo {

namespace {

// True when the request head carries "Upgrade: websocket" (names and token without regard to case).
bool isWebSocketUpgrade(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "upgrade")
            continue;
        const QList<QByteArray> tokens = line.mid(colon + 1).split(',');
        for (const QByteArray &token : tokens) {
            if (token.trimmed().toLower() == "websocket")
                return true;
        }
    }
    return false;
}

// Where the request head ends (at its empty line), or -1 while it is incomplete.
qsizetype requestHeadEnd(QByteArrayView head)
{
    for (qsizetype at = head.indexOf('\n'); at >= 0; at = head.indexOf('\n', at + 1)) {
        qsizetype next = at + 1;
        if (next < head.size() && head[next] == '\r')
            ++next;
        if (next < head.size() && head[next] == '\n')
            return at;
    }
    return -1;
}

} // namespace

RequestHead inspectRequestHead(QByteArrayView received)
{
    const QByteArrayView head = received.first(std::min(received.size(), kMaxRequestHeadBytes));
    const qsizetype end = requestHeadEnd(head);
    if (end < 0)
        return head.size() >= kMaxRequestHeadBytes ? RequestHead::tooLarge
                                                   : RequestHead::incomplete;
    if (!isWebSocketUpgrade(head.first(end)))
        return RequestHead::plainHttp;
    // `end` is the line feed before the empty line; the WebSocket server looks for CRLF CRLF.
    const bool crlfEnd = end >= 1 && head[end - 1] == '\r' && end + 2 < head.size() &&
                         head[end + 1] == '\r' && head[end + 2] == '\n';
    return crlfEnd ? RequestHead::webSocketUpgrade : RequestHead::malformedUpgrade;
}

} // namespace qvo
