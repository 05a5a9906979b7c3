/*
 * Checks the uinput side of virtual input through a recorder: a gamepad, keyboard or mouse is
 * built over a device made by RecordingUinput, driven through its public calls, and the recorded
 * text of its events is compared exactly. Each recorded event reads type, code, value. The list in
 * events holds them one by one, while frames() joins them up to each SYN_REPORT, so tests about
 * batching have to flush first. The description tests read the libevdev descriptions directly, and
 * other tests go a layer up, through VirtualDeviceSet and InputRouter. backendChoice needs no
 * device: it works from a request and an errno alone.
 */
#include "host/input_router.h"
#include "protocol/input_codes.h"
#include "support/recording_devices.h"
#include "support/recording_uinput.h"
#include "support/recorded_diagnostics.h"
#include "host_text/uinput_problem_text.h"
#include "virtual_input/input_backends.h"
#include "virtual_input/uinput/uinput_codes.h"
#include "virtual_input/uinput/uinput_gamepad.h"
#include "virtual_input/uinput/uinput_keyboard.h"
#include "virtual_input/uinput/uinput_mouse.h"

#include <QSet>
#include <QTest>

#include <libevdev/libevdev.h>

#include <cerrno>
#include <cmath>
#include <limits>

using namespace qvo;
using qvo::test::RecordingDeviceSet;
using qvo::test::RecordingUinput;

// Lets addColumn and QFETCH carry the two request types in backendChoice. The macro specialises a
// Qt template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(InputBackendRequest)
Q_DECLARE_METATYPE(GamepadBackendRequest)

namespace {

// NaN compares false with every bound, so a clamp built on comparisons can let it through. The
// tests pin what it turns into: centre for a stick, full pressure for a trigger, nothing for a
// scroll.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// "min max fuzz flat" of an absolute axis.
QString absRange(const libevdev *device, unsigned code)
{
    const input_absinfo *info = libevdev_get_abs_info(device, code);
    // libevdev returns null for an axis the device does not have. The word makes the comparison
    // fail with a readable value instead of dereferencing null.
    if (!info)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(info->minimum)
        .arg(info->maximum)
        .arg(info->fuzz)
        .arg(info->flat);
}

} // namespace

// QtTest runs the private slots in this order and feeds each test from the slot of the same name
// ending in _data. The class has no fields: every test builds its own recorder and devices, so
// none depends on another having run.
class TstUinputDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gamepadDescription();
    void keyboardHasEveryProtocolKey();
    void mouseDescription();
    void gamepadButtonCodes_data();
    void gamepadButtonCodes();
    void axisScaling_data();
    void axisScaling();
    void gamepadWritesChangesAndOneSyncPerFlush();
    void aBatchReachesThePadAsOneFrame();
    void triggersCarryTheirPressure();
    void dpadIsAHatWhoseOppositesCancel();
    void disposeLetsGoOfEverything();
    void keyboardPressesKernelKeys();
    void mouseCarriesFractions_data();
    void mouseCarriesFractions();
    void slotGamepadFallsBackToKeys();
    void rumbleFromAGame();
    void backendChoice_data();
    void backendChoice();
};

