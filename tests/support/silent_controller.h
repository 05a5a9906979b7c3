#pragma once

#include "support/websocket_frame.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace qvo::test {

// A controller that upgrades, says hello, and from then on neither reads nor answers anything,
// as a phone that has left the network would: the host's close frame and pings go unanswered,
// and whatever the host sends piles up unread. Plain TCP with the frames written by hand.
class SilentController {
public:
    // True once the host has answered the hello (its answer is left unread).
    bool join(quint16 port, const QString &pin)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return false;
        // A small window, so that what the host sends soon stays queued on its side; and Qt's
        // own buffer takes no more than that either, or it would read on whenever the event
        // loop turns.
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        socket.setReadBufferSize(4096);
        socket.write("GET /qvo HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                     "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                     "Sec-WebSocket-Version: 13\r\n\r\n");
        if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 5000))
            return false;
        socket.readAll();
        sendText(QStringLiteral(R"({"v":1,"type":"hello","seq":0,"payload":{"deviceId":"silent",)"
                                R"("deviceName":"Silent","platform":"android","appVersion":"2.4.1",)"
                                R"("pin":"%1","capabilities":{}}})")
                     .arg(pin)
                     .toUtf8());
        return QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 5000);
    }

    // Pings that the host answers into a socket nobody reads, until the host has answers it
    // cannot hand to the system any more: its socket then stays closing until they drain.
    void floodWithPings(int count)
    {
        const QByteArray ping = R"({"v":1,"type":"ping","seq":7,"payload":{}})";
        for (int i = 0; i < count; ++i)
            sendText(ping);
    }

    void sendText(const QByteArray &payload)
    {
        socket.write(maskedTextFrame(payload));
        socket.flush();
    }

    QTcpSocket socket;
};

} // namespace qvo::test
