#pragma once

#include <QByteArray>

namespace qvo::test {

// One masked WebSocket text frame, as a client must send it (a zero mask leaves the bytes), for
// payloads under 64 KiB.
inline QByteArray maskedTextFrame(const QByteArray &payload)
{
    QByteArray frame("\x81", 1);
    if (payload.size() < 126) {
        frame += char(0x80 | payload.size());
    } else {
        frame += char(0x80 | 126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xff);
    }
    frame += QByteArray(4, '\0');
    frame += payload;
    return frame;
}

} // namespace qvo::test
