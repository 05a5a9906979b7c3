/*
 * Exercises the screen saver lock over real D-Bus traffic. init() starts a private dbus-daemon and
 * keeps the address it prints, connect() opens named connections to that address, and
 * startService() exports a fake screen saver that logs the calls it gets. The lock and the fake
 * talk over separate connections inside one process, so calls arrive only while the event loop
 * runs and the tests wait with QTRY_COMPARE for the log to fill. cleanup() drops the connections,
 * the daemon and the fake.
 */
#include "platform/linux/screen_saver_wake_lock.h"

#include <memory>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

using namespace qvo;

namespace {

// The desktop side of the lock: answers Inhibit with increasing cookies and records every call.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;

    void reset()
    {
        calls.clear();
        m_lastCookie = 40;
    }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        // Counts up before answering, so a fresh object hands out 41 and then 42, the cookies the
        // tests look for.
        return ++m_lastCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }

private:
    uint m_lastCookie = 40;
};

const QString kInhibit = QStringLiteral("Inhibit Qovara: A controller layout is on screen");

} // namespace

// Each test gets its own private session bus, so nothing reaches the desktop of the machine that
// runs the tests.
class TestScreenSaverWakeLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void acquireInhibitsAndReleaseHandsTheCookieBack();
    void repeatedCallsSendOneRequestEach();
    void releaseBeforeTheAnswerUndoesTheInhibition();
    void destroyingAHeldLockReleasesIt();
    void missingServiceOrBusFailsSoft();

private:
    QDBusConnection connect(const QString &name);
    void startService();

    QProcess m_daemon;
    QString m_address;
    // A new service object per test: a reply still queued for the last test's object goes with it.
    std::unique_ptr<FakeScreenSaver> m_service;
    // Qt keeps a named connection registered until disconnectFromBus() is called. Without this
    // list the next test would ask for "app" and get the connection to a daemon that has already
    // stopped.
    QStringList m_connections;
};

void TestScreenSaverWakeLock::init()
{
    m_service = std::make_unique<FakeScreenSaver>();
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the daemon's program is loaded: the kernel then sends it SIGTERM if
    // the test dies, so a crash leaves no daemon behind.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Without forking, the daemon stays the very process that m_daemon can terminate. The address
    // goes to descriptor 1, the standard output read below.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    // A machine without dbus-daemon skips the tests instead of failing them.
    if (!m_daemon.waitForStarted(5000))
        QSKIP(
            qPrintable(QStringLiteral("dbus-daemon cannot be started: ") + m_daemon.errorString()));
    QByteArray output;
    // A pipe may deliver the line in pieces, so reading goes on up to the newline. Each wait lasts
    // at most 5 seconds; if nothing came at all, the check below fails the test.
    while (!output.contains('\n') && m_daemon.waitForReadyRead(5000))
        output += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(output.trimmed());
    QVERIFY2(!m_address.isEmpty(), "dbus-daemon gave no address");
}

void TestScreenSaverWakeLock::cleanup()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_connections.clear();
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
    m_service.reset();
}

QDBusConnection TestScreenSaverWakeLock::connect(const QString &name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

void TestScreenSaverWakeLock::startService()
{
    QDBusConnection desktop = connect(QStringLiteral("desktop"));
    QVERIFY(desktop.isConnected());
    // The object is registered before the name is claimed, so a caller that finds the service also
    // finds the object.
    QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), m_service.get(),
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
}

void TestScreenSaverWakeLock::acquireInhibitsAndReleaseHandsTheCookieBack()
{
    startService();
    ScreenSaverWakeLock lock(connect(QStringLiteral("app")));

    lock.acquire();
    // Shows only that the call reached the service. The answer with cookie 41 may still be on its
    // way when release() runs; the expected log is the same either way.
    QTRY_COMPARE(m_service->calls, QStringList{kInhibit});
    lock.release();
    QTRY_COMPARE(m_service->calls, (QStringList{kInhibit, QStringLiteral("UnInhibit 41")}));

    lock.acquire();
    QTRY_COMPARE(m_service->calls.size(), 3);
    lock.release();
    // Cookie 42 proves that the second round hands back its own cookie and not the one kept from
    // the first.
    QTRY_COMPARE(m_service->calls.value(3), QStringLiteral("UnInhibit 42"));
}

