// The qovara program: the headless subcommands, and (without one) the app.
#include "app/run_play.h"
#include "app/run_app.h"
#include "cli/layouts_command.h"
#include "cli/send_command.h"
#include "cli/host_command.h"
#include "platform/settings_preferences_store.h"
#include "qvo_version.h"
#if defined(Q_OS_MACOS)
#include "power_assertion_wake_lock.h"
#elif defined(Q_OS_UNIX)
#include "platform/linux/screen_saver_wake_lock.h"
#endif

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr char kUsage[] = "Usage: qovara [host [--port N] [--discovery-port N] [--json]\n"
                          "              | PAIRING_TEXT --play LAYOUT_ID\n"
                          "              | send --host ADDRESS [--port N] --pin PIN [--json]\n"
                          "              | layouts list | layouts export ID | layouts import FILE|-]\n";

// The package information every part of the program reads back from QCoreApplication.
void setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationName(QStringLiteral("Qovara"));
    QCoreApplication::setApplicationVersion(qvo::kAppVersion);
}

// Whether the first argument is a pairing link, as the desktop hands over a qvo: link the user
// opened (scheme names compare without regard to case).
bool isPairingLink(const char *argument)
{
    return QByteArray(argument).toLower().startsWith("qvo:");
}

// The app's window, with this system's preferences store and wake lock; `pairingLink`, when
// given, connects at once; with `playLayout` too, only that layout's play screen opens.
int runWindow(int &argc, char **argv, const QString &pairingLink = {}, const QString &playLayout = {})
{
    QGuiApplication app(argc, argv);
    setIdentity();
    qvo::SettingsPreferencesStore preferences;
#if defined(Q_OS_MACOS)
    qvo::PowerAssertionWakeLock wakeLock;
#elif defined(Q_OS_UNIX)
    qvo::ScreenSaverWakeLock wakeLock;
#else
    qvo::InertWakeLock wakeLock;
#endif
    // Desktop windows do not turn with the device.
    qvo::InertOrientationLock orientationLock;
    const qvo::PlatformServices services{.preferences = preferences,
                                         .wakeLock = wakeLock,
                                         .orientationLock = orientationLock,
                                         .pairingLink = pairingLink};
    if (!playLayout.isEmpty())
        return qvo::runPlay(app, services, pairingLink, playLayout);
    return qvo::runApp(app, services);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return runWindow(argc, argv);
    if (argc == 4 && qstrcmp(argv[2], "--play") == 0)
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[1]),
                         QString::fromLocal8Bit(argv[3]));
    if (isPairingLink(argv[1]))
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[1]));

    QCoreApplication app(argc, argv);
    setIdentity();

    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();

    if (command == QLatin1String("host"))
        return qvo::runHostCommand(args);
    if (command == QLatin1String("layouts")) {
        QTextStream in(stdin);
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runLayoutsCommand(args, store, in, out, err);
    }
    if (command == QLatin1String("send")) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        qvo::SettingsPreferencesStore store;
        return qvo::runSendCommand(args, store, out, err);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
