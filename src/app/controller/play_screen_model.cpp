#include "app/controller/play_screen_model.h"

#include "app/controller/link_look.h"
#include "controller/controls/touch_geometry.h"

namespace qvo {

namespace {

// What the client reports now; its stream tells only of later changes.
QvoConnectionState currentStatus(const ControllerClient *client)
{
    if (client && client->isConnected())
        return QvoConnectionState::connected;
    if (client && client->isReconnecting())
        return QvoConnectionState::connecting;
    return QvoConnectionState::disconnected;
}

} // namespace

PlayScreenModel::PlayScreenModel(ControllerClient *client, const ControllerLayout &layout,
                                 Services services,
                                 std::unique_ptr<AccelerationSource> accelerometer,
                                 QObject *parent)
    : ControlInputSink(parent),
      m_client(client),
      m_wakeLock(services.wakeLock),
      m_orientationLock(services.orientationLock),
      m_sensors(std::move(accelerometer)),
      m_link(std::move(services.autoReconnect)),
      m_status(currentStatus(client))
{
    m_elements.setLayout(layout);
    m_leaveConfirm.setSingleShot(true);
    m_leaveConfirm.setInterval(kLeaveConfirmPeriod);
    connect(&m_leaveConfirm, &QTimer::timeout, this, &PlayScreenModel::leaveArmedChanged);
    // The overlay gives way to the banner while an attempt runs.
    connect(&m_link, &SoftReconnect::reconnectingChanged, this, &PlayScreenModel::statusChanged);
    connect(&m_sensors, &SensorService::tilt, this, &PlayScreenModel::tiltControls);
    connect(&m_sensors, &SensorService::availableChanged, this,
            &PlayScreenModel::tiltAvailableChanged);
    if (client)
        connect(client, &ControllerClient::rumbled, this, &PlayScreenModel::rumbled);
}

PlayScreenModel::~PlayScreenModel()
{
    close();
}

QString PlayScreenModel::statusText() const
{
    return linkPillLook(m_status).text;
}

QColor PlayScreenModel::statusColor() const
{
    return linkPillLook(m_status).dot;
}

bool PlayScreenModel::overlayShown() const
{
    return linkOverlay(m_status, m_link.isReconnecting());
}

QVariantMap PlayScreenModel::rumble() const
{
    const RumbleMessage last = m_client ? m_client->lastRumble() : RumbleMessage{};
    return {{QStringLiteral("strong"), last.strong},
            {QStringLiteral("weak"), last.weak},
            {QStringLiteral("durationMs"), last.durationMs}};
}

void PlayScreenModel::open()
{
    if (m_open || !m_client)
        return;
    m_open = true;
    m_wakeLock.acquire();
    m_orientationLock.restrictTo(landscape() ? ScreenOrientations::landscape
                                             : ScreenOrientations::portrait);
    m_client->sendLayoutInfo(layoutName(), category());
    // The screen hears each status before its reconnect helper does, so the controls are at rest
    // before an attempt starts.
    m_statusSubscription =
        connect(m_client, &ControllerClient::statusStream, this, &PlayScreenModel::onStatus);
    m_link.watch(m_client, m_status);
}

void PlayScreenModel::close()
{
    releaseAllControls();
    disconnect(m_statusSubscription);
    m_link.dispose();
    m_sensors.dispose();
    if (m_open) {
        m_open = false;
        m_wakeLock.release();
        m_orientationLock.lift();
    }
}

void PlayScreenModel::leave()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The controls' releases go out in the next batch while the link stays up for the screen
    // below; a drop from now on is that screen's to bring back.
    releaseAllControls();
    m_link.dispose();
    QMetaObject::invokeMethod(this, &PlayScreenModel::left, Qt::QueuedConnection);
}

void PlayScreenModel::leaveFromPill()
{
    if (m_leaveConfirm.isActive()) {
        m_leaveConfirm.stop();
        Q_EMIT leaveArmedChanged();
        leave();
        return;
    }
    m_leaveConfirm.start();
    Q_EMIT leaveArmedChanged();
}

void PlayScreenModel::deliver(const QList<InputEvent> &events)
{
    if (m_status == QvoConnectionState::connected && m_client && !events.isEmpty())
        m_client->sendInput(events);
}

void PlayScreenModel::controlFollowsTilt()
{
    m_sensors.start();
}

void PlayScreenModel::onStatus(QvoConnectionState state)
{
    if (state == m_status)
        return;
    m_status = state;
    Q_EMIT statusChanged();
    // The host lets go of everything a dropped link held, while the fingers may stay down
    // through the drop: once the link is back, the host is told what they still hold.
    if (state == QvoConnectionState::connected)
        restateControls();
}

QVariantMap PlayScreenModel::chromePlace(QSizeF screen, QRectF canvas, QSizeF pill, QSizeF dot) const
{
    QList<QRectF> boxes;
    for (int i = 0; i < m_elements.count(); ++i) {
        const ControlElement &e = m_elements.element(i);
        boxes << QRectF(canvas.x() + e.x() * canvas.width(), canvas.y() + e.y() * canvas.height(),
                        e.w() * canvas.width(), e.h() * canvas.height());
    }
    const std::optional<ChromePlace> place =
        placeChrome(boxes, screen, {ChromePiece{pill, dot}}).value(0);
    // A piece with a dot always gets a place.
    return {{QStringLiteral("x"), place->rect.x()},
            {QStringLiteral("y"), place->rect.y()},
            {QStringLiteral("dot"), place->dot},
            {QStringLiteral("touchable"), place->touchable}};
}

} // namespace qvo