void TestScreenSaverWakeLock::repeatedCallsSendOneRequestEach()
{
    startService();
    ScreenSaverWakeLock lock(connect(QStringLiteral("app")));

    lock.acquire();
    lock.acquire();
    QTRY_COMPARE(m_service->calls, QStringList{kInhibit});
    lock.acquire();
    // Calls are not counted: after three acquire() and two release() calls a counter would stand
    // at 1, yet the inhibition must be gone.
    lock.release();
    lock.release();
    QTRY_COMPARE(m_service->calls, (QStringList{kInhibit, QStringLiteral("UnInhibit 41")}));
    // QTRY_COMPARE stops at the first match, so a surplus call that arrives later shows up only
    // after a further wait.
    QTest::qWait(100);
    QCOMPARE(m_service->calls.size(), 2);
}

void TestScreenSaverWakeLock::releaseBeforeTheAnswerUndoesTheInhibition()
{
    startService();
    ScreenSaverWakeLock lock(connect(QStringLiteral("app")));

    // No event loop runs between these two calls, so the lock has no cookie yet at release() and
    // must send UnInhibit once 41 arrives.
    lock.acquire();
    lock.release();
    QTRY_COMPARE(m_service->calls, (QStringList{kInhibit, QStringLiteral("UnInhibit 41")}));

    // Taken again before the answer came: the inhibition stays.
    lock.acquire();
    lock.release();
    lock.acquire();
    // Two calls were logged before, so three means a single new Inhibit, with neither an UnInhibit
    // nor a second request.
    QTRY_COMPARE(m_service->calls.size(), 3);
    QTest::qWait(100);
    QCOMPARE(m_service->calls.size(), 3);
}

void TestScreenSaverWakeLock::destroyingAHeldLockReleasesIt()
{
    startService();
    {
        ScreenSaverWakeLock lock(connect(QStringLiteral("app")));
        lock.acquire();
        QTRY_COMPARE(m_service->calls, QStringList{kInhibit});
    }
    QTRY_COMPARE(m_service->calls, (QStringList{kInhibit, QStringLiteral("UnInhibit 41")}));

    // Gone before the service even answered: the cookie that comes is handed back all the same.
    m_service->calls.clear();
    {
        // Qt holds the connection by name, so it outlives the lock and can still carry the late
        // answer and the UnInhibit.
        ScreenSaverWakeLock lock(connect(QStringLiteral("app")));
        lock.acquire();
    }
    // Clearing the log left the cookie counter alone, hence 42 and not 41.
    QTRY_COMPARE(m_service->calls, (QStringList{kInhibit, QStringLiteral("UnInhibit 42")}));
}

void TestScreenSaverWakeLock::missingServiceOrBusFailsSoft()
{
    {
        ScreenSaverWakeLock noService(connect(QStringLiteral("app")));
        // Must come before acquire(). It also makes the test fail if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("The screen saver refused to stay off"));
        noService.acquire();
        // The refusal comes back through the event loop, so the lock is kept alive long enough to
        // receive it.
        QTest::qWait(200);
        noService.release();
    }
    // Opened without connect(), which would use the daemon's address. The name is therefore not in
    // m_connections and is dropped by hand below.
    ScreenSaverWakeLock noBus(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent"), QStringLiteral("nowhere")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No session bus"));
    noBus.acquire();
    noBus.release();
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

QTEST_GUILESS_MAIN(TestScreenSaverWakeLock)
#include "tst_screen_saver_wake_lock.moc"
