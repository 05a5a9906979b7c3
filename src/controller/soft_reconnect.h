#pragma once

#include "network/controller_client.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qvo {

// One controller-mode screen's share in keeping the link up. The connect screen, the layout
// gallery and the play screen each own one, pointed at the client they show. It records every
// status the client reports, and when the link drops (`disconnected` or `error`) with
// auto-reconnect on, it brings the same client back in place with one attempt: no delay, no
// back-off, no second automatic attempt; after a failure the link stays down until `retry`.
// When several screens watch one client, each hears the status in the order it started
// watching, and the client's own `reconnecting` flag lets only the first of them through.
class SoftReconnect : public QObject {
    Q_OBJECT
    // An attempt started by this screen is running.
    Q_PROPERTY(bool reconnecting READ isReconnecting NOTIFY reconnectingChanged)
    // The client has a hello to reconnect with, is not reconnecting and is not connected.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY canRetryChanged)

public:
    // Read at each drop, so that a change of the preference applies to the next one.
    using AutoReconnect = std::function<bool()>;

    explicit SoftReconnect(AutoReconnect autoReconnect, QObject *parent = nullptr);
    ~SoftReconnect() override;

    // Listens to `client` from now on, with `status` as the last status seen; the previous
    // client, if any, is no longer listened to. Null stops listening.
    void watch(ControllerClient *client, QvoConnectionState status);

    ControllerClient *client() const { return m_client; }
    QvoConnectionState status() const { return m_status; }
    bool isReconnecting() const { return m_reconnecting; }
    // An automatic attempt has been started and has not finished.
    bool isQueued() const { return m_queued; }
    bool canRetry() const;

    // A manual attempt: the banner's Retry, or a screen that finds the link down on its return.
    // Works with auto-reconnect off; does nothing while this screen's own attempt runs or when
    // the client cannot reconnect.
    QCoro::Task<> retrySoftReconnect();
    // `retrySoftReconnect` without waiting, for a button.
    Q_INVOKABLE void retry();

    // The screen goes away: statuses are no longer listened to, and an attempt that is running
    // goes on but no longer touches this object's flags when it ends.
    void dispose();

Q_SIGNALS:
    // Emitted for every status received, after it is recorded and before an attempt starts.
    void statusChanged();
    void reconnectingChanged();
    void canRetryChanged();

private:
    void onReconnectStatus(QvoConnectionState status);
    QCoro::Task<> attemptSoftReconnect();
    void setReconnecting(bool reconnecting);
    // Announces a change of the client's own flags, which the client does not signal.
    void refreshCanRetry();

    AutoReconnect m_autoReconnect;
    QPointer<ControllerClient> m_client;
    QMetaObject::Connection m_subscription;
    QvoConnectionState m_status = QvoConnectionState::disconnected;
    bool m_reconnecting = false;
    bool m_queued = false;
    bool m_canRetry = false;
    bool m_disposed = false;
};

} // namespace qvo
