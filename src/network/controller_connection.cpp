#include "network/controller_connection.h"

#include <QLoggingCategory>
#include <QWebSocket>

#include <qcoro/qcorosignal.h>

#include <chrono>

Q_LOGGING_CATEGORY(lcConnection, "qvo.host.connection")

namespace qvo {

namespace {
// A peer that never answers our close frame must not keep `close()` waiting for ever.
constexpr std::chrono::milliseconds kCloseGrace{2000};
} // namespace

ControllerConnection::ControllerConnection(QWebSocket *socket, const QString &deviceName,
                                           const QString &platform, const QString &sessionId,
                                           int slot, QObject *parent)
    : QObject(parent), m_socket(socket), m_deviceName(deviceName), m_platform(platform),
      m_sessionId(sessionId), m_slot(slot)
{
}

ControllerConnection::~ControllerConnection() = default;

void ControllerConnection::handleMessage(const QvoMessage &message)
{
    if (!m_open)
        return;
    try {
        if (message.type == msg::input) {
            auto batch = InputBatchMessage::fromPayload(message.payload);
            if (batch.events.isEmpty())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, events = std::move(batch.events)] {
                    for (const InputEvent &event : events)
                        Q_EMIT inputEvent(event);
                },
                Qt::QueuedConnection);
        } else if (message.type == msg::layoutInfo) {
            auto info = LayoutInfoMessage::fromPayload(message.payload);
            QMetaObject::invokeMethod(
                this, [this, info = std::move(info)] { Q_EMIT layoutInfo(info); },
                Qt::QueuedConnection);
        } else if (message.type == msg::ping) {
            send(pongMessage(message.seq));
        } else if (message.type == msg::disconnect) {
            if (m_socket)
                m_socket->close();
        }
    } catch (const FormatError &error) {
        qCWarning(lcConnection) << "Dropped" << message.type << "from" << m_sessionId << ":"
                                << error.what();
    }
}

void ControllerConnection::send(const QvoMessage &message)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendTextMessage(message.encode());
}

QCoro::Task<> ControllerConnection::close()
{
    if (m_open) {
        m_open = false;
        Q_EMIT closed();
    }
    QPointer<QWebSocket> socket = m_socket;
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        co_return;
    socket->close();
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        co_return;
    const auto done = co_await qCoro(socket.data(), &QWebSocket::disconnected, kCloseGrace);
    if (!done && socket)
        socket->abort();
}

} // namespace qvo
