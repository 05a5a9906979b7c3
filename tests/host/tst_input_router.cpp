/*
 * Feeds input events to an InputRouter whose devices only record their calls, then compares the
 * recorded text with what each event should cause. The table-driven test starts from JSON in its
 * wire form, so parsing and routing are checked together, and its device set holds a recording
 * gamepad. The other two tests build events directly and take their set from
 * VirtualDeviceSet::forSlot, where gamepad input ends up as keyboard calls. Recorders are made
 * afresh for each row or key sequence, so no calls carry over.
 */
#include "host/input_router.h"
#include "support/recording_devices.h"
#include "virtual_input/injection_error.h"

#include <QTest>

using namespace qvo;

namespace {

// Every call on one set of recording devices, each prefixed with its device.
struct RoutedCalls {
    // The recorders stay reachable beside the set so their calls can be read after routing. They
    // must be declared before it, since members initialise in declaration order and the set's
    // initialiser copies all three pointers.
    std::shared_ptr<test::RecordingKeyboard> keyboard = std::make_shared<test::RecordingKeyboard>();
    std::shared_ptr<test::RecordingMouse> mouse = std::make_shared<test::RecordingMouse>();
    std::shared_ptr<test::RecordingGamepad> gamepad = std::make_shared<test::RecordingGamepad>();
    // The gamepad recorder goes in directly, so a gamepad event shows up as a gamepad call and not
    // as a key.
    VirtualDeviceSet set{std::make_shared<KeyboardDevice>(keyboard),
                         std::make_shared<MouseDevice>(mouse), gamepad};

    // Calls are grouped by device, not by time, so order across devices is lost. That is enough
    // for one event per row, and a stray call on a second device still makes the lists differ.
    QStringList all() const
    {
        QStringList calls;
        for (const QString &call : keyboard->calls())
            calls.append(QStringLiteral("keyboard ") + call);
        for (const QString &call : mouse->calls())
            calls.append(QStringLiteral("mouse ") + call);
        for (const QString &call : gamepad->calls())
            calls.append(QStringLiteral("gamepad ") + call);
        return calls;
    }
};

// Fails every key with the error a device raises when the system cannot be reached.
class UnreachableKeyboard final : public SystemKeyboard {
    // The exception text matters: the log pattern in deviceFailureIsLoggedAndRoutingGoesOn looks
    // for it.
    bool post(const QString &, bool) override { throw InjectionError("no X display"); }
};

} // namespace

class TstInputRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routesEachKindAndTarget_data();
    void routesEachKindAndTarget();
    void triggerPressureDoesNotMatterToItsKey();
    void deviceFailureIsLoggedAndRoutingGoesOn();
};

