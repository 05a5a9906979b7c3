/*
 * Checks how slot devices share system devices, using recorders that log each call as text such as
 * "keyDown KEY_A". A KeyboardMappedGamepad turns buttons and the left stick into keys on its
 * slot's KeyboardDevice, which remembers what the slot holds and passes calls on to the system
 * keyboard. The system side lets every press through, but holds back a release while another
 * holder still has that key down. MouseDevice follows the same rule for buttons, and releaseHeld
 * on a VirtualDeviceSet lets go of all that its slot holds.
 */
#include "protocol/input_codes.h"
#include "support/recording_devices.h"
#include "virtual_input/keyboard_mapped_gamepad.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace qvo;
using qvo::test::RecordingDeviceSet;
using qvo::test::RecordingGamepad;
using qvo::test::RecordingKeyboard;
using qvo::test::RecordingMouse;

namespace {

// A slot's keyboard over a recording system keyboard.
std::shared_ptr<KeyboardDevice> slotKeyboard(const std::shared_ptr<RecordingKeyboard> &system)
{
    // Goes through a KeyboardDevice rather than handing the recorder to the gamepad, so the tests
    // also run the slot's own bookkeeping of held keys.
    return std::make_shared<KeyboardDevice>(system);
}

} // namespace

// Has no fields: each test makes its own recorders, so call counts and log positions always start
// from zero.
class TstVirtualDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gamepadButtonPressesItsKey_data();
    void gamepadButtonPressesItsKey();
    void gamepadCodesPressKeyboardKeys();
    void gamepadButtonsPassEveryPress();
    void stickHoldsKeysPastTheThreshold();
    void stickYAndOtherAxes();
    void disposeReleasesStickKeys();
    void keyboardAndMouseKnowWhatIsHeld();
    void releaseHeldLetsGoOfEverything();
    void releaseHeldDisposesTheGamepad();
    void slotsShareTheSystemKeyboard_data();
    void slotsShareTheSystemKeyboard();
    void slotsShareTheSystemMouse();
};

// An empty key means that the button must cause no calls at all. Codes are matched exactly, so
// lower case "a" is unknown, as is the empty code.
void TstVirtualDevices::gamepadButtonPressesItsKey_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    const std::pair<const char *, const char *> rows[] = {
        {"A", "KEY_SPACE"},
        {"B", "KEY_ESC"},
        {"X", "KEY_E"},
        {"Y", "KEY_R"},
        {"LB", "KEY_Q"},
        {"RB", "KEY_TAB"},
        {"LT", "KEY_CTRL"},
        {"RT", "KEY_SHIFT"},
        {"START", "KEY_ENTER"},
        {"SELECT", "KEY_BACKSPACE"},
        {"DPAD_UP", "KEY_ARROW_UP"},
        {"DPAD_DOWN", "KEY_ARROW_DOWN"},
        {"DPAD_LEFT", "KEY_ARROW_LEFT"},
        {"DPAD_RIGHT", "KEY_ARROW_RIGHT"},
        {"L3", ""},
        {"R3", ""},
        {"GUIDE", ""},
        {"a", ""},
        {"", ""},
    };
    // The empty code gets a row name of its own, since its text would leave the row nameless in
    // the output.
    for (const auto &[button, key] : rows)
        QTest::newRow(*button ? button : "empty")
            << QString::fromLatin1(button) << QString::fromLatin1(key);
}

void TstVirtualDevices::gamepadButtonPressesItsKey()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));

    gamepad.buttonDown(button);
    gamepad.buttonUp(button);

    const QStringList expected =
        key.isEmpty() ? QStringList{} : QStringList{"keyDown " + key, "keyUp " + key};
    QCOMPARE(keyboard->calls(), expected);
}

