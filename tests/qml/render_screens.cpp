// Renders every screen of the app offscreen, at a desktop and a phone size, into PNG files for
// the documentation: qvo_render_screens OUTPUT_DIR
#include "app/theme/qvo_theme_controller.h"
#include "platform/memory_preferences_store.h"
#include "support/run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

#include <functional>

namespace {

// Runs the event loop until `done` holds; false after five seconds without.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets layouts, images and animations settle for a few frames.
void settle()
{
    QDeadlineTimer deadline(400);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QQuickWindow &window, const QDir &directory, const QString &name)
{
    const QString path = directory.filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(window.width()).arg(window.height()));
    if (!window.grabWindow().save(path)) {
        QTextStream(stderr) << "Could not write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "Usage: qvo_render_screens OUTPUT_DIR\n";
        return 2;
    }
    const QDir directory(app.arguments().at(1));
    if (!directory.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "Cannot create " << directory.path() << '\n';
        return 1;
    }

    QQuickStyle::setStyle(QStringLiteral("Material"));
    // A first run: every preference at its default.
    qvo::MemoryPreferencesStore store;
    qvo::QvoThemeController controller(store);
    qvo::test::run(controller.load());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/QvoApp.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject *sheet = window->findChild<QObject *>(QStringLiteral("settingsSheet"));
    if (!sheet)
        return 1;

    for (const QSize size : {QSize(1280, 800), QSize(412, 915)}) {
        window->resize(size);
        settle();
        if (!save(*window, directory, QStringLiteral("home")))
            return 1;

        QMetaObject::invokeMethod(sheet, "open");
        if (!waitUntil([sheet] { return sheet->property("position").toDouble() >= 1.0; }))
            return 1;
        settle();
        if (!save(*window, directory, QStringLiteral("settings")))
            return 1;
        QMetaObject::invokeMethod(sheet, "close");
        if (!waitUntil([sheet] { return !sheet->property("visible").toBool(); }))
            return 1;
    }
    return 0;
}
