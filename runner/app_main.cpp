// qovara-app: the app's window. The qovara program starts it for a run without a headless
// command, so that the headless commands never load the GUI libraries.
#include "app/run_app.h"
#include "app/run_play.h"
#include "program_identity.h"
#if defined(Q_OS_MACOS)
#include "power_assertion_wake_lock.h"
#elif defined(Q_OS_UNIX)
#include "platform/linux/screen_saver_wake_lock.h"
#endif
#include "platform/settings_preferences_store.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    qvo::setProgramIdentity();
    qvo::tellInputDiagnosticsOnStandardError();

    // [PAIRING_TEXT [--play LAYOUT_ID]]: the link connects at once; with a layout, only that
    // layout's play screen opens.
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString pairingLink;
    QString playLayout;
    if (args.size() == 3 && args[1] == QLatin1String("--play")) {
        pairingLink = args[0];
        playLayout = args[2];
    } else if (args.size() == 1) {
        pairingLink = args[0];
    } else if (!args.isEmpty()) {
        std::fputs("Usage: qovara-app [PAIRING_TEXT [--play LAYOUT_ID]]\n", stderr);
        return 2;
    }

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
