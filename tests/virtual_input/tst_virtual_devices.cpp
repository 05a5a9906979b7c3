#include "support/recording_devices.h"
#include "support/stderr_capture.h"
#include "virtual_input/injection_error.h"
#include "virtual_input/keyboard_mapped_gamepad.h"
#include "virtual_input/virtual_device_factory.h"
#include "virtual_input/x11/x11_connection.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qvo;
using qvo::test::RecordingDeviceSet;
using qvo::test::RecordingGamepad;
using qvo::test::RecordingKeyboard;
using qvo::test::RecordingMouse;

class TstVirtualDevices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gamepadButtonPressesItsKey_data();
    void gamepadButtonPressesItsKey();
    void gamepadButtonsPassEveryPress();
    void stickHoldsKeysPastTheThreshold();
    void stickYAndOtherAxes();
    void disposeReleasesStickKeys();
    void keyboardAndMouseKnowWhatIsHeld();
    void releaseHeldLetsGoOfEverything();
    void releaseHeldDisposesTheGamepad();
    void x11DevicesOpenTheDisplayOnFirstUse();
    void factoryWithoutDisplayTellsWhyOnce();
};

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
    for (const auto &[button, key] : rows)
        QTest::newRow(*button ? button : "empty")
            << QString::fromLatin1(button) << QString::fromLatin1(key);
}

void TstVirtualDevices::gamepadButtonPressesItsKey()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(keyboard);

    gamepad.buttonDown(button);
    gamepad.buttonUp(button);

    const QStringList expected =
        key.isEmpty() ? QStringList{} : QStringList{"keyDown " + key, "keyUp " + key};
    QCOMPARE(keyboard->calls(), expected);
}

void TstVirtualDevices::gamepadButtonsPassEveryPress()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(keyboard);

    gamepad.buttonDown("A");
    gamepad.buttonDown("A");
    gamepad.buttonUp("A");
    gamepad.buttonUp("A");

    QCOMPARE(keyboard->calls(), QStringList({"keyDown KEY_SPACE", "keyDown KEY_SPACE",
                                             "keyUp KEY_SPACE", "keyUp KEY_SPACE"}));
}

void TstVirtualDevices::stickHoldsKeysPastTheThreshold()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(keyboard);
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
        QVERIFY2(keyboard->calls() == expected, qPrintable(QString::number(value)));
    }
}

void TstVirtualDevices::stickYAndOtherAxes()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    KeyboardMappedGamepad gamepad(keyboard);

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
    KeyboardMappedGamepad gamepad(keyboard);
    gamepad.setAxis("LEFT_STICK_Y", -1.0);
    gamepad.setAxis("LEFT_STICK_X", 1.0);
    gamepad.buttonDown("A");

    gamepad.dispose();
    const QStringList afterDispose = keyboard->calls().mid(3);
    gamepad.dispose();
    gamepad.setAxis("LEFT_STICK_X", 1.0);

    // Only stick keys are the gamepad's to release; the button's key stays down.
    QCOMPARE(afterDispose, QStringList({"keyUp KEY_W", "keyUp KEY_D"}));
    QCOMPARE(keyboard->calls().mid(5), QStringList({"keyDown KEY_D"}));
}

void TstVirtualDevices::keyboardAndMouseKnowWhatIsHeld()
{
    RecordingKeyboard keyboard;
    keyboard.keyDown("KEY_A");
    keyboard.keyDown("KEY_B");
    keyboard.keyDown("KEY_A");
    keyboard.keyDown("KEY_C");
    keyboard.keyUp("KEY_B");
    keyboard.keyUp("KEY_Z");
    QCOMPARE(keyboard.heldKeys(), QStringList({"KEY_A", "KEY_C"}));

    RecordingMouse mouse;
    mouse.buttonDown("MOUSE_RIGHT");
    mouse.buttonDown("MOUSE_LEFT");
    mouse.buttonUp("MOUSE_RIGHT");
    QCOMPARE(mouse.heldButtons(), QStringList({"MOUSE_LEFT"}));
}

void TstVirtualDevices::releaseHeldLetsGoOfEverything()
{
    RecordingDeviceSet devices;
    const VirtualDeviceSet &set = devices.set;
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
    set.releaseHeld();

    QCOMPARE(devices.keyboard->calls().mid(keyCallsBefore),
             QStringList({"keyUp KEY_W", "keyUp KEY_SPACE", "keyUp KEY_E"}));
    QCOMPARE(devices.mouse->calls().mid(mouseCallsBefore),
             QStringList({"buttonUp MOUSE_LEFT", "buttonUp MOUSE_MIDDLE"}));

    // The gamepad forgot its stick key, so the stick presses it again.
    set.gamepad().setAxis("LEFT_STICK_Y", -1.0);
    QCOMPARE(devices.keyboard->calls().last(), QStringLiteral("keyDown KEY_W"));
}

void TstVirtualDevices::releaseHeldDisposesTheGamepad()
{
    auto keyboard = std::make_shared<RecordingKeyboard>();
    auto gamepad = std::make_shared<RecordingGamepad>();
    const VirtualDeviceSet set(keyboard, std::make_shared<RecordingMouse>(), gamepad);
    keyboard->keyDown("KEY_Q");

    set.releaseHeld();

    QCOMPARE(gamepad->calls(), QStringList({"dispose"}));
    QCOMPARE(keyboard->calls(), QStringList({"keyDown KEY_Q", "keyUp KEY_Q"}));
}

void TstVirtualDevices::x11DevicesOpenTheDisplayOnFirstUse()
{
    int number = 900;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    const QByteArray name = ':' + QByteArray::number(number);
    const QString reason = QStringLiteral("cannot open X display \"%1\"").arg(QLatin1String(name));
    QCOMPARE(X11Connection::probe(name).value_or(QString()), reason);

    auto connection = std::make_shared<X11Connection>(name);
    X11Keyboard keyboard(connection);
    X11Mouse mouse(connection);

    const auto failsWithReason = [&](auto operation) {
        try {
            operation();
        } catch (const InjectionError &error) {
            return QString::fromStdString(error.what()) == reason;
        }
        return false;
    };
    QVERIFY(failsWithReason([&] { keyboard.keyDown("KEY_A"); }));
    QVERIFY(failsWithReason([&] { mouse.moveRelative(1, 1); }));
    QVERIFY(failsWithReason([&] { mouse.buttonDown("MOUSE_LEFT"); }));
    QVERIFY(failsWithReason([&] { mouse.scroll(1); }));
    // Nothing reached the system, so nothing counts as held.
    QVERIFY(keyboard.heldKeys().isEmpty());
    QVERIFY(mouse.heldButtons().isEmpty());
}

void TstVirtualDevices::factoryWithoutDisplayTellsWhyOnce()
{
    qunsetenv("DISPLAY");
    const test::StderrCapture stderrCapture;

    const VirtualDeviceSet first = VirtualDeviceFactory::create();
    const VirtualDeviceSet second = VirtualDeviceFactory::create();
    first.keyboard().keyDown("KEY_A");
    first.mouse().moveRelative(3, 4);
    first.gamepad().buttonDown("A");
    second.mouse().scroll(1);
    second.mouse().buttonDown("MOUSE_LEFT");

    QCOMPARE(stderrCapture.text(),
             QStringLiteral("QVO: no input can be injected: no X display (DISPLAY is not set)\n"));
}

QTEST_GUILESS_MAIN(TstVirtualDevices)
#include "tst_virtual_devices.moc"