// Pins what a program sees when it looks the pad up: name, bus, ids, buttons, axis ranges and
// force feedback. The ranges matter to the scaling tests too, since the values written there have
// to fit in them.
void TstUinputDevices::gamepadDescription()
{
    // The index counts from zero and the name from one, so index 1 gives "Qovara Gamepad 2".
    const EvdevDescription pad = qvo::gamepadDescription(1);
    const libevdev *device = pad.get();
    // QCOMPARE compares the characters of two C strings, not their addresses.
    QCOMPARE(libevdev_get_name(device), "Qovara Gamepad 2");
    QCOMPARE(libevdev_get_id_bustype(device), BUS_USB);
    QCOMPARE(libevdev_get_id_vendor(device), 0x045e);
    QCOMPARE(libevdev_get_id_product(device), 0x028e);
    QCOMPARE(libevdev_get_id_version(device), 0x0110);
    for (const unsigned button : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR,
                                  BTN_THUMBL, BTN_THUMBR, BTN_SELECT, BTN_START, BTN_MODE})
        QVERIFY2(libevdev_has_event_code(device, EV_KEY, button),
                 libevdev_event_code_get_name(EV_KEY, button));
    // Sticks rest in the middle of their range and carry a fuzz of 16 and a flat zone of 128.
    // Triggers rest at the low end, 0, and the hat has only the positions -1, 0 and 1, so those
    // axes have neither.
    for (const unsigned stick : {ABS_X, ABS_Y, ABS_RX, ABS_RY})
        QCOMPARE(absRange(device, stick), "-32768 32767 16 128");
    QCOMPARE(absRange(device, ABS_Z), "0 255 0 0");
    QCOMPARE(absRange(device, ABS_RZ), "0 255 0 0");
    QCOMPARE(absRange(device, ABS_HAT0X), "-1 1 0 0");
    QCOMPARE(absRange(device, ABS_HAT0Y), "-1 1 0 0");
    // Rumble with a gain, as the wired pad's driver offers; no keyboard keys, so a pad is not
    // mistaken for a keyboard.
    QVERIFY(libevdev_has_event_code(device, EV_FF, FF_RUMBLE));
    QVERIFY(libevdev_has_event_code(device, EV_FF, FF_GAIN));
    QVERIFY(!libevdev_has_event_code(device, EV_FF, FF_PERIODIC));
    QVERIFY(!libevdev_has_event_code(device, EV_KEY, KEY_A));
}

void TstUinputDevices::keyboardHasEveryProtocolKey()
{
    const EvdevDescription keyboard = keyboardDescription();
    QSet<unsigned> keys;
    // Walks the protocol's own list, so a key added there without a kernel code, or with one the
    // description does not enable, fails here under its name.
    for (const QLatin1String code : codes::keyboardKeys) {
        const unsigned key = evdevKeyFor(code);
        QVERIFY2(key != 0, code.data());
        QVERIFY2(libevdev_has_event_code(keyboard.get(), EV_KEY, key), code.data());
        // A set keeps one copy of equal values: two protocol keys mapped to one kernel key would
        // leave it smaller than the list, which the size comparison below catches.
        keys.insert(key);
    }
    // Each code a key of its own.
    QCOMPARE(keys.size(), qsizetype(codes::keyboardKeys.size()));
    // These names differ from the kernel's, so the mapping cannot be a plain lookup of the same
    // name. An unknown name gives 0, which callers can test for because no protocol key maps to
    // it.
    QCOMPARE(evdevKeyFor(QStringLiteral("KEY_MEDIA_PLAY_PAUSE")), KEY_PLAYPAUSE);
    QCOMPARE(evdevKeyFor(QStringLiteral("KEY_SHIFT")), KEY_LEFTSHIFT);
    QCOMPARE(evdevKeyFor(QStringLiteral("KEY_NOPE")), 0);
    QVERIFY(!libevdev_has_event_type(keyboard.get(), EV_REL));
}

