#pragma once

#include "protocol/input_event.h"
#include "protocol/session_messages.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QWebSocket;

namespace qvo {

// The most events one input batch may carry; a larger batch is dropped whole, like one that does
// not decode. A controller sends a few dozen per flush period, so only a hostile peer reaches it,
// and it bounds the work one frame can cause.
inline constexpr qsizetype kMaxEventsPerBatch = 1000;

// One welcomed controller on the host: decodes its messages into input events and layout
// reports, answers its pings, and owns its socket.
//
// `inputBatch` is emitted from inside handleMessage, one batch per message, so that input reaches
// the system without waiting for another turn of the event loop; only while the connection is
// open, so once it closes (and its slot is released) nothing more of it is applied.
// `layoutInfo` is a broadcast stream: each report is emitted on a later turn of the event loop
// than the frame that carried it, in arrival order.
class ControllerConnection : public QObject {
    Q_OBJECT

public:
    // `encrypted`: the link came through the host's TLS listener; past `maxUnsentBytes` waiting
    // unsent for the controller, its socket is aborted.
    ControllerConnection(QWebSocket *socket, const QString &deviceName, const QString &platform,
                         const QString &sessionId, int slot, bool encrypted = false,
                         qint64 maxUnsentBytes = kMaxUnsentBytes, QObject *parent = nullptr);
    ~ControllerConnection() override;

    const QString &deviceName() const { return m_deviceName; }
    const QString &platform() const { return m_platform; }
    const QString &sessionId() const { return m_sessionId; }
    int slot() const { return m_slot; }
    bool isEncrypted() const { return m_encrypted; }
    // The controller's address; none once its socket is gone.
    QHostAddress peerAddress() const;
    bool isOpen() const { return m_open; }

    void handleMessage(const QvoMessage &message);

    // Writes one text frame; a closed socket or any failure is silently ignored. Past the
    // connection's bound on unsent bytes, the socket is aborted (its end is reported as any other).
    void send(const QvoMessage &message);

    // Ends both streams (emits `closed`), then closes the socket and waits for it to go down.
    QCoro::Task<> close();

Q_SIGNALS:
    // The events of one input message, in order; never empty.
    void inputBatch(const QList<qvo::InputEvent> &events);
    void layoutInfo(const qvo::LayoutInfoMessage &info);
    void closed();

private:
    QPointer<QWebSocket> m_socket;
    QString m_deviceName;
    QString m_platform;
    QString m_sessionId;
    int m_slot = 0;
    bool m_encrypted = false;
    qint64 m_maxUnsentBytes = kMaxUnsentBytes;
    bool m_open = true;
};

} // namespace qvo
