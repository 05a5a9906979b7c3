// qvo_play_bench: the play surface's own costs, offscreen with Qt Quick's software renderer.
//
//   qvo_play_bench [--presses N] [--frames N]
//
// Press handled: a touch on the game controller's A button, from the moment the window receives
// the touch event until the play screen's sendInput call has returned (the control's interpreter
// has run and ControllerClient::sendInput has queued the event on a link welcomed by a host on
// 127.0.0.1); p50 and p99 over N presses, each followed by its release.
//
// Frame time: the game controller preset at 1280 × 800 under each play skin, a button toggled
// before every frame so each frame repaints a control; the time from the start of the scene
// graph's synchronisation to the end of rendering, p50 and p99 over N frames.

#include "play_surface_fixture.h"

#include "controller/controller_hello.h"
#include "host/host_session_manager.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"
#include "support/recording_devices.h"

#include <QElapsedTimer>
#include "options.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickStyle>
#include <QSignalSpy>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace qvo;
using qvo::bench::percentile;

namespace {

// Notes when the controls' input has been handed to the client.
class TimedPlayScreenModel : public PlayScreenModel {
public:
    using PlayScreenModel::PlayScreenModel;

    void deliver(const QList<InputEvent> &events) override
    {
        PlayScreenModel::deliver(events);
        delivered = std::chrono::steady_clock::now();
    }

    std::chrono::steady_clock::time_point delivered;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::renderOffscreenInSoftware();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments();
    const int presses = bench::intOption(args, u"--presses", 1000);
    const int frames = bench::intOption(args, u"--frames", 1000);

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
    QPointingDevice *touch = QTest::createTouchDevice();

    {
        bench::PlaySurface surface = bench::openPlaySurface<TimedPlayScreenModel>(
            client, PresetLayouts::gameController(), controller);
        if (!surface.window)
            return 1;
        const auto &model = static_cast<const TimedPlayScreenModel &>(*surface.model);
        bench::TouchArrival arrival;
        surface.window->installEventFilter(&arrival);
        const QPoint a = surface.centreOf(QStringLiteral("btn_a"));
        std::vector<double> pressUs;
        pressUs.reserve(size_t(presses));
        for (int i = 0; i < presses; ++i) {
            QTest::touchEvent(surface.window, touch).press(1, a, surface.window);
            pressUs.push_back(
                std::chrono::duration<double, std::micro>(model.delivered - arrival.received)
                    .count());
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
        bench::PlaySurface surface;
        QObject guard;
        const auto connectFrames = [&](QQuickWindow *window) {
            QObject::connect(window, &QQuickWindow::beforeSynchronizing, &guard,
                             [&] { timer.start(); }, Qt::DirectConnection);
            QObject::connect(window, &QQuickWindow::afterRendering, &guard, [&] {
                frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            }, Qt::DirectConnection);
        };
        surface = bench::openPlaySurface(client, PresetLayouts::gameController(), controller);
        if (!surface.window)
            return 1;
        connectFrames(surface.window);
        QSignalSpy swapped(surface.window, &QQuickWindow::frameSwapped);
        const QPoint b = surface.centreOf(QStringLiteral("btn_b"));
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