// The wheel needs both axes: REL_WHEEL counts whole lines and REL_WHEEL_HI_RES counts 120ths of a
// line. Without absolute axes the device stays a relative pointer.
void TstUinputDevices::mouseDescription()
{
    const EvdevDescription mouse = qvo::mouseDescription();
    for (const unsigned button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
        QVERIFY(libevdev_has_event_code(mouse.get(), EV_KEY, button));
    for (const unsigned axis : {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES})
        QVERIFY(libevdev_has_event_code(mouse.get(), EV_REL, axis));
    QVERIFY(!libevdev_has_event_type(mouse.get(), EV_ABS));
}

// Gives the event that a full press of each code writes. LT and RT are axes that jump to 255, and
// the four d-pad codes share two hat axes, told apart by sign. X pairs with BTN_NORTH and Y with
// BTN_WEST because the kernel headers define BTN_X and BTN_Y as those same codes.
void TstUinputDevices::gamepadButtonCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("event");
    // Every gamepad code of the protocol, in its order.
    const char *rows[][2] = {
        {"A", "EV_KEY BTN_SOUTH 1"},       {"B", "EV_KEY BTN_EAST 1"},
        {"X", "EV_KEY BTN_NORTH 1"},       {"Y", "EV_KEY BTN_WEST 1"},
        {"LB", "EV_KEY BTN_TL 1"},         {"RB", "EV_KEY BTN_TR 1"},
        {"LT", "EV_ABS ABS_Z 255"},        {"RT", "EV_ABS ABS_RZ 255"},
        {"START", "EV_KEY BTN_START 1"},   {"SELECT", "EV_KEY BTN_SELECT 1"},
        {"L3", "EV_KEY BTN_THUMBL 1"},     {"R3", "EV_KEY BTN_THUMBR 1"},
        {"DPAD_UP", "EV_ABS ABS_HAT0Y -1"}, {"DPAD_DOWN", "EV_ABS ABS_HAT0Y 1"},
        {"DPAD_LEFT", "EV_ABS ABS_HAT0X -1"}, {"DPAD_RIGHT", "EV_ABS ABS_HAT0X 1"},
        {"GUIDE", "EV_KEY BTN_MODE 1"},
    };
    // Compares counts only: a code added to the protocol without a row here fails, but a renamed
    // one shows up only when its own row runs.
    QCOMPARE(std::size(rows), codes::gamepadButtons.size());
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1];
}

// Presses and releases one code with a flush after each, so the recorder should hold exactly two
// frames.
void TstUinputDevices::gamepadButtonCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, event);
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    pad.buttonDown(code);
    pad.flush();
    pad.buttonUp(code);
    // An unknown code must add nothing to the release frame and must not disturb the real button.
    pad.buttonUp(QStringLiteral("NOT_A_BUTTON"));
    pad.flush();
    QString released = event;
    // Derives the release from the press by setting the trailing value to 0: "EV_ABS ABS_HAT0Y -1"
    // becomes "EV_ABS ABS_HAT0Y 0". The leading space and the end anchor keep the digit inside
    // HAT0Y out of the match.
    released.replace(QRegularExpression(QStringLiteral(" -?\\d+$")), QStringLiteral(" 0"));
    QCOMPARE(uinput.devices.first()->frames(),
             QStringList({event + ", EV_SYN SYN_REPORT 0", released + ", EV_SYN SYN_REPORT 0"}));
}

// Stick values are held to -1..1, multiplied by 32767 and rounded to the nearest integer, halves
// away from zero: 0.5 gives 16383.5 and so 16384, and -0.25 gives -8191.75 and so -8192. Full left
// is -32767, not the -32768 the axis allows, which keeps both directions symmetric.
void TstUinputDevices::axisScaling_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("event");
    QTest::newRow("left X full right") << "LEFT_STICK_X" << 1.0 << "EV_ABS ABS_X 32767";
    QTest::newRow("left X full left") << "LEFT_STICK_X" << -1.0 << "EV_ABS ABS_X -32767";
    QTest::newRow("left Y half down") << "LEFT_STICK_Y" << 0.5 << "EV_ABS ABS_Y 16384";
    QTest::newRow("right X") << "RIGHT_STICK_X" << -0.25 << "EV_ABS ABS_RX -8192";
    QTest::newRow("right Y beyond the range") << "RIGHT_STICK_Y" << 7.0 << "EV_ABS ABS_RY 32767";
    QTest::newRow("minus infinity") << "LEFT_STICK_X" << -infinity << "EV_ABS ABS_X -32767";
    // NaN becomes 0, where the stick already rests, so no event is due. The two rows below are
    // empty for another reason: setAxis ignores codes that are not stick axes, and trigger
    // pressure comes in through buttonDown.
    QTest::newRow("not a number centres") << "LEFT_STICK_X" << notANumber << "";
    QTest::newRow("a trigger is no stick") << "LT" << 1.0 << "";
    QTest::newRow("unknown axis") << "THROTTLE" << 1.0 << "";
}

