#include "host/rumble_relay.h"
#include "support/recording_uinput.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qvo;
using namespace std::chrono_literals;

// A game plays effects on a slot's pad (the recording uinput hands its requests on as the kernel
// would); the relay passes them to the slot's controller, one message a period at most.
class TstRumbleRelay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void latestWinsWithinAPeriod();
    void aDroppedControllerIsToldNothingMore();
};

namespace {

struct Game {
    test::RecordingUinput uinput;
    UinputGamepad pad{uinput.create(*gamepadDescription(0))};
    ForceFeedbackHandler &motors = *uinput.devices.first()->forceFeedback;

    // Uploads and starts one effect at `strong`, as SDL does for each rumble call.
    void rumbleAt(std::uint16_t strong)
    {
        QCOMPARE(motors.upload(test::rumbleEffect(0, strong, 0, 500)), 0);
        motors.play(0, 1);
    }
};

} // namespace

void TstRumbleRelay::latestWinsWithinAPeriod()
{
    Game game;
    RumbleRelay relay(40ms);
    game.pad.onRumble([&relay](const Rumble &r) { relay.relay(r); });
    QList<std::pair<qint64, RumbleMessage>> sent;
    QElapsedTimer clock;
    clock.start();
    relay.attach([&](const RumbleMessage &message) { sent.append({clock.elapsed(), message}); });

    game.rumbleAt(0xffff);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].second, (RumbleMessage{.strong = 1.0, .weak = 0.0, .durationMs = 500}));
    // Three changes inside the period: only the last leaves, once the period is over.
    game.rumbleAt(0x4000);
    game.rumbleAt(0x8000);
    game.motors.play(0, 0);
    QCOMPARE(sent.size(), 1);
    QTRY_COMPARE(sent.size(), 2);
    QCOMPARE(sent[1].second, RumbleMessage{});
    QVERIFY2(sent[1].first >= 40, qPrintable(QString::number(sent[1].first)));
    // Quiet for a period: the next leaves at once again.
    QTest::qWait(60);
    game.rumbleAt(0x8000);
    QCOMPARE(sent.size(), 3);
}

void TstRumbleRelay::aDroppedControllerIsToldNothingMore()
{
    Game game;
    RumbleRelay relay(40ms);
    game.pad.onRumble([&relay](const Rumble &r) { relay.relay(r); });
    int sent = 0;
    relay.attach([&](const RumbleMessage &) { ++sent; });
    game.rumbleAt(0xffff);
    game.rumbleAt(0x1000);
    relay.detach();
    game.rumbleAt(0x2000);
    QTest::qWait(80);
    QCOMPARE(sent, 1);
    // The next controller of the slot hears the game from then on.
    relay.attach([&](const RumbleMessage &) { ++sent; });
    game.rumbleAt(0x3000);
    QCOMPARE(sent, 2);
}

QTEST_GUILESS_MAIN(TstRumbleRelay)
#include "tst_rumble_relay.moc"