// Every gamepad button a layout can offer presses a key the host's keyboards know, but for the
// three that no key stands for; the left stick's two axes hold keys too.
void TstVirtualDevices::gamepadCodesPressKeyboardKeys()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));
    QStringList silent;
    for (const QLatin1String button : codes::gamepadButtons) {
        // The log is shared by all buttons, so a button counts as silent if the log did not grow
        // across its own press and release.
        const qsizetype before = keyboard->calls().size();
        gamepad.buttonDown(button);
        gamepad.buttonUp(button);
        if (keyboard->calls().size() == before)
            silent.append(button);
    }
    // Sweeps each axis to both ends and back to the centre, which presses both keys of an axis
    // that has any and leaves none held.
    for (const QLatin1String axis : codes::axes) {
        gamepad.setAxis(axis, -1.0);
        gamepad.setAxis(axis, 1.0);
        gamepad.setAxis(axis, 0.0);
    }
    QCOMPARE(silent, QStringList({"L3", "R3", "GUIDE"}));
    for (const QString &call : keyboard->calls()) {
        // Takes everything after the first space, so "keyDown KEY_W" gives "KEY_W". The name is
        // then looked up in the protocol's list, which catches a mapping to a key that the host's
        // keyboards do not have.
        const QString key = call.section(QLatin1Char(' '), 1);
        QVERIFY2(std::find(codes::keyboardKeys.begin(), codes::keyboardKeys.end(), key) !=
                     codes::keyboardKeys.end(),
                 qPrintable(key));
    }
    // Shows that the axis sweep really pressed keys: the check above would also pass if the sticks
    // had stayed silent. KEY_W comes from the left Y axis at -1 and KEY_D from the left X axis at
    // 1.
    QVERIFY(keyboard->calls().contains("keyDown KEY_W"));
    QVERIFY(keyboard->calls().contains("keyDown KEY_D"));
}

// Buttons are not filtered for repeats, unlike the stick keys in the next test. The second release
// passes as well, though nobody holds the key by then, because only another holder can keep a
// release back.
void TstVirtualDevices::gamepadButtonsPassEveryPress()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));

    gamepad.buttonDown("A");
    gamepad.buttonDown("A");
    gamepad.buttonUp("A");
    gamepad.buttonUp("A");

    QCOMPARE(keyboard->calls(), QStringList({"keyDown KEY_SPACE", "keyDown KEY_SPACE",
                                             "keyUp KEY_SPACE", "keyUp KEY_SPACE"}));
}

// The threshold of 0.5 counts as past it: 0.49 does nothing and 0.5 presses. Moving further out
// adds no call, since the key is already held. Jumping from -1.0 to 0.7 releases KEY_A before
// pressing KEY_D, so opposite keys are never down together, and NaN counts as centred, which keeps
// a key from sticking.
void TstVirtualDevices::stickHoldsKeysPastTheThreshold()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));
    const std::pair<double, QStringList> steps[] = {
        {0.0, {}},
        {0.49, {}},
        {0.5, {"keyDown KEY_D"}},
        {0.9, {}},
        {0.2, {"keyUp KEY_D"}},
        {-0.5, {"keyDown KEY_A"}},
        {-1.0, {}},
        {0.7, {"keyUp KEY_A", "keyDown KEY_D"}},
        {-0.49, {"keyUp KEY_D"}},
        {-0.7, {"keyDown KEY_A"}},
        {std::numeric_limits<double>::quiet_NaN(), {"keyUp KEY_A"}},
    };
    QStringList expected;
    for (const auto &[value, calls] : steps) {
        gamepad.setAxis("LEFT_STICK_X", value);
        expected += calls;
        // Compares the whole log after every step, so a missing or extra call is reported with the
        // value that caused it.
        QVERIFY2(keyboard->calls() == expected, qPrintable(QString::number(value)));
    }
}

// Negative Y is up and presses KEY_W, positive Y presses KEY_S. The right stick has no keys, and a
// button code given as an axis is ignored, so the three calls in between leave no trace.
void TstVirtualDevices::stickYAndOtherAxes()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));

    gamepad.setAxis("LEFT_STICK_Y", -0.8);
    gamepad.setAxis("RIGHT_STICK_X", 1.0);
    gamepad.setAxis("RIGHT_STICK_Y", -1.0);
    gamepad.setAxis("A", 1.0);
    gamepad.setAxis("LEFT_STICK_Y", 0.8);

    QCOMPARE(keyboard->calls(), QStringList({"keyDown KEY_W", "keyUp KEY_W", "keyDown KEY_S"}));
}

