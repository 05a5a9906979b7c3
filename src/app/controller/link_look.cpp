/*
 * Maps a link's status and reconnect flags to what the banner, the pill and the overlay show. The
 * mapping is done by free functions without state; LinkBannerState applies the banner's to a live
 * SoftReconnect, computing the look afresh on every read, and its single changed signal makes
 * bindings reread all its properties.
 */
#include "app/controller/link_look.h"

#include <QCoreApplication>

namespace qvo {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LinkLook", text);
}

// The pill's dot: amber while connecting (the banner's busy colour too), green when connected,
// red otherwise.
constexpr QRgb kAmber = 0xFFFBBF24;
constexpr QRgb kGreen = 0xFF34D399;
constexpr QRgb kRed = 0xFFF87171;

} // namespace

LinkBannerLook linkBannerLook(QvoConnectionState status, bool reconnecting, bool canRetry)
{
    const bool busy = reconnecting || status == QvoConnectionState::connecting;
    const bool down =
        status == QvoConnectionState::disconnected || status == QvoConnectionState::error;
    // A rejected link shows no banner unless an attempt runs. The message is filled in even when
    // nothing is shown: connected with both flags false gives shown = false and "Disconnected from
    // host", so it counts only together with shown.
    const bool shown = busy || down;
    QString message;
    if (busy)
        message = tr("Reconnecting to host…");
    else if (canRetry)
        message = tr("Connection lost — tap Retry to reconnect");
    else if (status == QvoConnectionState::error)
        message = tr("Connection error");
    else
        message = tr("Disconnected from host");
    return {.shown = shown, .busy = busy, .retry = shown && canRetry && !reconnecting,
            .message = message};
}

LinkPillLook linkPillLook(QvoConnectionState status)
{
    switch (status) {
    case QvoConnectionState::connecting:
        return {tr("Connecting…"), QColor::fromRgba(kAmber)};
    case QvoConnectionState::connected:
        return {tr("Connected"), QColor::fromRgba(kGreen)};
    case QvoConnectionState::rejected:
        return {tr("Rejected"), QColor::fromRgba(kRed)};
    case QvoConnectionState::disconnected:
        return {tr("Disconnected"), QColor::fromRgba(kRed)};
    case QvoConnectionState::error:
        return {tr("Connection error"), QColor::fromRgba(kRed)};
    }
    // Reached only by a value that no case names: the text is empty and the colour invalid.
    return {};
}

bool linkOverlay(QvoConnectionState status, bool reconnecting)
{
    // Rejected covers the controls although the banner stays hidden for it.
    return !reconnecting && (status == QvoConnectionState::rejected ||
                             status == QvoConnectionState::disconnected ||
                             status == QvoConnectionState::error);
}

void LinkBannerState::setLink(SoftReconnect *link)
{
    if (link == m_link)
        return;
    // Without this, the previous link would go on emitting changed here.
    for (const QMetaObject::Connection &connection : std::exchange(m_connections, {}))
        disconnect(connection);
    m_link = link;
    if (link) {
        // QPointer is already null when destroyed is emitted, so bindings that reread then get the
        // empty look and the banner hides.
        m_connections = {
            connect(link, &SoftReconnect::statusChanged, this, &LinkBannerState::changed),
            connect(link, &SoftReconnect::reconnectingChanged, this, &LinkBannerState::changed),
            connect(link, &SoftReconnect::canRetryChanged, this, &LinkBannerState::changed),
            connect(link, &QObject::destroyed, this, &LinkBannerState::changed),
        };
    }
    Q_EMIT changed();
}

void LinkBannerState::retry()
{
    if (m_link)
        m_link->retry();
}

LinkBannerLook LinkBannerState::look() const
{
    if (!m_link)
        return {};
    return linkBannerLook(m_link->status(), m_link->isReconnecting(), m_link->canRetry());
}

} // namespace qvo
