#include "platform/linux/screen_saver_wake_lock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcWakeLock, "qvo.platform.wakelock")

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

void sendUnInhibit(QDBusConnection &bus, uint cookie)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Nobody waits for the answer: a lost cookie ends with this process's bus connection anyway.
    bus.send(call);
}

} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{}

ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    if (m_held) {
        uninhibit();
    } else if (m_pending) {
        // The answer is still on its way: the cookie it brings is handed straight back, by the
        // call's watcher alone, once this lock is gone.
        QDBusPendingCallWatcher *watcher = m_pending;
        watcher->disconnect(this);
        watcher->setParent(nullptr);
        connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [bus = m_bus, watcher]() mutable {
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            if (!reply.isError())
                sendUnInhibit(bus, reply.value());
        });
    }
}

void ScreenSaverWakeLock::acquire()
{
    if (m_wanted)
        return;
    m_wanted = true;
    // An answer still on its way will find the lock wanted again and keep it.
    if (!m_held && !m_pending)
        inhibit();
}

void ScreenSaverWakeLock::release()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    if (m_held)
        uninhibit();
}

void ScreenSaverWakeLock::inhibit()
{
    if (!m_bus.isConnected()) {
        qCWarning(lcWakeLock) << "No session bus; the display may dim:"
                              << m_bus.lastError().message();
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Qovara") << QStringLiteral("A controller layout is on screen");
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    m_pending = watcher;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_pending = nullptr;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qCWarning(lcWakeLock) << "The screen saver refused to stay off; the display may dim:"
                                  << reply.error().message();
            return;
        }
        m_cookie = reply.value();
        m_held = true;
        if (!m_wanted)
            uninhibit();
    });
}

void ScreenSaverWakeLock::uninhibit()
{
    m_held = false;
    sendUnInhibit(m_bus, m_cookie);
}

} // namespace qvo
