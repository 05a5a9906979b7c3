#include "host/host_session_manager.h"
#include "support/loopback_controller.h"
#include "support/recording_devices.h"
#include "support/recording_uinput.h"
#include "support/run_task.h"

#include <QTest>

#include <memory>

using namespace qvo;
using test::LoopbackController;

// A host whose players get uinput pads, recorded: the pads follow their devices through drops.
class TstHostPads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void padsWaitForTheirDeviceToComeBack();
    void padIsDestroyedWhenTheGraceRunsOut();
    void aGamesRumbleReachesTheSlotsControllerAlone();

private:
    // Starts a manager on 127.0.0.1 whose slots get pads recorded by `uinput`, kept `graceMs`
    // for a dropped device; gives the bound port.
    quint16 startHost(test::RecordingUinput &uinput, int graceMs);
    HostSessionManager &host() { return *m_manager; }

    test::RecordingDeviceSet m_devices;
    std::unique_ptr<HostSessionManager> m_manager;
};

void TstHostPads::cleanup()
{
    if (m_manager && m_manager->isRunning())
        test::run(m_manager->stop());
    m_manager.reset();
    m_devices = {};
}

quint16 TstHostPads::startHost(test::RecordingUinput &uinput, int graceMs)
{
    m_devices.set.gamepad = test::uinputPads(uinput);
    HostSessionManager::Options options;
    options.port = 0;
    options.discoveryPort = 0;
    options.server.bindAddress = QHostAddress::LocalHost;
    options.deviceFactory = [this] { return m_devices.set; };
    options.deviceGraceMs = graceMs;
    m_manager = std::make_unique<HostSessionManager>(options);
    test::run(m_manager->start());
    return m_manager->port();
}

void TstHostPads::padsWaitForTheirDeviceToComeBack()
{
    test::RecordingUinput uinput;
    const quint16 port = startHost(uinput, 10'000);
    const QString pin = host().pin();
    LoopbackController phone(port), tablet(port);
    QCOMPARE(phone.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    QCOMPARE(tablet.join(pin, QStringLiteral("Tab S9")), "welcome slot 1");
    QCOMPARE(uinput.devices.size(), 2);
    QCOMPARE(uinput.devices[0]->name, "Qovara Gamepad 1");
    QCOMPARE(uinput.devices[1]->name, "Qovara Gamepad 2");

    phone.sendInput({InputEvent::button(QStringLiteral("A"), ButtonState::down),
                     InputEvent::axis(QStringLiteral("RIGHT_STICK_X"), InputTarget::gamepad, 1.0)});
    QTRY_COMPARE(uinput.devices[0]->frames(),
                 QStringList{"EV_KEY BTN_SOUTH 1, EV_ABS ABS_RX 32767, EV_SYN SYN_REPORT 0"});
    QVERIFY(uinput.devices[1]->events.isEmpty());

    // The drop lets go of the button and the stick at once, but the pad stays for the phone.
    phone.socket.abort();
    QTRY_COMPARE(uinput.devices[0]->frames().size(), 2);
    QCOMPARE(uinput.devices[0]->frames()[1], "EV_KEY BTN_SOUTH 0, EV_ABS ABS_RX 0, EV_SYN SYN_REPORT 0");
    LoopbackController laptop(port), back(port);
    QCOMPARE(laptop.join(pin, QStringLiteral("ThinkPad")), "welcome slot 2");
    QCOMPARE(back.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    QCOMPARE(uinput.devices.size(), 3);
    QVERIFY(!uinput.devices[0]->destroyed);
    back.sendInput({InputEvent::button(QStringLiteral("DPAD_UP"), ButtonState::down)});
    QTRY_COMPARE(uinput.devices[0]->frames().size(), 3);
    QCOMPARE(uinput.devices[0]->frames()[2], "EV_ABS ABS_HAT0Y -1, EV_SYN SYN_REPORT 0");

    // A stop takes every pad away, after letting go of what it held.
    test::run(host().stop());
    QCOMPARE(uinput.devices[0]->frames().last(), "EV_ABS ABS_HAT0Y 0, EV_SYN SYN_REPORT 0");
    for (const auto &pad : std::as_const(uinput.devices))
        QVERIFY(pad->destroyed);
}

void TstHostPads::padIsDestroyedWhenTheGraceRunsOut()
{
    test::RecordingUinput uinput;
    const quint16 port = startHost(uinput, 50);
    const QString pin = host().pin();
    {
        LoopbackController phone(port);
        QCOMPARE(phone.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    }
    QTRY_VERIFY(uinput.devices[0]->destroyed);
    // The slot is free again, for anyone, with a new pad.
    LoopbackController tablet(port);
    QCOMPARE(tablet.join(pin, QStringLiteral("Tab S9")), "welcome slot 0");
    QCOMPARE(uinput.devices.size(), 2);
    QCOMPARE(uinput.devices[1]->name, "Qovara Gamepad 1");
    QVERIFY(!uinput.devices[1]->destroyed);
}

// A game rumbles player 1's pad: only player 1's controller hears it, and a stop after it; once
// that controller has dropped, the game's effects are still answered and told to no one.
void TstHostPads::aGamesRumbleReachesTheSlotsControllerAlone()
{
    test::RecordingUinput uinput;
    const quint16 port = startHost(uinput, 10'000);
    const QString pin = host().pin();
    LoopbackController phone(port), tablet(port);
    QCOMPARE(phone.join(pin, QStringLiteral("Pixel 8")), "welcome slot 0");
    QCOMPARE(tablet.join(pin, QStringLiteral("Tab S9")), "welcome slot 1");
    ForceFeedbackHandler *game = uinput.devices[0]->forceFeedback;
    QVERIFY(game);

    const ff_effect effect = test::rumbleEffect(0, 0xffff, 0x8000, 250);
    QCOMPARE(game->upload(effect), 0);
    game->play(0, 1);
    const auto rumbles = [](const LoopbackController &controller) {
        QList<RumbleMessage> list;
        for (const QvoMessage &message : controller.received)
            if (message.type == msg::rumble)
                list.append(RumbleMessage::fromPayload(message.payload));
        return list;
    };
    QTRY_COMPARE(rumbles(phone).size(), 1);
    QCOMPARE(rumbles(phone)[0],
             (RumbleMessage{.strong = 1.0, .weak = 0x8000 / 65535.0, .durationMs = 250}));
    game->play(0, 0);
    QTRY_COMPARE(rumbles(phone).size(), 2);
    QCOMPARE(rumbles(phone)[1], RumbleMessage{});
    QVERIFY(tablet.roundTrip());
    QVERIFY(rumbles(tablet).isEmpty());

    // The phone drops: the game's next effects are answered and told to no one.
    phone.socket.abort();
    QTRY_COMPARE(host().connectedControllers().size(), 1);
    QCOMPARE(game->upload(effect), 0);
    game->play(0, 1);
    QVERIFY(tablet.roundTrip());
    QVERIFY(rumbles(tablet).isEmpty());
}

QTEST_GUILESS_MAIN(TstHostPads)
#include "tst_host_pads.moc"