void TstUinputDevices::axisScaling()
{
    QFETCH(QString, code);
    QFETCH(double, value);
    QFETCH(QString, event);
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    pad.setAxis(code, value);
    // Joining turns an empty list into an empty string, so one column can also say that nothing
    // was written. There is no flush, hence no SYN_REPORT in the expected text.
    QCOMPARE(uinput.devices.first()->events.join(u", "), event);
}

// The pad remembers the last value of each axis and button and writes only differences. The
// repeated 0.5 and the repeated press of A leave no trace, and the three real changes share one
// SYN_REPORT.
void TstUinputDevices::gamepadWritesChangesAndOneSyncPerFlush()
{
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    pad.setAxis(QStringLiteral("LEFT_STICK_X"), 0.5);
    pad.setAxis(QStringLiteral("LEFT_STICK_X"), 0.5);
    pad.setAxis(QStringLiteral("RIGHT_STICK_Y"), -1.0);
    pad.buttonDown(QStringLiteral("A"));
    pad.buttonDown(QStringLiteral("A"));
    pad.flush();
    // Nothing new: no empty frame.
    pad.flush();
    // Going back to the centre is a change like any other. If it were dropped as a zero, the
    // reader would keep seeing the stick at 16384.
    pad.setAxis(QStringLiteral("LEFT_STICK_X"), 0.0);
    pad.flush();
    QCOMPARE(uinput.devices.first()->frames(),
             QStringList({"EV_ABS ABS_X 16384, EV_ABS ABS_RY -32767, EV_KEY BTN_SOUTH 1, "
                          "EV_SYN SYN_REPORT 0",
                          "EV_ABS ABS_X 0, EV_SYN SYN_REPORT 0"}));
}

// Pressure is scaled by 255 and rounded: 0.3 gives 76.5 and so 77, and 0.6 gives 153. 1.5 is held
// to 255 and -0.2 to 0, while NaN counts as a full press. A repeated buttonDown with a new
// pressure is how a trigger moves, so it must not be dropped as a repeat.
void TstUinputDevices::triggersCarryTheirPressure()
{
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    for (const double pressure : {0.3, 0.6, 1.5, -0.2, notANumber})
        pad.buttonDown(QStringLiteral("RT"), pressure);
    pad.buttonUp(QStringLiteral("RT"));
    QCOMPARE(uinput.devices.first()->events,
             QStringList({"EV_ABS ABS_RZ 77", "EV_ABS ABS_RZ 153", "EV_ABS ABS_RZ 255",
                          "EV_ABS ABS_RZ 0", "EV_ABS ABS_RZ 255", "EV_ABS ABS_RZ 0"}));
}

// Each hat axis is worked out from both of its buttons, not from the latest event. Left gives -1,
// adding right gives 0, and letting go of left while right is still down gives 1, not 0. ABS_HAT0Y
// changes independently in between.
void TstUinputDevices::dpadIsAHatWhoseOppositesCancel()
{
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    pad.buttonDown(QStringLiteral("DPAD_LEFT"));
    pad.buttonDown(QStringLiteral("DPAD_RIGHT"));
    pad.buttonDown(QStringLiteral("DPAD_UP"));
    pad.buttonUp(QStringLiteral("DPAD_LEFT"));
    pad.buttonUp(QStringLiteral("DPAD_UP"));
    pad.buttonUp(QStringLiteral("DPAD_RIGHT"));
    QCOMPARE(uinput.devices.first()->events,
             QStringList({"EV_ABS ABS_HAT0X -1", "EV_ABS ABS_HAT0X 0", "EV_ABS ABS_HAT0Y -1",
                          "EV_ABS ABS_HAT0X 1", "EV_ABS ABS_HAT0Y 0", "EV_ABS ABS_HAT0X 0"}));
}