void TstInputRouter::routesEachKindAndTarget_data()
{
    // Column names and types must match the QFETCH lines of the test, which look them up by name
    // at run time.
    QTest::addColumn<QByteArray>("event"); // as it arrives on the wire
    QTest::addColumn<QStringList>("calls");

    // Expecting an empty list means that no device at all may be called, not just the one the
    // event names.
    const QStringList none;
    QTest::newRow("gamepad button down")
        << QByteArray(R"({"target":"gamepad","kind":"button","code":"A","state":"down"})")
        << QStringList{"gamepad buttonDown A"};
    QTest::newRow("gamepad button up")
        << QByteArray(R"({"target":"gamepad","kind":"button","code":"DPAD_UP","state":"up"})")
        << QStringList{"gamepad buttonUp DPAD_UP"};
    QTest::newRow("keyboard key down")
        << QByteArray(R"({"target":"keyboard","kind":"button","code":"KEY_W","state":"down"})")
        << QStringList{"keyboard keyDown KEY_W"};
    QTest::newRow("keyboard key up")
        << QByteArray(R"({"target":"keyboard","kind":"button","code":"KEY_W","state":"up"})")
        << QStringList{"keyboard keyUp KEY_W"};
    QTest::newRow("mouse button down")
        << QByteArray(R"({"target":"mouse","kind":"button","code":"MOUSE_RIGHT","state":"down"})")
        << QStringList{"mouse buttonDown MOUSE_RIGHT"};
    QTest::newRow("mouse button up")
        << QByteArray(R"({"target":"mouse","kind":"button","code":"MOUSE_LEFT","state":"up"})")
        << QStringList{"mouse buttonUp MOUSE_LEFT"};
    // A button event lacking its code or its state is dropped whole; no default is filled in for
    // either.
    QTest::newRow("button without code")
        << QByteArray(R"({"target":"keyboard","kind":"button","state":"down"})") << none;
    QTest::newRow("button without state")
        << QByteArray(R"({"target":"gamepad","kind":"button","code":"A"})") << none;
    // The pressure follows the code in the recorded call only when the event carried one: 0.3
    // gives "LT 0.3", while the next row, without a value, gives a bare "RT".
    QTest::newRow("trigger carries its pressure")
        << QByteArray(
               R"({"target":"gamepad","kind":"button","code":"LT","state":"down","value":0.3})")
        << QStringList{"gamepad buttonDown LT 0.3"};
    QTest::newRow("trigger without pressure is a full press")
        << QByteArray(R"({"target":"gamepad","kind":"button","code":"RT","state":"down"})")
        << QStringList{"gamepad buttonDown RT"};

    QTest::newRow("gamepad axis")
        << QByteArray(R"({"target":"gamepad","kind":"axis","code":"LEFT_STICK_X","value":-0.75})")
        << QStringList{"gamepad axis LEFT_STICK_X -0.75"};
    // A missing value counts as 0 and still reaches the device, whereas a missing code, as in the
    // next row, drops the event.
    QTest::newRow("gamepad axis without value is centred")
        << QByteArray(R"({"target":"gamepad","kind":"axis","code":"RIGHT_STICK_Y"})")
        << QStringList{"gamepad axis RIGHT_STICK_Y 0"};
    QTest::newRow("gamepad axis without code")
        << QByteArray(R"({"target":"gamepad","kind":"axis","value":1})") << none;
    QTest::newRow("stick axis for the keyboard")
        << QByteArray(R"({"target":"keyboard","kind":"axis","code":"LEFT_STICK_X","value":1})")
        << none;
    QTest::newRow("axis for the mouse")
        << QByteArray(R"({"target":"mouse","kind":"axis","code":"LEFT_STICK_X","value":1})")
        << none;

    QTest::newRow("mouse pointer")
        << QByteArray(R"({"target":"mouse","kind":"pointer","dx":3.5,"dy":-2})")
        << QStringList{"mouse move 3.5 -2"};
    // A missing dx or dy is read as 0. The move is still made when both are absent, so the mouse
    // gets "move 0 0".
    QTest::newRow("pointer without dx")
        << QByteArray(R"({"target":"mouse","kind":"pointer","dy":7})")
        << QStringList{"mouse move 0 7"};
    QTest::newRow("pointer without either")
        << QByteArray(R"({"target":"mouse","kind":"pointer"})") << QStringList{"mouse move 0 0"};
    QTest::newRow("pointer for the gamepad")
        << QByteArray(R"({"target":"gamepad","kind":"pointer","dx":1,"dy":1})") << none;
    QTest::newRow("pointer for the keyboard")
        << QByteArray(R"({"target":"keyboard","kind":"pointer","dx":1,"dy":1})") << none;

    // Only dy is passed on, with its sign and fraction kept: dx 4 disappears and -2.5 arrives.
    QTest::newRow("mouse scroll") << QByteArray(
                                         R"({"target":"mouse","kind":"scroll","dx":4,"dy":-2.5})")
                                  << QStringList{"mouse scroll -2.5"};
    QTest::newRow("horizontal-only scroll is a scroll of 0")
        << QByteArray(R"({"target":"mouse","kind":"scroll","dx":5})")
        << QStringList{"mouse scroll 0"};
    QTest::newRow("scroll for the keyboard")
        << QByteArray(R"({"target":"keyboard","kind":"scroll","dy":1})") << none;
    QTest::newRow("scroll for the gamepad")
        << QByteArray(R"({"target":"gamepad","kind":"scroll","dy":1})") << none;

    // Motion causes no device call for either target here, even when value, dx and dy are all
    // present.
    QTest::newRow("motion for the gamepad")
        << QByteArray(R"({"target":"gamepad","kind":"motion","value":0.4,"dx":1,"dy":1})") << none;
    QTest::newRow("motion for the mouse")
        << QByteArray(R"({"target":"mouse","kind":"motion","dx":1,"dy":1})") << none;
}

// Runs once per row with new devices and a router that lives for one event, so the recorded list
// holds just that event's calls.
void TstInputRouter::routesEachKindAndTarget()
{
    QFETCH(QByteArray, event);
    QFETCH(QStringList, calls);
    RoutedCalls devices;
    InputRouter(devices.set).route(InputEvent::fromJson(parseJson(event.toStdString())));
    QCOMPARE(devices.all(), calls);
}

// On the host's own gamepad a trigger pressed lightly holds its key as one pressed fully.
void TstInputRouter::triggerPressureDoesNotMatterToItsKey()
{
    // Presses and releases LT at one pressure on new recorders and returns what the keyboard saw,
    // so each result starts from an empty list.
    const auto keysFor = [](double pressure) {
        test::RecordingDeviceSet devices;
        const InputRouter router(VirtualDeviceSet::forSlot(devices.set));
        router.route(InputEvent::button(QStringLiteral("LT"), ButtonState::down,
                                        InputTarget::gamepad, pressure));
        router.route(InputEvent::button(QStringLiteral("LT"), ButtonState::up, InputTarget::gamepad,
                                        pressure));
        return devices.keyboard->calls();
    };
    // Naming the expected calls first keeps the second comparison meaningful, since two empty
    // lists would also be equal.
    QCOMPARE(keysFor(0.3), QStringList({"keyDown KEY_CTRL", "keyUp KEY_CTRL"}));
    QCOMPARE(keysFor(0.3), keysFor(1.0));
}

// One router handles both events: the first hits the throwing keyboard, the second must still
// reach the mouse.
void TstInputRouter::deviceFailureIsLoggedAndRoutingGoesOn()
{
    auto mouse = std::make_shared<test::RecordingMouse>();
    const InputRouter router(
        VirtualDeviceSet::forSlot({std::make_shared<UnreachableKeyboard>(), mouse}));
    // This has to come before the route call that logs. The test fails if no such warning appears,
    // and the pattern wants the key code ahead of the error text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("KEY_W.*no X display")));
    router.route(
        InputEvent::button(QStringLiteral("KEY_W"), ButtonState::down, InputTarget::keyboard));
    // Getting here already shows that route let no exception out.
    router.route(InputEvent::pointer(InputTarget::mouse, 1, 2));
    QCOMPARE(mouse->calls(), QStringList{"move 1 2"});
}

QTEST_GUILESS_MAIN(TstInputRouter)
#include "tst_input_router.moc"
