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

} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{}

ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    if (m_held)
        uninhibit();
}

void ScreenSaverWakeLock::acquire()
{
    if (m_wanted)
        return;
    m_wanted = true;
    // An answer still on its way will find the lock wanted again and keep it.
    if (!m_held && !m_inhibitPending)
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
    m_inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_inhibitPending = false;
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
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Nobody waits for the answer: a lost cookie ends with this process's bus connection anyway.
    m_bus.send(call);
}

} // namespace qvo