// Puts a button, a trigger, a hat direction and two sticks out of rest, then expects dispose to
// bring back just those, the button first and then the axes in ascending kernel code order.
void TstUinputDevices::disposeLetsGoOfEverything()
{
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    pad.buttonDown(QStringLiteral("B"));
    pad.buttonDown(QStringLiteral("LT"), 0.5);
    pad.buttonDown(QStringLiteral("DPAD_DOWN"));
    pad.setAxis(QStringLiteral("LEFT_STICK_X"), -1.0);
    pad.setAxis(QStringLiteral("RIGHT_STICK_Y"), 0.4);
    pad.flush();
    // Marks where the setup's events end, so that the checks below see only what came after.
    const qsizetype before = uinput.devices.first()->events.size();
    pad.dispose();
    pad.flush();
    QCOMPARE(uinput.devices.first()->events.mid(before),
             QStringList({"EV_KEY BTN_EAST 0", "EV_ABS ABS_X 0", "EV_ABS ABS_Z 0",
                          "EV_ABS ABS_RY 0", "EV_ABS ABS_HAT0Y 0", "EV_SYN SYN_REPORT 0"}));
    // At rest, a second dispose has nothing to say, and the pad still works.
    pad.dispose();
    pad.flush();
    pad.buttonDown(QStringLiteral("DPAD_UP"));
    // Skips the six events of the first dispose: five resets and their SYN_REPORT. Had the second
    // dispose written anything, it would stand in front of the hat event.
    QCOMPARE(uinput.devices.first()->events.mid(before + 6), QStringList{"EV_ABS ABS_HAT0Y -1"});
}

// Two holders share one kernel keyboard. Presses all pass, so KEY_A goes down twice, but a release
// is written only when the last holder lets go.
void TstUinputDevices::keyboardPressesKernelKeys()
{
    RecordingUinput uinput;
    UinputKeyboard keyboard(uinput.create(*keyboardDescription()));
    const auto first = keyboard.addHolder();
    const auto second = keyboard.addHolder();
    // Has to exist before the unmapped key is pressed, because its lines are compared below with
    // that one warning.
    const test::RecordedDiagnostics diagnostics;
    keyboard.keyDown(first, QStringLiteral("KEY_MEDIA_NEXT"));
    // An unmapped key is reported and writes no event. The single expected warning also shows that
    // releaseAll(first) does not report it again.
    keyboard.keyDown(first, QStringLiteral("KEY_NOPE"));
    keyboard.keyDown(second, QStringLiteral("KEY_A"));
    keyboard.keyDown(first, QStringLiteral("KEY_A"));
    keyboard.flush();
    // The first lets go of A while the second still holds it: no release yet.
    keyboard.releaseAll(first);
    keyboard.flush();
    keyboard.releaseAll(second);
    keyboard.flush();
    QCOMPARE(diagnostics.lines, QStringList{"uinput keyboard: unmapped key KEY_NOPE"});
    QCOMPARE(uinput.devices.first()->frames(),
             QStringList({"EV_KEY KEY_NEXTSONG 1, EV_KEY KEY_A 1, EV_KEY KEY_A 1, "
                          "EV_SYN SYN_REPORT 0",
                          "EV_KEY KEY_NEXTSONG 0, EV_SYN SYN_REPORT 0",
                          "EV_KEY KEY_A 0, EV_SYN SYN_REPORT 0"}));
}