void TstVirtualDevices::disposeReleasesStickKeys()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(slotKeyboard(keyboard));
    gamepad.setAxis("LEFT_STICK_Y", -1.0);
    gamepad.setAxis("LEFT_STICK_X", 1.0);
    gamepad.buttonDown("A");

    gamepad.dispose();
    // Skips the three presses of the setup: KEY_W, KEY_D and KEY_SPACE.
    const QStringList afterDispose = keyboard->calls().mid(3);
    gamepad.dispose();
    gamepad.setAxis("LEFT_STICK_X", 1.0);

    // Only stick keys are the gamepad's to release; the button's key stays down.
    QCOMPARE(afterDispose, QStringList({"keyUp KEY_W", "keyUp KEY_D"}));
    // Position 5 is past the three presses and two releases. The second dispose therefore added
    // nothing, and the stick, having forgotten its key, presses KEY_D again.
    QCOMPARE(keyboard->calls().mid(5), QStringList({"keyDown KEY_D"}));
}

// Held keys are listed once each, in the order of their first press: the repeated KEY_A keeps its
// place and needs only one release. Releasing KEY_Z, which was never held, does not disturb the
// list.
void TstVirtualDevices::keyboardAndMouseKnowWhatIsHeld()
{
    KeyboardDevice keyboard(std::make_shared<RecordingKeyboard>());
    keyboard.keyDown("KEY_A");
    keyboard.keyDown("KEY_B");
    keyboard.keyDown("KEY_A");
    keyboard.keyDown("KEY_C");
    keyboard.keyUp("KEY_B");
    keyboard.keyUp("KEY_Z");
    QCOMPARE(keyboard.heldKeys(), QStringList({"KEY_A", "KEY_C"}));

    MouseDevice mouse(std::make_shared<RecordingMouse>());
    mouse.buttonDown("MOUSE_RIGHT");
    mouse.buttonDown("MOUSE_LEFT");
    mouse.buttonDown("MOUSE_BACK");
    mouse.buttonUp("MOUSE_RIGHT");
    // Any code other than left and right presses the middle button, and is held as it.
    QCOMPARE(mouse.heldButtons(), QStringList({"MOUSE_LEFT", "MOUSE_MIDDLE"}));
}

// Gamepad and keyboard of one set act as the same holder. KEY_SHIFT, pressed through RT, is let go
// by the keyboard's keyUp, so it is missing from the releases expected below.
void TstVirtualDevices::releaseHeldLetsGoOfEverything()
{
    RecordingDeviceSet devices;
    const VirtualDeviceSet set = VirtualDeviceSet::forSlot(devices.set);
    set.gamepad().setAxis("LEFT_STICK_Y", -1.0);
    set.gamepad().buttonDown("A");
    set.keyboard().keyDown("KEY_E");
    set.gamepad().buttonDown("RT");
    set.keyboard().keyUp("KEY_SHIFT");
    set.mouse().buttonDown("MOUSE_LEFT");
    set.mouse().buttonDown("MOUSE_MIDDLE");
    const qsizetype keyCallsBefore = devices.keyboard->calls().size();
    const qsizetype mouseCallsBefore = devices.mouse->calls().size();

    set.releaseHeld();
    // The second call must find nothing held. Anything it sent would show up as extra entries in
    // the lists below.
    set.releaseHeld();

    QCOMPARE(devices.keyboard->calls().mid(keyCallsBefore),
             QStringList({"keyUp KEY_W", "keyUp KEY_SPACE", "keyUp KEY_E"}));
    QCOMPARE(devices.mouse->calls().mid(mouseCallsBefore),
             QStringList({"buttonUp MOUSE_LEFT", "buttonUp MOUSE_MIDDLE"}));

    // The gamepad forgot its stick key, so the stick presses it again.
    set.gamepad().setAxis("LEFT_STICK_Y", -1.0);
    QCOMPARE(devices.keyboard->calls().last(), QStringLiteral("keyDown KEY_W"));
}

// Puts a recording gamepad in the set to show that releaseHeld calls its dispose exactly once, and
// that the slot's keys are released even when the gamepad presses none.
void TstVirtualDevices::releaseHeldDisposesTheGamepad()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    auto gamepad = std::make_shared<RecordingGamepad>();
    const VirtualDeviceSet set(slotKeyboard(keyboard),
                               std::make_shared<MouseDevice>(std::make_shared<RecordingMouse>()),
                               gamepad);
    set.keyboard().keyDown("KEY_Q");

    set.releaseHeld();

    QCOMPARE(gamepad->calls(), QStringList({"dispose"}));
    QCOMPARE(keyboard->calls(), QStringList({"keyDown KEY_Q", "keyUp KEY_Q"}));
}

