#pragma once

#include "app/controls/control_input_sink.h"
#include "app/controls/layout_elements_model.h"
#include "controller/sensor_service.h"
#include "controller/soft_reconnect.h"
#include "models/controller_layout.h"
#include "network/controller_client.h"
#include "platform/orientation_lock.h"
#include "platform/wake_lock.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace qvo {

// How long the pill's back arrow waits for the second tap that leaves the game.
inline constexpr std::chrono::milliseconds kLeaveConfirmPeriod = std::chrono::seconds(2);

// The full-screen play surface of one layout over a connected client. While shown it keeps the
// display on, holds the screen in the layout's orientation, tells the host which layout is
// played, follows the link's state from the client's own (bringing a dropped link back in
// place), and passes the controls' input to the client only while connected. Whatever the
// controls hold is released when the window loses focus or the screen is left; a finger held
// through a dropped link keeps its control, and the host hears what it holds once the link is
// back. Leaving keeps the link up for the screen below and asks this one to close.
class PlayScreenModel : public ControlInputSink {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the client it plays on")

    Q_PROPERTY(qvo::LayoutElementsModel *elements READ elements CONSTANT)
    Q_PROPERTY(QString layoutName READ layoutName CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    // Media remotes and touchpads play in portrait, every other layout in landscape.
    Q_PROPERTY(bool landscape READ landscape CONSTANT)
    // "connecting", "connected", "rejected", "disconnected" or "error".
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY statusChanged)
    // The link is down: the controls are covered and input is paused.
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY statusChanged)
    // Whether the device can steer by tilt: false without a motion sensor, or once the sensor
    // has stayed silent; tilt-mode wheels are then dragged and say so.
    Q_PROPERTY(bool tiltAvailable READ tiltAvailable NOTIFY tiltAvailableChanged)
    // The pill's back arrow was tapped once: a second tap within kLeaveConfirmPeriod leaves.
    Q_PROPERTY(bool leaveArmed READ leaveArmed NOTIFY leaveArmedChanged)
    // This screen's share in bringing a dropped link back, for its banner.
    Q_PROPERTY(qvo::SoftReconnect *link READ link CONSTANT)
    // The host's last rumble for this player's pad ("strong" and "weak" 0–1, "durationMs"; all 0
    // is a stop), for a device that can vibrate; a desktop has nothing to vibrate with.
    Q_PROPERTY(QVariantMap rumble READ rumble NOTIFY rumbled)

public:
    // What the screen asks of the device and the user's preferences.
    struct Services {
        WakeLock &wakeLock;
        OrientationLock &orientationLock;
        SoftReconnect::AutoReconnect autoReconnect;
    };

    // `accelerometer` feeds the screen's tilt-mode wheels, read only while one is shown.
    PlayScreenModel(ControllerClient *client, const ControllerLayout &layout, Services services,
                    std::unique_ptr<AccelerationSource> accelerometer = systemAccelerationSource(),
                    QObject *parent = nullptr);
    ~PlayScreenModel() override;

    LayoutElementsModel *elements() { return &m_elements; }
    QString layoutName() const { return m_elements.layout().name; }
    QString category() const { return m_elements.layout().category; }
    bool landscape() const { return m_elements.layout().prefersLandscape(); }
    QString statusText() const;
    QColor statusColor() const;
    bool overlayShown() const;
    QvoConnectionState lastStatus() const { return m_status; }
    bool tiltAvailable() const { return m_sensors.available(); }
    SoftReconnect *link() { return &m_link; }
    bool leaveArmed() const { return m_leaveConfirm.isActive(); }
    QVariantMap rumble() const;

    // Once, when the screen is first shown: takes the wake lock, turns the screen to the layout's
    // orientation, reports the layout to the host and starts following the link.
    Q_INVOKABLE void open();
    // Releases every control (the releases reach the host in the next batch) and emits left()
    // on a later turn of the event loop. The client stays as it is, connected or not.
    Q_INVOKABLE void leave();
    // The pill's back arrow: a thumb aimed at a control near it must not end the game, so the
    // first tap only arms it and a second one within kLeaveConfirmPeriod leaves.
    Q_INVOKABLE void leaveFromPill();
    // When the screen goes away for whatever reason: releases the controls, stops following the
    // link, lets the display dim and turn again. Safe to call more than once.
    Q_INVOKABLE void close();
    // Where the status pill goes on a screen of `screen` (points) whose layout fills `canvas`: on
    // the free stretch of the top or bottom edge nearest a corner, clear of every control and its
    // touch margin, as a pill of `pill` or, with no stretch long enough, as its dot of `dot`.
    // Gives "x", "y", "dot" (shrunk) and "touchable" (false when not even the dot found a place
    // clear of every control: it is then only shown).
    Q_INVOKABLE QVariantMap chromePlace(QSizeF screen, QRectF canvas, QSizeF pill, QSizeF dot) const;

    // Sent to the client while connected; dropped without notice otherwise.
    void deliver(const QList<InputEvent> &events) override;
    void controlFollowsTilt() override;

Q_SIGNALS:
    void statusChanged();
    void leaveArmedChanged();
    void tiltAvailableChanged();
    void rumbled();
    // The player left: the screen closes.
    void left();

private:
    void onStatus(QvoConnectionState state);

    QPointer<ControllerClient> m_client;
    WakeLock &m_wakeLock;
    OrientationLock &m_orientationLock;
    LayoutElementsModel m_elements;
    SensorService m_sensors;
    SoftReconnect m_link;
    QvoConnectionState m_status = QvoConnectionState::connected;
    QMetaObject::Connection m_statusSubscription;
    QTimer m_leaveConfirm;
    bool m_open = false;
    bool m_leaving = false;
};

} // namespace qvo
