#include "app/run_app.h"

#include "app/screen_factory.h"
#include "app/theme/qvo_theme_controller.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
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

    ScreenFactory screens;

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                 {QStringLiteral("screens"), QVariant::fromValue(&screens)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/QvoApp.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}

} // namespace qvo