void TstVirtualDevices::slotsShareTheSystemKeyboard_data()
{
    // Two slots of one host drive the one system keyboard. Each step: the slot (0 or 1) and what
    // it does: "A"/"a" gamepad A down/up, "S"/"s" keyboard Space down/up, "drop" its release of
    // everything. `calls`: what reaches the system, step by step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");
    const QString down = QStringLiteral("keyDown KEY_SPACE");
    const QString up = QStringLiteral("keyUp KEY_SPACE");
    // Slot 0's drop is silent because slot 1 still holds the key; only slot 1's later release
    // reaches the system. In "pressed twice by one slot" the hold is not counted per press: after
    // "0 S" and "0 A" the single "0 a" releases the key. With no holder at all, an explicit
    // release passes, but a drop sends nothing.
    QTest::newRow("one drops, the other still holds")
        << QStringList{"0 A", "1 A", "0 drop", "1 a"} << QStringList{down, down, up};
    QTest::newRow("one lets go, the other still holds")
        << QStringList{"0 A", "1 S", "0 a", "1 s"} << QStringList{down, down, up};
    QTest::newRow("a release of a key the slot never held")
        << QStringList{"0 S", "1 s", "0 s"} << QStringList{down, up};
    QTest::newRow("pressed twice by one slot, one release")
        << QStringList{"0 S", "0 A", "1 s", "0 a"} << QStringList{down, down, up};
    QTest::newRow("a release nobody holds still reaches the system")
        << QStringList{"1 s", "0 drop"} << QStringList{up};
    QTest::newRow("both drop") << QStringList{"0 A", "1 S", "1 drop", "0 drop", "1 drop"}
                               << QStringList{down, down, up};
}

void TstVirtualDevices::slotsShareTheSystemKeyboard()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    RecordingDeviceSet system;
    // Both sets are built over the same system devices, so they share one keyboard while each
    // remembers its own held keys.
    const VirtualDeviceSet slots[] = {VirtualDeviceSet::forSlot(system.set),
                                      VirtualDeviceSet::forSlot(system.set)};

    for (const QString &step : steps) {
        // A step is one digit, a space and the action: "0 drop" gives slot 0 and "drop". Any
        // action other than the four letters is taken as a drop.
        const VirtualDeviceSet &slot = slots[step.left(1).toInt()];
        const QString action = step.mid(2);
        if (action == QLatin1String("A"))
            slot.gamepad().buttonDown("A");
        else if (action == QLatin1String("a"))
            slot.gamepad().buttonUp("A");
        else if (action == QLatin1String("S"))
            slot.keyboard().keyDown("KEY_SPACE");
        else if (action == QLatin1String("s"))
            slot.keyboard().keyUp("KEY_SPACE");
        else
            slot.releaseHeld();
    }

    QCOMPARE(system.keyboard->calls(), calls);
    // Checks the system keyboard's own record against the log: when the last call is a release of
    // Space, nothing may be left held.
    QVERIFY(system.keyboard->heldKeys().isEmpty() == calls.endsWith("keyUp KEY_SPACE"));
}

// The mouse version of the shared keyboard: first.releaseAll() stays out of the log because second
// still holds the left button, so just one release of it is recorded, at the end.
void TstVirtualDevices::slotsShareTheSystemMouse()
{
    RecordingDeviceSet system;
    MouseDevice first(system.mouse);
    MouseDevice second(system.mouse);

    first.buttonDown("MOUSE_LEFT");
    second.buttonDown("MOUSE_LEFT");
    // Pressed as the middle button, and remembered under that name, which is why the release by
    // MOUSE_MIDDLE further down matches it.
    second.buttonDown("MOUSE_BACK");
    first.releaseAll();
    QCOMPARE(system.mouse->heldButtons(), QStringList({"MOUSE_LEFT", "MOUSE_MIDDLE"}));
    // Another code for the middle button lets go of the same button.
    second.buttonUp("MOUSE_MIDDLE");
    second.buttonUp("MOUSE_LEFT");

    QCOMPARE(system.mouse->calls(),
             QStringList({"buttonDown MOUSE_LEFT", "buttonDown MOUSE_LEFT",
                          "buttonDown MOUSE_MIDDLE", "buttonUp MOUSE_MIDDLE",
                          "buttonUp MOUSE_LEFT"}));
}

QTEST_GUILESS_MAIN(TstVirtualDevices)
#include "tst_virtual_devices.moc"