// Wheel lines and pointer moves arrive as fractions, but REL_WHEEL, REL_X and REL_Y take whole
// numbers. The rows show that the rounding remainder is carried over, so small steps neither
// vanish nor add up to too much.
void TstUinputDevices::mouseCarriesFractions_data()
{
    QTest::addColumn<QList<double>>("scrolls");
    QTest::addColumn<QList<double>>("moves");
    QTest::addColumn<QStringList>("events");
    // 0.5 rounds up to a full line at once and leaves -0.5 owed. The two quarters pay that back
    // without another REL_WHEEL, while the high resolution events, 60 + 30 + 30, add up to the 120
    // of one line.
    QTest::newRow("half lines add up")
        << QList<double>{0.5, 0.25, 0.25} << QList<double>{}
        << QStringList{"EV_REL REL_WHEEL 1", "EV_REL REL_WHEEL_HI_RES 60",
                       "EV_REL REL_WHEEL_HI_RES 30", "EV_REL REL_WHEEL_HI_RES 30"};
    QTest::newRow("down, and a hostile amount held to 100 lines")
        << QList<double>{-1.0, 1e12} << QList<double>{}
        << QStringList{"EV_REL REL_WHEEL -1", "EV_REL REL_WHEEL_HI_RES -120",
                       "EV_REL REL_WHEEL 100", "EV_REL REL_WHEEL_HI_RES 12000"};
    QTest::newRow("not a number scrolls nothing") << QList<double>{notANumber} << QList<double>{}
                                                  << QStringList{};
    // Both axes get the same amounts. The first 0.4 writes nothing, the second makes 0.8 and
    // writes 1, leaving -0.2. The third brings the remainder to 0.2, and -2.0 then makes -1.8,
    // written as -2.
    QTest::newRow("slow moves add up")
        << QList<double>{} << QList<double>{0.4, 0.4, 0.4, -2.0}
        << QStringList{"EV_REL REL_X 1", "EV_REL REL_Y 1", "EV_REL REL_X -2", "EV_REL REL_Y -2"};
}

void TstUinputDevices::mouseCarriesFractions()
{
    QFETCH(QList<double>, scrolls);
    QFETCH(QList<double>, moves);
    QFETCH(QStringList, events);
    RecordingUinput uinput;
    UinputMouse mouse(uinput.create(*qvo::mouseDescription()));
    for (const double lines : scrolls)
        mouse.scroll(lines);
    // One amount serves both axes, which is why each expected move comes as a REL_X and REL_Y pair
    // with equal values.
    for (const double points : moves)
        mouse.moveRelative(points, points);
    QCOMPARE(uinput.devices.first()->events, events);
}

// The pad is created when a slot's device set is built, so a refusal affects only that slot: its
// pad presses keyboard keys, while a slot built later gets a real pad.
void TstUinputDevices::slotGamepadFallsBackToKeys()
{
    RecordingDeviceSet system;
    RecordingUinput uinput;
    uinput.refusal = "uinput device: No space left on device";
    system.set.gamepad = test::uinputPads(uinput);
    const VirtualDeviceSet set = VirtualDeviceSet::forSlot(system.set, 2);
    set.gamepad().buttonDown(QStringLiteral("A"));
    QCOMPARE(system.keyboard->calls(), QStringList{"keyDown KEY_SPACE"});

    // Clearing the refusal does not touch the set built above; only the new slot 3 sees it. Its
    // pad is the first recorded device, so the refused attempt left none behind.
    uinput.refusal.reset();
    const VirtualDeviceSet withPad = VirtualDeviceSet::forSlot(system.set, 3);
    withPad.gamepad().buttonDown(QStringLiteral("A"));
    withPad.flush();
    QCOMPARE(uinput.devices.first()->name, "Qovara Gamepad 4");
    QCOMPARE(uinput.devices.first()->frames(),
             QStringList{"EV_KEY BTN_SOUTH 1, EV_SYN SYN_REPORT 0"});
    // Still the one KEY_SPACE press from slot 2: a slot with a real pad sends nothing to the
    // keyboard.
    QCOMPARE(system.keyboard->calls().size(), 1);
}

namespace {

} // namespace

