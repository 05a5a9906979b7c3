/*
 * Follows the status of one client and runs reconnect attempts on it. A drop reported to
 * onReconnectStatus() and a manual retry both end in attemptSoftReconnect(). m_reconnecting covers
 * either kind of attempt, m_queued only the automatic one, and refreshCanRetry() runs wherever the
 * answer may have changed.
 */
#include "controller/soft_reconnect.h"

namespace qvo {

SoftReconnect::SoftReconnect(AutoReconnect autoReconnect, QObject *parent)
    : QObject(parent), m_autoReconnect(std::move(autoReconnect))
{
}

SoftReconnect::~SoftReconnect()
{
    dispose();
}

void SoftReconnect::watch(ControllerClient *client, QvoConnectionState status)
{
    QObject::disconnect(m_subscription);
    m_client = client;
    // After dispose() the client and status are still recorded, but nothing is subscribed.
    if (client && !m_disposed) {
        m_subscription = QObject::connect(client, &ControllerClient::statusStream, this,
                                          &SoftReconnect::onReconnectStatus);
    }
    // Only recorded: a client already down when watched gets no automatic attempt from here.
    m_status = status;
    Q_EMIT statusChanged();
    refreshCanRetry();
}

bool SoftReconnect::canRetry() const
{
    // The QPointer turns null when the client is destroyed, which makes this false.
    return m_client && m_client->canReconnect();
}

void SoftReconnect::onReconnectStatus(QvoConnectionState status)
{
    m_status = status;
    Q_EMIT statusChanged();
    switch (status) {
    case QvoConnectionState::connected:
        setReconnecting(false);
        m_queued = false;
        break;
    case QvoConnectionState::disconnected:
    case QvoConnectionState::error:
        // An error caused by this screen's own attempt arrives while it still runs and is
        // left alone: one attempt per drop.
        if (m_autoReconnect && m_autoReconnect() && canRetry() && !m_reconnecting && !m_queued) {
            // Set before the call because a QCoro task runs at once up to its first suspension, so
            // the attempt may already have cleared the flag when the call returns.
            m_queued = true;
            attemptSoftReconnect();
        }
        break;
    case QvoConnectionState::connecting:
    case QvoConnectionState::rejected:
        break;
    }
    refreshCanRetry();
}

QCoro::Task<> SoftReconnect::retrySoftReconnect()
{
    if (!canRetry() || m_reconnecting)
        co_return;
    co_await attemptSoftReconnect();
}

void SoftReconnect::retry()
{
    // The returned task is dropped; the QCoro coroutine still runs to its end.
    retrySoftReconnect();
}

QCoro::Task<> SoftReconnect::attemptSoftReconnect()
{
    const QPointer self(this);
    if (!m_disposed && canRetry()) {
        setReconnecting(true);
        auto attempt = m_client->trySoftReconnect();
        // The client has raised its own flag by now, so Retry goes away everywhere.
        refreshCanRetry();
        co_await std::move(attempt);
        // This object may have been destroyed during the wait, so no member is touched before this
        // test.
        if (!self)
            co_return;
        if (!m_disposed) {
            setReconnecting(false);
            refreshCanRetry();
        }
    }
    // Reached also when the attempt was refused above, so the flag cannot stay set and block the
    // next drop.
    m_queued = false;
}

void SoftReconnect::dispose()
{
    QObject::disconnect(m_subscription);
    m_queued = false;
    m_disposed = true;
}

void SoftReconnect::setReconnecting(bool reconnecting)
{
    if (m_reconnecting == reconnecting)
        return;
    m_reconnecting = reconnecting;
    Q_EMIT reconnectingChanged();
    refreshCanRetry();
}

void SoftReconnect::refreshCanRetry()
{
    // m_canRetry holds the last announced answer, used only to detect a change; readers of the
    // property get a fresh one.
    const bool now = canRetry();
    if (now == m_canRetry)
        return;
    m_canRetry = now;
    Q_EMIT canRetryChanged();
}

} // namespace qvo
