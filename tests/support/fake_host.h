#pragma once

#include "protocol/qvo_message.h"
#include "protocol/session_messages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace qvo::test {

// A host on 127.0.0.1 that answers the hello as told and writes down what reaches it, as
// "type:seq" entries and "closed" when a socket ends.
class FakeHost : public QObject {
public:
    enum class Answer { welcome, reject, rejectWithoutReason, close, silent };

    FakeHost()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        m_port = m_server.serverPort();
        QObject::connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    quint16 port() const { return m_port; }

    // The host stops listening and drops the link it holds, as a host that was switched off.
    void goAway()
    {
        m_server.close();
        if (socket)
            socket->close();
    }
    // Listens again on the same port.
    bool comeBack() { return m_server.listen(QHostAddress::LocalHost, m_port); }

    Answer answer = Answer::welcome;
    bool answerPings = true;
    // The resume secret the welcome gives; none when empty.
    QString resume;

    QStringList log;
    QList<QvoMessage> received;
    // Arrival of each message in milliseconds after the last welcome was sent; -1 before.
    QList<qint64> receivedAtMs;
    int connections = 0;
    QPointer<QWebSocket> socket;

    QStringList types() const
    {
        QStringList result;
        for (const QvoMessage &message : received)
            result << message.type;
        return result;
    }

    void send(const QvoMessage &message) { socket->sendTextMessage(message.encode()); }
    void welcome()
    {
        send(WelcomeMessage{.sessionId = QStringLiteral("s1"),
                            .slot = 0,
                            .hostName = QStringLiteral("Studio"),
                            .resume = resume}
                 .toMessage());
    }

    QElapsedTimer sinceWelcome;

private:
    void accept(QWebSocket *accepted)
    {
        ++connections;
        // The server hands its sockets over without keeping them; they go with this host.
        accepted->setParent(this);
        socket = accepted;
        QObject::connect(accepted, &QWebSocket::textMessageReceived, this,
                         [this, accepted](const QString &text) { onMessage(accepted, text); });
        QObject::connect(accepted, &QWebSocket::disconnected, this,
                         [this] { log << QStringLiteral("closed"); });
    }

    void onMessage(QWebSocket *from, const QString &text)
    {
        const QvoMessage message = QvoMessage::decode(text);
        log << message.type + QLatin1Char(':') + QString::number(message.seq);
        received << message;
        receivedAtMs << (sinceWelcome.isValid() ? sinceWelcome.elapsed() : -1);
        if (message.type == msg::hello) {
            switch (answer) {
            case Answer::welcome:
                welcome();
                sinceWelcome.start();
                break;
            case Answer::reject:
                send(RejectMessage{.reason = QStringLiteral("bad_pin")}.toMessage());
                from->close();
                break;
            case Answer::rejectWithoutReason:
                send(QvoMessage{.type = msg::reject});
                from->close();
                break;
            case Answer::close:
                from->close();
                break;
            case Answer::silent:
                break;
            }
        } else if (message.type == msg::ping && answerPings) {
            send(pongMessage(message.seq));
        }
    }

    QWebSocketServer m_server{QStringLiteral("fake host"), QWebSocketServer::NonSecureMode};
    quint16 m_port = 0;
};

} // namespace qvo::test
