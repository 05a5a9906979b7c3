// qvo_play_bench: the play surface's own costs, offscreen with Qt Quick's software renderer.
//
//   qvo_play_bench [--presses N] [--frames N]
//
// Press handled: a touch on the game controller's A button, from handing the touch to the window
// until the window returns (the control's interpreter has run and ControllerClient::sendInput
// has queued the event on a link welcomed by a host on 127.0.0.1); p50 and p99 over N presses,
// each followed by its release.
//
// Frame time: the game controller preset at 1280 × 800 under each play skin, a button toggled
// before every frame so each frame repaints a control; the time from the start of the scene
// graph's synchronisation to the end of rendering, p50 and p99 over N frames.

#include "app/controller/play_screen_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "controller/controller_hello.h"
#include "host/host_session_manager.h"
#include "models/preset_layouts.h"
#include "percentile.h"
#include "platform/memory_preferences_store.h"
#include "platform/wake_lock.h"
#include "support/find_item.h"
#include "support/recording_devices.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qvo;
using qvo::bench::percentile;
using qvo::test::findItem;

namespace {

const char kWindowQml[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller
import Qovara.Theme

ApplicationWindow {
    id: window
    required property PlayScreenModel model
    required property QvoThemeController controller
    width: 1280
    height: 800
    visible: true
    Binding { target: QvoTheme; property: "controller"; value: window.controller }
    PlayScreen { anchors.fill: parent; model: window.model }
}
)";


struct Surface {
    std::unique_ptr<PlayScreenModel> model;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

Surface openSurface(ControllerClient &client, WakeLock &wakeLock, QvoThemeController &controller)
{
    Surface surface;
    surface.model =
        std::make_unique<PlayScreenModel>(&client, PresetLayouts::gameController(), wakeLock);
    surface.engine = std::make_unique<QQmlApplicationEngine>();
    surface.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(surface.engine.get());
    component.setData(kWindowQml, QUrl());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(surface.model.get())},
         {QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return surface;
    }
    root->setParent(surface.engine.get());
    surface.window = qobject_cast<QQuickWindow *>(root);
    surface.window->resize(1280, 800);
    if (!QTest::qWaitForWindowExposed(surface.window))
        std::fprintf(stderr, "The window was never shown\n");
    return surface;
}

QPoint centreOf(QQuickWindow *window, const QString &elementId)
{
    QQuickItem *item = findItem(window->contentItem(), QStringLiteral("control_") + elementId);
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    int presses = 1000;
    int frames = 1000;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--presses")
            presses = args.at(i + 1).toInt();
        else if (args.at(i) == u"--frames")
            frames = args.at(i + 1).toInt();
    }

    std::vector<test::RecordingDeviceSet> devices;
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = [&devices] {
        devices.emplace_back();
        return devices.back().set;
    };
    HostSessionManager host(options);
    QCoro::waitFor(host.start());
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port());
    const ConnectResult joined =
        QCoro::waitFor(client.connect(controllerHello(QStringLiteral("bench"), host.pin())));
    if (!joined.ok) {
        std::fprintf(stderr, "Could not join the host: %s\n", qPrintable(joined.reason));
        return 1;
    }

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    InertWakeLock wakeLock;
    QPointingDevice *touch = QTest::createTouchDevice();

    {
        Surface surface = openSurface(client, wakeLock, controller);
        if (!surface.window)
            return 1;
        const QPoint a = centreOf(surface.window, QStringLiteral("btn_a"));
        std::vector<double> pressUs;
        pressUs.reserve(size_t(presses));
        QElapsedTimer timer;
        // The touch is delivered synchronously, as the platform hands it over; the time also
        // holds the test library's own event processing after the delivery.
        for (int i = 0; i < presses; ++i) {
            timer.start();
            QTest::touchEvent(surface.window, touch).press(1, a, surface.window);
            pressUs.push_back(double(timer.nsecsElapsed()) / 1000.0);
            QTest::touchEvent(surface.window, touch).release(1, a, surface.window);
            // Let the client flush now and then, as the app's event loop would.
            if (i % 8 == 0)
                QCoreApplication::processEvents();
        }
        std::printf("press handled (touch -> sendInput returned), %d presses: p50 %.1f us, "
                    "p99 %.1f us\n",
                    presses, percentile(pressUs, 0.5), percentile(pressUs, 0.99));
    }

    for (const QvoPlaySkinId skin : QvoPlaySkinId::values()) {
        controller.setPlaySkin(skin);
        QElapsedTimer timer;
        std::vector<double> frameMs;
        Surface surface;
        QObject guard;
        const auto connectFrames = [&](QQuickWindow *window) {
            QObject::connect(window, &QQuickWindow::beforeSynchronizing, &guard,
                             [&] { timer.start(); }, Qt::DirectConnection);
            QObject::connect(window, &QQuickWindow::afterRendering, &guard, [&] {
                frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            }, Qt::DirectConnection);
        };
        surface = openSurface(client, wakeLock, controller);
        if (!surface.window)
            return 1;
        connectFrames(surface.window);
        QSignalSpy swapped(surface.window, &QQuickWindow::frameSwapped);
        const QPoint b = centreOf(surface.window, QStringLiteral("btn_b"));
        for (int i = 0; i < frames; ++i) {
            if (i % 2 == 0)
                QTest::touchEvent(surface.window, touch).press(2, b, surface.window);
            else
                QTest::touchEvent(surface.window, touch).release(2, b, surface.window);
            swapped.wait(1000);
        }
        std::printf("frame time, game controller 1280x800, %s: p50 %.2f ms, p99 %.2f ms over %zu "
                    "frames\n",
                    skin.name().data(), percentile(frameMs, 0.5),
                    percentile(frameMs, 0.99), frameMs.size());
        QObject::disconnect(surface.window, nullptr, &guard, nullptr);
    }

    QCoro::waitFor(client.disconnect());
    QCoro::waitFor(host.stop());
    return 0;
}
