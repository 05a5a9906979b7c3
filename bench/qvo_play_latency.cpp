// qvo_play_latency: from a touch on the play surface to the input reaching the X server.
//
//   qvo_play_latency [--presses N] [--moves N] [--drag-seconds S]
//
// The whole controller-to-host path on one machine: the play screen offscreen (software
// renderer), its client welcomed by the real `qovara host` in its own process (as on the other
// computer) on 127.0.0.1, whose X11 keyboard and mouse drive a private Xvfb, and a second X
// connection that listens to the server's raw XInput2 events the way any application would.
// Each sample is the time from the window receiving the touch (the test library's own delay in
// making it left out) until the observer receives the matching raw event:
//   - presses: the game controller's A button (KEY_SPACE down), released between samples, each
//     at a random moment after the batch clock has gone quiet;
//   - moves: one finger on the touchpad of "Touchpad + Mouse" moving 4 px (a pointer move).
// The client sends the first input after a quiet period at once and gathers what follows into
// batches every 16 ms, so part of a sample may be spent waiting for the batch; that part (touch →
// the client's socket written) is reported as its own share. Last, a continuous drag on the
// touchpad (a move every 4 ms, as a 240 Hz touch screen reports) counts the messages a second
// that reach the host, as the pointer motions its X server makes.

#include "host_process.h"
#include "play_surface_fixture.h"
#include "support/xvfb_server.h"

#include "controller/controller_hello.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"

#include "options.h"

#include <QEventLoop>
#include <QTimer>

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickStyle>
#include <QWebSocket>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "raw_x_events.h"

using namespace qvo;
using bench::percentile;
using Clock = std::chrono::steady_clock;

