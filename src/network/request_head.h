#pragma once

#include <QByteArrayView>

namespace qvo {

// A request head larger than this is not a browser or a controller talking to us.
inline constexpr qsizetype kMaxRequestHeadBytes = 16 * 1024;

// What the host's front makes of the bytes a new connection has sent so far.
enum class RequestHead {
    // The head's empty line has not arrived yet: wait for more.
    incomplete,
    // kMaxRequestHeadBytes arrived without an end of the head: drop the connection.
    tooLarge,
    // A whole head without "Upgrade: websocket": answer 403.
    plainHttp,
    // A whole head asking for a WebSocket: hand the connection to the WebSocket server.
    webSocketUpgrade,
    // A head asking for a WebSocket that does not end in CRLF CRLF: answer 400 and close. The
    // WebSocket server would wait for that end for ever.
    malformedUpgrade,
};

// Reads the start of a connection's bytes; only the first kMaxRequestHeadBytes count, so the
// answer never changes once it is not `incomplete`, however the rest arrives. HTTP asks for CRLF
// line ends, but tools that write bare LF are common and get their answer to a plain request too;
// an upgrade must end its head in CRLF CRLF. Header names and the upgrade token are compared
// without regard to case.
RequestHead inspectRequestHead(QByteArrayView received);

} // namespace qvo
