#pragma once

#include "platform/wake_lock.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

class QDBusPendingCallWatcher;

namespace qvo {

// The desktop's screen saver service (org.freedesktop.ScreenSaver on the session bus): acquire
// asks it to inhibit, release hands the cookie back. Calls never block the event loop. Without a
// session bus or that service the lock does nothing beyond a warning in the log; the service
// also drops the inhibition by itself when this process leaves the bus.
class ScreenSaverWakeLock final : public QObject, public WakeLock {
    Q_OBJECT

public:
    explicit ScreenSaverWakeLock(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject *parent = nullptr);
    ~ScreenSaverWakeLock() override;

    void acquire() override;
    void release() override;

private:
    void inhibit();
    void uninhibit();

    QDBusConnection m_bus;
    // Between acquire and release, whatever the service has answered so far.
    bool m_wanted = false;
    // The Inhibit call whose answer has not come yet.
    QPointer<QDBusPendingCallWatcher> m_pending;
    bool m_held = false;
    uint m_cookie = 0;
};

} // namespace qvo
