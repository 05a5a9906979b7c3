/*
 * Checks how the X11 devices behave with no display: which codes have a keysym, what is logged,
 * what is thrown and what ends up held. Devices built directly on a connection that cannot open
 * throw InjectionError from the operation itself, while devices from the factory take the input
 * quietly and report the reason through the diagnostics. A RecordedDiagnostics has to exist before
 * the calls whose lines a test compares.
 */
#include "protocol/input_codes.h"
#include "support/recorded_diagnostics.h"
#include "virtual_input/injection_error.h"
#include "virtual_input/keyboard_device.h"
#include "virtual_input/mouse_device.h"
#include "virtual_input/virtual_device_factory.h"
#include "virtual_input/x11/x11_connection.h"
#include "virtual_input/x11/x11_keyboard.h"
#include "virtual_input/x11/x11_mouse.h"

#include <QFile>
#include <QTest>

using namespace qvo;

// The X11 devices where no X server answers; tests/platform runs them against a real one.
class TstX11Devices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyKeyCodeHasAKeysym();
    void unknownCodesAreNeverHeld();
    void devicesOpenTheDisplayOnFirstUse();
    void factoryWithoutDisplayTellsWhyOnce();
};

void TstX11Devices::everyKeyCodeHasAKeysym()
{
    // Misses are gathered instead of stopping at the first, so one failure lists every code
    // without a keysym.
    QStringList missing;
    for (const QLatin1String code : codes::keyboardKeys) {
        if (X11Keyboard::keysymFor(code) == 0)
            missing.append(code);
    }
    QCOMPARE(missing, QStringList());
    QCOMPARE(X11Keyboard::keysymFor(QStringLiteral("KEY_F13")), 0ul);
}

// Held keys are what the host releases for a slot later: a code no key stands for must not pile
// up there, however many of them a controller sends.
void TstX11Devices::unknownCodesAreNeverHeld()
{
    // Both calls must return normally, since an exception would end the test before the
    // comparisons.
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(std::make_shared<X11Connection>()));
    const test::RecordedDiagnostics diagnostics;

    keyboard.keyDown("KEY_BOGUS");
    keyboard.keyDown("KEY_F13");

    QVERIFY(keyboard.heldKeys().isEmpty());
    QCOMPARE(diagnostics.lines, QStringList({"X11 keyboard: unmapped key KEY_BOGUS",
                                             "X11 keyboard: unmapped key KEY_F13"}));
}

void TstX11Devices::devicesOpenTheDisplayOnFirstUse()
{
    // Either the socket or the lock file marks a number as taken. If only X900 exists, the search
    // stops at 901 and the name is ":901".
    int number = 900;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    const QByteArray name = ':' + QByteArray::number(number);
    const QString reason = QStringLiteral("cannot open X display \"%1\"").arg(QLatin1String(name));
    // A probe that finds no error becomes an empty string here, so it fails the comparison.
    QCOMPARE(X11Connection::probe(name).value_or(QString()), reason);

    auto connection = std::make_shared<X11Connection>(name);
    KeyboardDevice keyboard(std::make_shared<X11Keyboard>(connection));
    MouseDevice mouse(std::make_shared<X11Mouse>(connection));

    // True only for an InjectionError with exactly this reason. An operation that returns normally
    // gives false.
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

void TstX11Devices::factoryWithoutDisplayTellsWhyOnce()
{
    // Has to come before create(), because the expected line says that DISPLAY is not set.
    qunsetenv("DISPLAY");
    const test::RecordedDiagnostics diagnostics;

    const VirtualDeviceSet first = VirtualDeviceSet::forSlot(VirtualDeviceFactory::create());
    const VirtualDeviceSet second = VirtualDeviceSet::forSlot(VirtualDeviceFactory::create());
    first.keyboard().keyDown("KEY_A");
    first.mouse().moveRelative(3, 4);
    first.gamepad().buttonDown("A");
    second.mouse().scroll(1);
    second.mouse().buttonDown("MOUSE_LEFT");

    // Two sets and five inputs yield one line; reporting per set or per input would lengthen the
    // list.
    QCOMPARE(diagnostics.lines,
             QStringList{"no input can be injected: no X display (DISPLAY is not set)"});
    QVERIFY(first.keyboard().heldKeys().isEmpty());
}

QTEST_GUILESS_MAIN(TstX11Devices)
#include "tst_x11_devices.moc"
