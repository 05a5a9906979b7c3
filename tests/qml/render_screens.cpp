// Renders every screen of the app offscreen, at a desktop and a phone size, into PNG files for
// the documentation: qvo_render_screens OUTPUT_DIR
#include "app/theme/qvo_theme_controller.h"
#include "controller/layout_store.h"
#include "fake_screen_services.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"
#include "support/loopback_controller.h"

#include <QAbstractItemModel>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Runs the event loop until `done` holds; false after five seconds without.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(5000);
    // The condition is asked before the clock, so one that already holds returns at once, and one
    // that comes true in the last round still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Returns early when no event is pending and takes no new ones after 20 ms, so the
        // condition is asked again soon.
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

// Writes the window as name-WIDTHxHEIGHT.png, for example home-1280x800.png. The size is the
// window's at the time of the call, so resize() has to come first. False means the file could not
// be written, and the callers then give up.
bool save(QQuickWindow &window, const QDir &directory, const QString &name)
{
    // The pointer rests on the left margin, where it hovers nothing.
    QTest::mouseMove(&window, QPoint(1, window.height() / 2));
    // Two rounds, about 800 ms, leave time for a hover effect ended by the pointer's move to fade
    // before the grab.
    settle();
    settle();

    const QString path = directory.filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(window.width()).arg(window.height()));
    if (!window.grabWindow().save(path)) {
        QTextStream(stderr) << "Could not write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// Home, the settings sheet, the host's transport picker, the host screen (with one controller
// joined over loopback), the connect screen and the layout gallery of a controller joined to that
// host, at one size; with `playEveryPreset`, the play screen of every preset too.
bool renderAt(QSize size, bool playEveryPreset, qvo::QvoThemeController &controller,
              const QDir &directory)
{
    // The picker and the host screen see one Wi-Fi address.
    qvo::test::FakeScreenServices fakes;
    fakes.network = qvo::TransportAvailability::fromEndpoints(
        {{.address = QStringLiteral("192.168.1.20"),
          .interfaceName = QStringLiteral("wlan0"),
          .kind = qvo::NetworkKind::wifi}});
    // The services hold pointers into fakes, which is declared first and so destroyed last. The
    // engine comes after screens and goes before it, so no QML is left using a screen factory that
    // is gone.
    qvo::ScreenFactory screens(fakes.services());
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Has to precede load(), which hands these to the root object as it is created.
    engine.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                 {QStringLiteral("screens"), QVariant::fromValue(&screens)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qovara/qml/QvoApp.qml")));
    // The list is empty when the QML failed to load, and the cast gives null when the root is not
    // a window; both end in the check below.
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return false;
    window->show();
    QObject *sheet = window->findChild<QObject *>(QStringLiteral("settingsSheet"));
    QObject *stack = window->findChild<QObject *>(QStringLiteral("stack"));
    if (!sheet || !stack)
        return false;

    window->resize(size);
    settle();
    if (!save(*window, directory, QStringLiteral("home")))
        return false;

    QMetaObject::invokeMethod(sheet, "open");
    // The result of invokeMethod is not looked at. If the call did not get through, this wait runs
    // out and reports the failure.
    if (!waitUntil([sheet] { return sheet->property("position").toDouble() >= 1.0; }))
        return false;
    settle();
    if (!save(*window, directory, QStringLiteral("settings")))
        return false;
    QMetaObject::invokeMethod(sheet, "close");
    // The sheet has to be gone before the next screen is opened, or it could still lie over that
    // picture.
    if (!waitUntil([sheet] { return !sheet->property("visible").toBool(); }))
        return false;

    // Looked up afresh at each call, since the current item changes with each screen. Null while
    // there is no item or it has no model, which the waits below check for.
    const auto currentModel = [stack] {
        auto *item = stack->property("currentItem").value<QObject *>();
        return item ? item->property("model").value<QObject *>() : nullptr;
    };
    // Joined to each wait for a new screen, so no picture is taken in the middle of a transition.
    const auto idle = [stack] { return !stack->property("busy").toBool(); };
    // Functions written in QML take their arguments as QVariant, so the role is wrapped in one.
    const auto openPicker = [stack](qvo::TransportPickerModel::Role role) {
        QMetaObject::invokeMethod(stack, "openPicker", Q_ARG(QVariant, int(role)));
    };
    openPicker(qvo::TransportPickerModel::Role::Host);
    // Asking for a property also tells the screens apart: on a model without it, property() gives
    // an invalid variant, which reads as false, so the wait goes on until the picker is there.
    if (!waitUntil([&] {
            QObject *model = currentModel();
            return idle() && model && model->property("hasAvailability").toBool();
        }))
        return false;
    settle();
    if (!save(*window, directory, QStringLiteral("transport-picker")))
        return false;

    QMetaObject::invokeMethod(currentModel(), "choose", Q_ARG(QString, QStringLiteral("lan")));
    if (!waitUntil([&] {
            QObject *model = currentModel();
            return idle() && model && model->property("running").toBool();
        }))
        return false;
    // This pointer and pairing below are used again after other screens have opened, up to the
    // filling of the connect form, so the host screen must stay alive until then.
    QObject *host = currentModel();
    const auto section = [](QObject *model, const char *name) {
        return model->property(name).value<QObject *>();
    };
    QObject *pairing = section(host, "pairing");
    const QString link = pairing->property("qrData").toString();
    // The fake services ask for port 0, so the system picks the port and the link is the place to
    // learn it. From "…&port=47632&pin=…" the first section() leaves "47632&pin=…" and the second
    // "47632". The link's address is the made-up Wi-Fi one and is not used.
    const quint16 port = quint16(link.section(QStringLiteral("port="), 1).section('&', 0, 0).toUInt());
    // Lives until the function returns, which keeps the controller connected while the pictures
    // are taken.
    qvo::test::LoopbackController joined(port);
    if (!joined.join(pairing->property("pin").toString(), QStringLiteral("Pixel 8"))
             .startsWith(QLatin1String("welcome")))
        return false;
    joined.reportLayout(QStringLiteral("Game Controller"));
    // The join is answered before the host's list is sure to show it, so the picture waits for the
    // count in the heading.
    if (!waitUntil([host, section] {
            return section(host, "controllers")
                ->property("heading")
                .toString()
                .endsWith(QLatin1String("(1)"));
        }))
        return false;
    if (!save(*window, directory, QStringLiteral("host")))
        return false;

    // The connect screen after a LAN scan that found the announcer on 127.0.0.1; then this app
    // joins its own host over loopback, with one layout of its own stored, and shows the gallery.
    fakes.controllerPreferences.setValue(
        qvo::kCustomLayoutsKey,
        QStringLiteral(R"([{"id":"custom.1","name":"Rally night","category":"Steering Wheel",)"
                       R"("elements":[]}])"));
    openPicker(qvo::TransportPickerModel::Role::Controller);
    if (!waitUntil([&] {
            QObject *model = currentModel();
            return idle() && model && model->property("hasAvailability").toBool();
        }))
        return false;
    QMetaObject::invokeMethod(currentModel(), "choose", Q_ARG(QString, QStringLiteral("lan")));
    // Waits for a found host and for the end of the scan, so the picture shows a finished list.
    // Each pointer is tested before it is used; a non-null hosts implies a non-null scan.
    if (!waitUntil([&] {
            QObject *model = currentModel();
            QObject *scan = model ? section(model, "scan") : nullptr;
            auto *hosts = scan ? scan->property("hosts").value<QAbstractItemModel *>() : nullptr;
            return idle() && hosts && hosts->rowCount() > 0 &&
                   !scan->property("scanning").toBool();
        }))
        return false;
    if (!save(*window, directory, QStringLiteral("connect")))
        return false;
    QObject *form = section(currentModel(), "form");
    form->setProperty("address", QStringLiteral("127.0.0.1"));
    form->setProperty("port", QString::number(port));
    form->setProperty("pin", pairing->property("pin"));
    QMetaObject::invokeMethod(form, "connectToHost");
    // Here the screen item itself is kept, not its model: playRequested is sent to it, and the
    // loop below compares against it to see that play has ended.
    QObject *gallery = nullptr;
    if (!waitUntil([&] {
            gallery = stack->property("currentItem").value<QObject *>();
            return idle() && gallery && gallery->property("gallery").value<QObject *>();
        }))
        return false;
    if (!save(*window, directory, QStringLiteral("gallery")))
        return false;
    if (!playEveryPreset)
        return true;

    // Each preset played from its card, named by its id: play-game_controller-1280x800.png, …
    const QList<qvo::ControllerLayout> presets = qvo::PresetLayouts::all();
    // The row serves both as index into presets and as the card to play, so the file names are
    // right only while the gallery lists the presets first and in this order.
    for (int row = 0; row < presets.size(); ++row) {
        QMetaObject::invokeMethod(gallery, "playRequested", Q_ARG(int, row));
        QObject *play = nullptr;
        if (!waitUntil([&] {
                play = currentModel();
                return idle() && play && play->property("layoutName").isValid();
            }))
            return false;
        settle();
        // Drops the part of the id before the first dot.
        if (!save(*window, directory,
                  QStringLiteral("play-") + presets.at(row).id.section(QLatin1Char('.'), 1)))
            return false;
        QMetaObject::invokeMethod(play, "leave");
        // The next round sends playRequested to this same gallery, so it must be the current item
        // again and at rest.
        if (!waitUntil([&] {
                return idle() && stack->property("currentItem").value<QObject *>() == gallery;
            }))
            return false;
    }
    return true;
}

// The layout editor over the game controller preset, with its A button selected.
bool renderEditorAt(QSize size, qvo::QvoThemeController &controller, const QDir &directory)
{
    qvo::test::FakeScreenServices fakes;
    qvo::ScreenFactory screens(fakes.services());
    // Owned here and declared before the engine and the window, so the QML that shows this model
    // is destroyed first.
    std::unique_ptr<QObject> editor(screens.layoutEditor(
        qvo::toQString(qvo::PresetLayouts::gameController().toJson().dump()), true));
    if (!editor)
        return false;
    QMetaObject::invokeMethod(editor.get(), "select", Q_ARG(QString, QStringLiteral("btn_a")));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // LayoutEditorScreen fills a parent, so a small window is written around it. This engine does
    // not load QvoApp.qml, so the Binding gives QvoTheme its controller here.
    component.setData(R"(
import QtQuick
import QtQuick.Controls.Material
import Qovara.Editor
import Qovara.Theme

ApplicationWindow {
    id: window
    required property LayoutEditorModel model
    required property QvoThemeController controller
    visible: true
    Binding { target: QvoTheme; property: "controller"; value: window.controller }
    LayoutEditorScreen { anchors.fill: parent; model: window.model }
}
)",
                      QUrl());
    // Both properties are required ones, so creation fails unless they are passed along with it.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(editor.get())},
         {QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        QTextStream(stderr) << component.errorString() << '\n';
        return false;
    }
    window->resize(size);
    settle();
    return save(*window, directory, QStringLiteral("layout-editor"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt reads the variable when the application object is made, so this must come first. A value
    // already set is kept, which allows rendering on another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The arguments include the program's name, so 2 means one directory. A wrong call exits with
    // 2, a failed rendering with 1.
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "Usage: qvo_render_screens OUTPUT_DIR\n";
        return 2;
    }
    const QDir directory(app.arguments().at(1));
    // Creates missing parents as well, and succeeds when the directory already exists.
    if (!directory.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "Cannot create " << directory.path() << '\n';
        return 1;
    }

    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // A first run: every preference at its default.
    qvo::MemoryPreferencesStore store;
    qvo::QvoThemeController controller(store);
    controller.load();

    // The desktop, a phone held upright and the same phone turned.
    for (const QSize size : {QSize(1280, 800), QSize(412, 915), QSize(915, 412)}) {
        // Presets are played at the desktop size only. Each size gives seven pictures, six from
        // renderAt and one of the editor, so a full run writes 21 and one more per preset. The
        // first failure ends the run and leaves the files written so far.
        if (!renderAt(size, size == QSize(1280, 800), controller, directory) ||
            !renderEditorAt(size, controller, directory))
            return 1;
    }
    return 0;
}