namespace {

// Raw key presses and pointer motions of an X server as a second client sees them, with the
// time each arrived, read on a thread of its own so that the event loop under test never waits
// for it.
class RawEventObserver {
public:
    ~RawEventObserver()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    bool start(const QByteArray &displayName)
    {
        if (!m_raw.open(displayName, {XI_RawKeyPress, XI_RawMotion}))
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // How many of each kind have arrived so far.
    int keyPresses() const { return m_keyPresses; }
    int motions() const { return m_motions; }
    Clock::time_point lastArrival() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastArrival;
    }

private:
    void run()
    {
        while (!m_stop) {
            const std::optional<int> type = m_raw.next(std::chrono::milliseconds(20));
            const Clock::time_point now = Clock::now();
            if (!type || *type == 0)
                continue;
            {
                std::lock_guard lock(m_mutex);
                m_lastArrival = now;
            }
            if (*type == XI_RawKeyPress)
                ++m_keyPresses;
            else if (*type == XI_RawMotion)
                ++m_motions;
            // Wakes the event loop under test, which sleeps until something happens.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    }

    bench::RawXEvents m_raw;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_keyPresses = 0;
    std::atomic<int> m_motions = 0;
    mutable std::mutex m_mutex;
    Clock::time_point m_lastArrival;
};

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Samples {
    std::vector<double> total;
    std::vector<double> batchWait;

    void print(const char *what) const
    {
        double waitShare = 0;
        double totalSum = 0;
        for (size_t i = 0; i < total.size(); ++i) {
            totalSum += total[i];
            waitShare += batchWait[i];
        }
        std::printf("%-34s %5zu samples: p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms; waiting for "
                    "the batch p50 %5.2f ms, p99 %5.2f ms (%.0f %% of the time)\n",
                    what, total.size(), percentile(total, 0.5), percentile(total, 0.99),
                    percentile(total, 1.0), percentile(batchWait, 0.5),
                    percentile(batchWait, 0.99), totalSum > 0 ? 100.0 * waitShare / totalSum : 0.0);
    }
};

// Runs the event loop until `arrived` holds or a second has passed; false on the timeout. The
// loop sleeps in between, as on a device, until the observer reports an event or the time is
// up: a loop that spins, or wakes every millisecond to look, would itself delay the client's
// batch timer.
template <typename Predicate>
bool waitFor(Predicate arrived)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(1000);
    while (!arrived()) {
        if (!limit.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop until `milliseconds` have passed since `from`.
void runUntil(Clock::time_point from, int milliseconds)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        from + std::chrono::milliseconds(milliseconds) - Clock::now());
    if (left.count() <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    bench::renderOffscreenInSoftware();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments();
    const int presses = bench::intOption(args, u"--presses", 1000);
    const int moves = bench::intOption(args, u"--moves", 1000);
    const int dragSeconds = bench::intOption(args, u"--drag-seconds", 5);

    test::XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Could not start Xvfb: %s\n", qPrintable(xvfb.error()));
        return 1;
    }
    RawEventObserver observer;
    if (!observer.start(xvfb.displayName())) {
        std::fprintf(stderr, "The X server has no XInput 2\n");
        return 1;
    }

    bench::HostProcess host;
    if (!host.start(QStringLiteral(QOVARA_PATH), xvfb.displayName()))
        return 1;
    ControllerClient client(QStringLiteral("127.0.0.1"), host.port());
    const ConnectResult joined = QCoro::waitFor(client.connect(
        controllerHello(QStringLiteral("bench"), QString::fromStdString(host.pin()))));
    if (!joined.ok) {
        std::fprintf(stderr, "Could not join the host: %s\n", qPrintable(joined.reason));
        return 1;
    }
    // When the client's socket has written a batch: the end of the wait for the batch.
    Clock::time_point written;
    auto *socket = client.findChild<QWebSocket *>();
    QObject::connect(socket, &QWebSocket::bytesWritten, socket, [&written] { written = Clock::now(); });

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    QPointingDevice *touch = QTest::createTouchDevice();

    {
        bench::PlaySurface surface =
            bench::openPlaySurface(client, PresetLayouts::gameController(), controller);
        if (!surface.window)
            return 1;
        const QPoint a = surface.centreOf(QStringLiteral("btn_a"));
        Samples samples;
        bench::TouchArrival arrival;
        surface.window->installEventFilter(&arrival);
        std::minstd_rand rng(15);
        for (int i = 0; i < presses; ++i) {
            const int before = observer.keyPresses();
            QTest::touchEvent(surface.window, touch).press(1, a, surface.window);
            const Clock::time_point touched = arrival.received;
            if (!waitFor([&] { return observer.keyPresses() > before; })) {
                std::fprintf(stderr, "Press %d never reached the X server\n", i);
                return 1;
            }
            samples.total.push_back(msBetween(touched, observer.lastArrival()));
            samples.batchWait.push_back(msBetween(touched, written));
            QTest::touchEvent(surface.window, touch).release(1, a, surface.window);
            // The release goes out with the batch clock's first tick; the next press comes 40 to
            // 56 ms after this one, at a random moment once the clock has stopped on an empty
            // tick: an isolated press, as a finger tapping a button makes.
            runUntil(touched, 40 + int(rng() % 17));
        }
        samples.print("press (A button -> KEY_SPACE down)");
    }
    {
        const ControllerLayout touchpad = PresetLayouts::touchpadMouse();
        bench::PlaySurface surface = bench::openPlaySurface(client, touchpad, controller);
        if (!surface.window)
            return 1;
        QPoint at = surface.centreOf(QStringLiteral("pad"));
        QTest::touchEvent(surface.window, touch).press(1, at, surface.window);
        // Past the distance a tap may travel, so every later step is a move.
        at += QPoint(20, 0);
        QTest::touchEvent(surface.window, touch).move(1, at, surface.window);
        waitFor([&] { return observer.motions() > 0; });
        Samples samples;
        bench::TouchArrival arrival;
        surface.window->installEventFilter(&arrival);
        for (int i = 0; i < moves; ++i) {
            const int before = observer.motions();
            at += QPoint(i % 2 == 0 ? 4 : -4, 0);
            QTest::touchEvent(surface.window, touch).move(1, at, surface.window);
            const Clock::time_point touched = arrival.received;
            if (!waitFor([&] { return observer.motions() > before; })) {
                std::fprintf(stderr, "Move %d never reached the X server\n", i);
                return 1;
            }
            samples.total.push_back(msBetween(touched, observer.lastArrival()));
            samples.batchWait.push_back(msBetween(touched, written));
        }
        QTest::touchEvent(surface.window, touch).release(1, at, surface.window);
        samples.print("touchpad move (4 px -> pointer)");

        // A finger that keeps moving: every message the client writes in the meantime counts.
        at = surface.centreOf(QStringLiteral("pad"));
        QTest::touchEvent(surface.window, touch).press(1, at, surface.window);
        at += QPoint(20, 0);
        QTest::touchEvent(surface.window, touch).move(1, at, surface.window);
        runUntil(Clock::now(), 100);
        // Each message moves the host's pointer once: the X server's motions count them.
        const int motionsBefore = observer.motions();
        const Clock::time_point dragStart = Clock::now();
        QTimer finger;
        finger.setTimerType(Qt::PreciseTimer);
        int step = 0;
        QObject::connect(&finger, &QTimer::timeout, &finger, [&] {
            ++step;
            at += QPoint(step % 200 < 100 ? 1 : -1, 0);
            QTest::touchEvent(surface.window, touch).move(1, at, surface.window);
        });
        finger.start(4);
        runUntil(dragStart, dragSeconds * 1000);
        finger.stop();
        const double seconds = msBetween(dragStart, Clock::now()) / 1000;
        std::printf("continuous drag (%d moves in %.1f s): %.1f messages per second\n", step,
                    seconds, (observer.motions() - motionsBefore) / seconds);
        QTest::touchEvent(surface.window, touch).release(1, at, surface.window);
    }

    QCoro::waitFor(client.disconnect());
    return 0;
}
