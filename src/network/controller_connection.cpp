#include "network/controller_connection.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QWebSocket>

#include <qcoro/qcorotimer.h>

#include <chrono>

// Off below warnings unless QT_LOGGING_RULES asks: what a peer sends must not fill the log.
Q_LOGGING_CATEGORY(lcConnection, "qvo.host.connection", QtWarningMsg)

namespace qvo {

namespace {
// A peer that never answers our close frame must not keep `close()` waiting for ever.
constexpr std::chrono::milliseconds kCloseGrace{2000};
} // namespace

ControllerConnection::ControllerConnection(QWebSocket *socket, const QString &deviceName,
                                           const QString &platform, const QString &sessionId,
                                           int slot, bool encrypted, qint64 maxUnsentBytes,
                                           QObject *parent)
    : QObject(parent), m_socket(socket), m_deviceName(deviceName), m_platform(platform),
      m_sessionId(sessionId), m_slot(slot), m_encrypted(encrypted),
      m_maxUnsentBytes(maxUnsentBytes)
{
}

ControllerConnection::~ControllerConnection() = default;

QHostAddress ControllerConnection::peerAddress() const
{
    return m_socket ? m_socket->peerAddress() : QHostAddress();
}

void ControllerConnection::handleMessage(const QvoMessage &message)
{
    if (!m_open)
        return;
    try {
        if (message.type == msg::input) {
            auto batch = InputBatchMessage::fromPayload(message.payload);
            if (batch.events.size() > kMaxEventsPerBatch)
                throw FormatError(QStringLiteral("%1 events in one batch, more than %2")
                                      .arg(batch.events.size())
                                      .arg(kMaxEventsPerBatch)
                                      .toStdString());
            if (!batch.events.isEmpty())
                Q_EMIT inputBatch(batch.events);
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
        qCInfo(lcConnection) << "Dropped" << message.type << "from" << m_sessionId << ":"
                                << error.what();
    }
}

void ControllerConnection::send(const QvoMessage &message)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->sendTextMessage(message.encode());
    // A controller that stops reading (or sends pings faster than it reads their pongs) would
    // otherwise grow what waits here without bound: it is cut as a lost link.
    if (m_socket->bytesToWrite() > m_maxUnsentBytes) {
        qCInfo(lcConnection) << "Closing" << m_sessionId << ": it does not read what it is sent";
        m_socket->abort();
    }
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
    // The socket is its session's, which deletes it as soon as it ends, so this waits on nothing
    // of the socket's: the grace timer belongs to this call, and the socket's end or its
    // destruction only cuts the wait short.
    QTimer grace;
    grace.setSingleShot(true);
    const auto cutShort = [&grace] { grace.start(0); };
    connect(socket, &QWebSocket::disconnected, &grace, cutShort);
    connect(socket, &QObject::destroyed, &grace, cutShort);
    grace.start(kCloseGrace);
    co_await grace;
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
}

} // namespace qvo
