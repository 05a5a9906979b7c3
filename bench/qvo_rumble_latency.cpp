// qvo_rumble_latency: a game's rumble from its play request on the pad to the controller's
// receipt, and how long the pad's effect upload waits for the host's answer.
//
//   qvo_rumble_latency [--samples N]
//
// One process on 127.0.0.1: the host's session manager gives its players uinput pads whose kernel
// side is recorded, and a controller joins over a real WebSocket. The game's requests reach the
// pad's force-feedback handler the way the host's event loop hands them over from the kernel, so
// what is timed is the host's part: the handler, the rumble relay and the message through the
// socket to the controller's end. Samples are spaced past the relay's 16 ms period, so none waits
// for it. Each play alternates with a stop; both are samples.
//
// The upload's wait is timed twice: with the slot's controller reading, and with one that never
// reads what it is sent (its rumbles pile up on the host), which must not slow the answer.

#include "support/loopback_controller.h"
#include "support/recording_devices.h"
#include "support/recording_uinput.h"
#include "support/run_task.h"
#include "support/silent_controller.h"

#include "host/host_session_manager.h"

#include "options.h"
#include "percentile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace qvo;
using Clock = std::chrono::steady_clock;

namespace {

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void report(const char *what, const std::vector<double> &micros)
{
    std::printf("%-44s p50 %8.1f µs   p99 %8.1f µs   (%zu samples)\n", what,
                bench::percentile(micros, 0.50), bench::percentile(micros, 0.99), micros.size());
}

// Runs the event loop until `done` holds, waking for each event rather than polling; false after
// a second without it.
template <typename Done> bool waitUntil(Done done)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(1000);
    while (!done() && timeout.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int samples = bench::intOption(app.arguments(), u"--samples", 500);

    test::RecordingUinput uinput;
    test::RecordingDeviceSet devices;
    devices.set.gamepad = test::uinputPads(uinput);
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = [&devices] { return devices.set; };
    HostSessionManager host(options);
    test::run(host.start());

    std::vector<double> delivery;
    std::vector<double> uploadReading;
    {
        test::LoopbackController phone(host.port());
        if (phone.join(host.pin()) != QStringLiteral("welcome slot 0")) {
            std::fprintf(stderr, "qvo_rumble_latency: the controller was not welcomed\n");
            return 1;
        }
        ForceFeedbackHandler *game = uinput.devices[0]->forceFeedback;
        Clock::time_point received;
        int heard = 0;
        QObject::connect(&phone.socket, &QWebSocket::textMessageReceived, &phone.socket,
                         [&](const QString &text) {
                             if (QvoMessage::decode(text).type == msg::rumble) {
                                 received = Clock::now();
                                 ++heard;
                             }
                         });
        for (int i = 0; i < samples; ++i) {
            QTest::qWait(20);
            const int before = heard;
            const auto start = Clock::now();
            if (i % 2 == 0) {
                game->upload(test::rumbleEffect(0, std::uint16_t(0x4000 + i % 0x8000), 0x8000, 250));
                uploadReading.push_back(microsSince(start));
            }
            const auto played = Clock::now();
            game->play(0, i % 2 == 0 ? 1 : 0);
            if (!waitUntil([&] { return heard > before; })) {
                std::fprintf(stderr, "qvo_rumble_latency: sample %d never reached the controller\n", i);
                return 1;
            }
            delivery.push_back(std::chrono::duration<double, std::micro>(received - played).count());
        }
    }
    QTest::qWait(100);

    // A controller that reads nothing holds the next slot (the phone's pad waits for the phone).
    std::vector<double> uploadSilent;
    test::SilentController silent;
    if (!silent.join(host.port(), host.pin())) {
        std::fprintf(stderr, "qvo_rumble_latency: the silent controller was not welcomed\n");
        return 1;
    }
    QTest::qWait(100);
    ForceFeedbackHandler *game = uinput.devices.back()->forceFeedback;
    for (int i = 0; i < samples; ++i) {
        QTest::qWait(20);
        const auto start = Clock::now();
        game->upload(test::rumbleEffect(0, std::uint16_t(0x4000 + i % 0x8000), 0x8000, 250));
        uploadSilent.push_back(microsSince(start));
        game->play(0, 1);
    }

    std::printf("qvo_rumble_latency: %d samples, 127.0.0.1, recorded pad\n", samples);
    report("play request -> controller's receipt", delivery);
    report("upload answered (controller reading)", uploadReading);
    report("upload answered (controller not reading)", uploadSilent);
    test::run(host.stop());
    return 0;
}
