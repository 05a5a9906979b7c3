#pragma once

#include "protocol/input_event.h"
#include "protocol/qvo_message.h"
#include "protocol/session_messages.h"
#include "qvo_version.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

namespace qvo::test {

// A controller's end of the link as a test drives it: a plain WebSocket on 127.0.0.1 that sends
// whole envelopes and keeps every message the host answers with.
class LoopbackController {
public:
    // With an `origin`, the socket says it was opened by that web page, as a browser's does.
    explicit LoopbackController(quint16 port, const QString &origin = QString())
        : socket(origin), m_port(port)
    {
        QObject::connect(
            &socket, &QWebSocket::textMessageReceived, &socket,
            [this](const QString &text) { received.append(QvoMessage::decode(text)); });
    }

    // Connects, sends a hello with `pin` (and `token` and `resumeSecret` when not empty) and
    // waits for the host's answer: "welcome slot N", "reject REASON", "no connection" when
    // nothing listens, or "no answer" after five seconds.
    QString join(const QString &pin, const QString &deviceName = QStringLiteral("Pixel 8"),
                 const QString &token = QString(), const QString &resumeSecret = QString())
    {
        if (socket.state() != QAbstractSocket::ConnectedState) {
            QSignalSpy connected(&socket, &QWebSocket::connected);
            QSignalSpy failed(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
            socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/qvo").arg(m_port)));
            if (!QTest::qWaitFor([&] { return !connected.isEmpty() || !failed.isEmpty(); }, 5000) ||
                connected.isEmpty())
                return QStringLiteral("no connection");
        }
        const qsizetype before = received.size();
        const HelloMessage hello{.deviceId = QStringLiteral("device-") + deviceName,
                                 .deviceName = deviceName,
                                 .platform = QStringLiteral("android"),
                                 .appVersion = kAppVersion,
                                 .pin = pin,
                                 .token = token,
                                 .resume = resumeSecret,
                                 .capabilities = {}};
        send(hello.toMessage(m_seq++));
        QSignalSpy answered(&socket, &QWebSocket::textMessageReceived);
        if (received.size() == before && !answered.wait(5000))
            return QStringLiteral("no answer");
        const QvoMessage &answer = received.at(before);
        if (answer.type == msg::welcome) {
            const auto welcome = WelcomeMessage::fromPayload(answer.payload);
            sessionId = welcome.sessionId;
            resume = welcome.resume;
            return QStringLiteral("welcome slot %1").arg(welcome.slot);
        }
        if (answer.type == msg::reject)
            return QStringLiteral("reject ") + RejectMessage::fromPayload(answer.payload).reason;
        return QStringLiteral("unexpected ") + answer.type;
    }

    void send(const QvoMessage &message) { socket.sendTextMessage(message.encode()); }
    void sendInput(const QList<InputEvent> &events)
    {
        send(InputBatchMessage{events}.toMessage(m_seq++));
    }
    void reportLayout(const QString &name, const QString &type = QStringLiteral("preset"))
    {
        send(LayoutInfoMessage{name, type}.toMessage(m_seq++));
    }
    // Sends a ping and waits for the host's pong. The host reads a link in order, so once the
    // pong is here it has handled everything this controller sent before: the sentinel that
    // shows something did not happen, without a fixed wait.
    bool roundTrip(int timeoutMs = 5000)
    {
        const qint64 seq = m_seq++;
        send(pingMessage(seq));
        return QTest::qWaitFor(
            [&] {
                return std::any_of(received.cbegin(), received.cend(), [&](const QvoMessage &m) {
                    return m.type == msg::pong && m.seq == seq;
                });
            },
            timeoutMs);
    }
    // Waits until the host has closed the link (or it was already closed).
    bool waitForClose(int timeoutMs = 5000)
    {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
        return disconnected.wait(timeoutMs);
    }

    QWebSocket socket;
    QList<QvoMessage> received;
    // From the welcome.
    QString sessionId;
    QString resume;

private:
    quint16 m_port;
    qint64 m_seq = 0;
};

} // namespace qvo::test
