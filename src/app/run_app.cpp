#include "app/run_app.h"

#include "app/screen_factory.h"
#include "app/theme/qvo_theme_controller.h"
#include "app/window_placement.h"
#include "web/page_files.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QUrl>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcApp, "qvo.app")

// A store that cannot be read leaves the defaults in place rather than no window at all.
void loadPreferences(QvoThemeController &controller)
{
    try {
        controller.load();
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "Could not read the preferences; starting with the defaults:"
                         << error.what();
    }
}

} // namespace

int runApp(QGuiApplication &app, const PlatformServices &services)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QvoThemeController controller(services.preferences);
    // The first frame shows the user's own colours, skin and choices.
    loadPreferences(controller);

    ScreenFactory::Services screenServices;
    screenServices.connect.preferences = &services.preferences;
    screenServices.gallery.preferences = &services.preferences;
    screenServices.wakeLock = &services.wakeLock;
    screenServices.orientationLock = &services.orientationLock;
    screenServices.editor.preferences = &services.preferences;
    // A phone's browser lists this computer's layouts, made again once the store has changed.
    screenServices.host.manager.server.pageFiles =
        controllerPageFiles(storedLayouts(services.preferences));
    // Qt controllers that scan the host's code pin its key and talk TLS on this port.
    screenServices.host.manager.tlsPort = kDefaultTlsPort;
    ScreenFactory screens(std::move(screenServices));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                 {QStringLiteral("screens"), QVariant::fromValue(&screens)},
                                 {QStringLiteral("pairingLink"), services.pairingLink}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/QvoApp.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Where the user left the window, beside the preferences but not one of them.
    QSettings windowSettings;
    WindowPlacement placement(*window, windowSettings);
    placement.restoreAndShow();
    const int exitCode = app.exec();
    placement.save();
    return exitCode;
}

} // namespace qvo
