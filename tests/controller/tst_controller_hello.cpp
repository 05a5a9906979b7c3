/*
 * Pins the exact JSON text of the hello message a controller sends, and the device name used when
 * none is given.
 */
#include "controller/controller_hello.h"

#include <QTest>

using namespace qvo;

class TestControllerHello : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hello();
};

void TestControllerHello::hello()
{
    const QString id = QStringLiteral("5f0c1a52-1d1e-4c53-9c1c-0b8f6f1d2e3a");
    // The PIN goes in as " 123456\n" and comes out as "123456", so surrounding whitespace is
    // trimmed. Comparing the encoded text also fixes the order of the keys.
    QCOMPARE(
        controllerHello(id, QStringLiteral(" 123456\n"), QStringLiteral("studio-pc"))
            .toMessage(0)
            .encode(),
        R"({"v":1,"type":"hello","seq":0,"payload":{"deviceId":"5f0c1a52-1d1e-4c53-9c1c-0b8f6f1d2e3a",)"
        R"("deviceName":"studio-pc","platform":"linux","appVersion":")" +
            QString(kAppVersion) + R"(","pin":"123456",)"
        R"("capabilities":{"gyroscope":true,"accelerometer":true,"haptics":true}}})");
    // A device whose host name cannot be read still introduces itself.
    QCOMPARE(controllerHello(id, QStringLiteral("123456"), QString()).deviceName, "My device");
}

QTEST_GUILESS_MAIN(TestControllerHello)
#include "tst_controller_hello.moc"