// A game uploads, plays, changes, stops and erases effects as the kernel hands them on; each is
// answered at once, and the pad tells what its motors should do now.
void TstUinputDevices::rumbleFromAGame()
{
    RecordingUinput uinput;
    UinputGamepad pad(uinput.create(*qvo::gamepadDescription(0)));
    // The pad installs itself as the device's force feedback handler when it is constructed. The
    // test calls that handler directly, in the place of the kernel.
    ForceFeedbackHandler *game = uinput.devices.first()->forceFeedback;
    QVERIFY(game);
    QList<Rumble> told;
    pad.onRumble([&](const Rumble &rumble) { told.append(rumble); });

    // The arguments are effect id, strong and weak motor level, and length in ms. Uploading only
    // stores an effect, so the list stays empty until one is played.
    QCOMPARE(game->upload(test::rumbleEffect(0, 0xffff, 0x8000, 300)), 0);
    QCOMPARE(game->upload(test::rumbleEffect(1, 0, 0x4000, 0)), 0);
    QVERIFY(told.isEmpty());
    game->play(0, 1);
    // Changed while playing: at once. Gain halves what plays.
    QCOMPARE(game->upload(test::rumbleEffect(0, 0x8000, 0, 200)), 0);
    game->setGain(0x8000);
    // Another effect takes over; stopping the one that no longer plays changes nothing.
    game->play(1, 2);
    // Effect 1 took the motors over from effect 0, so stopping 0 is silent. Stopping 1 below is
    // what sends the empty Rumble.
    game->play(0, 0);
    game->play(1, 0);
    // Playing what was never uploaded, and erasing it, do nothing; erasing a playing effect stops.
    game->play(7, 1);
    QCOMPARE(game->erase(7), -EINVAL);
    // A play count multiplies the length: effect 0 lasts 200 ms, so three plays make one rumble of
    // 600 ms.
    game->play(0, 3);
    QCOMPARE(game->erase(0), 0);
    // Only rumble is the pad's.
    ff_effect periodic = test::rumbleEffect(2, 0, 0, 100);
    periodic.type = FF_PERIODIC;
    QCOMPARE(game->upload(periodic), -EINVAL);

    // Levels and gain are fractions of 65535. 0x8000 is 32768, so this is slightly more than one
    // half, and a strong level of 0x8000 under it comes out at about 0.25.
    const double gain = 0x8000 / 65535.0;
    // One entry for each call that changes what the motors do, in order: play 0, its changed
    // upload, the gain, play 1, stop 1, play 0 three times, erase 0. The other calls add none, and
    // an empty Rumble means stop.
    const QList<Rumble> expected{
        {.strong = 1.0, .weak = 0x8000 / 65535.0, .durationMs = 300},
        {.strong = 0x8000 / 65535.0, .weak = 0.0, .durationMs = 200},
        {.strong = 0x8000 / 65535.0 * gain, .weak = 0.0, .durationMs = 200},
        // "Until stopped" lasts the longest a rumble may.
        {.strong = 0.0, .weak = 0x4000 / 65535.0 * gain, .durationMs = 65535},
        {},
        {.strong = 0x8000 / 65535.0 * gain, .weak = 0.0, .durationMs = 600},
        {},
    };
    QCOMPARE(told, expected);
    // The motors' requests never reach the pad's event stream.
    QVERIFY(uinput.devices.first()->events.isEmpty());
}

// Automatic requests fall back when uinput cannot be opened, input to XTest and the pad to
// keyboard keys, whereas an explicit request for uinput turns the same failure into an error. The
// openError column is an errno, with 0 for success.
void TstUinputDevices::backendChoice_data()
{
    QTest::addColumn<InputBackendRequest>("input");
    QTest::addColumn<GamepadBackendRequest>("gamepad");
    QTest::addColumn<int>("openError");
    // "input gamepad", or "error"; then the problem's telling words, if any.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("problem");

    using In = InputBackendRequest;
    using Pad = GamepadBackendRequest;
    QTest::newRow("auto, uinput writable")
        << In::automatic << Pad::automatic << 0 << "uinput uinput" << "";
    QTest::newRow("auto, permission denied")
        << In::automatic << Pad::automatic << EACCES << "xtest keyboard-mapped"
        << "60-qovara-uinput.rules";
    QTest::newRow("auto, no device node")
        << In::automatic << Pad::automatic << ENOENT << "xtest keyboard-mapped"
        << "modprobe uinput";
    QTest::newRow("auto, another failure")
        << In::automatic << Pad::automatic << EBUSY << "xtest keyboard-mapped"
        << "Device or resource busy";
    QTest::newRow("XTest asked, gamepad auto")
        << In::xtest << Pad::automatic << 0 << "xtest uinput" << "";
    QTest::newRow("keys asked, input auto") << In::automatic << Pad::keys << 0 << "uinput keyboard-mapped"
                                            << "";
    // Nothing here needs uinput, so the choice succeeds, yet the problem text still describes the
    // failed access.
    QTest::newRow("XTest and keys without uinput")
        << In::xtest << Pad::keys << EACCES << "xtest keyboard-mapped" << "60-qovara-uinput.rules";
    QTest::newRow("uinput asked, permission denied")
        << In::uinput << Pad::automatic << EACCES << "error" << "60-qovara-uinput.rules";
    QTest::newRow("uinput gamepad asked, no device node")
        << In::automatic << Pad::uinput << ENOENT << "error" << "modprobe uinput";
}

void TstUinputDevices::backendChoice()
{
    QFETCH(InputBackendRequest, input);
    QFETCH(GamepadBackendRequest, gamepad);
    QFETCH(int, openError);
    QFETCH(QString, chosen);
    QFETCH(QString, problem);

    const UinputAccess access = UinputAccess::fromOpenError(openError);
    const auto backends = InputBackends::choose(input, gamepad, access);
    const QString words = UinputProblemText::describe(access);
    // A row without a problem demands an empty text, so a description appearing after a successful
    // open fails too.
    QVERIFY2(problem.isEmpty() ? words.isEmpty() : words.contains(problem), qPrintable(words));
    if (chosen == u"error") {
        QVERIFY(!backends);
        const QString error = UinputProblemText::unmetRequest(access);
        QVERIFY2(error.startsWith(u"uinput was asked for but cannot be used: "), qPrintable(error));
        // backends holds no value in this case, so the checks below must not dereference it.
        return;
    }
    QVERIFY(backends);
    QCOMPARE(toName(backends->input) + u' ' + toName(backends->gamepad), chosen);
    // The choice carries the access result along, even for rows in which no part of it uses
    // uinput.
    QCOMPARE(backends->uinput, access);
}

// The router flushes once after each batch, so four stick events end in a single SYN_REPORT and a
// reader never sees a half-updated pair of sticks. The empty batch leaves no frame, and pressure
// 0.5 on LT becomes 127.5, rounded to 128.
void TstUinputDevices::aBatchReachesThePadAsOneFrame()
{
    RecordingDeviceSet system;
    RecordingUinput uinput;
    system.set.gamepad = test::uinputPads(uinput);
    const InputRouter router(VirtualDeviceSet::forSlot(system.set, 0));
    // QLatin1String only points at the characters, so the codes passed in should be literals that
    // outlive the event.
    const auto stick = [](const char *code, double value) {
        return InputEvent::axis(QLatin1String(code), InputTarget::gamepad, value);
    };
    router.route({stick("LEFT_STICK_X", 0.5), stick("LEFT_STICK_Y", -0.5),
                  stick("RIGHT_STICK_X", 1.0), stick("RIGHT_STICK_Y", -1.0)});
    router.route(QList<InputEvent>{});
    router.route(QList<InputEvent>{
        InputEvent::button(QStringLiteral("LT"), ButtonState::down, InputTarget::gamepad, 0.5)});
    QCOMPARE(uinput.devices.first()->frames(),
             QStringList({"EV_ABS ABS_X 16384, EV_ABS ABS_Y -16384, EV_ABS ABS_RX 32767, "
                          "EV_ABS ABS_RY -32767, EV_SYN SYN_REPORT 0",
                          "EV_ABS ABS_Z 128, EV_SYN SYN_REPORT 0"}));
}

// Runs on a QCoreApplication, so no display is needed. The moc include follows because a Q_OBJECT
// class defined in a .cpp file needs its generated code compiled in the same file.
QTEST_GUILESS_MAIN(TstUinputDevices)
#include "tst_uinput_devices.moc"
