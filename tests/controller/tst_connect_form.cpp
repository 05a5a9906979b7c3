/*
 * Checks how the typed address, port and PIN of the connect form are judged. Each row goes through
 * checkConnectForm(), and outcome() reduces the result to one string: the three cleaned values, or
 * the name of the error. The rows fix the order of the checks and the fallback to port 47632.
 */
#include "controller/connect_form.h"

#include <QTest>

using namespace qvo;

namespace {

// "address port pin" when the form can be dialled, else the error's name.
QString outcome(const ConnectFormResult &result)
{
    if (result.error) {
        // There is no default case, so compilers that warn about unhandled enum values will point
        // here when an error is added.
        switch (*result.error) {
        case ConnectFormError::noAddress:
            return QStringLiteral("no address");
        case ConnectFormError::badPinLength:
            return QStringLiteral("bad pin length");
        }
    }
    return QStringLiteral("%1 %2 %3").arg(result.address).arg(result.port).arg(result.pin);
}

} // namespace

class TestConnectForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
};

void TestConnectForm::check_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed") << "192.168.1.20" << "5000" << "123456" << "192.168.1.20 5000 123456";
    // Spaces, tabs and newlines at either end are removed from all three fields, and the PIN keeps
    // its leading zero.
    QTest::newRow("trimmed") << " studio.local\t" << " 5000 " << " 012345\n"
                             << "studio.local 5000 012345";
    // The PIN is wrong here too, but only one error is reported and the address comes first.
    QTest::newRow("all empty: address first") << "" << "" << "" << "no address";
    QTest::newRow("blank address") << "   " << "47632" << "123456" << "no address";
    QTest::newRow("five digits") << "10.0.0.2" << "47632" << "12345" << "bad pin length";
    QTest::newRow("seven digits") << "10.0.0.2" << "47632" << "1234567" << "bad pin length";
    // Only the length is checked here; the host judges the digits.
    QTest::newRow("six letters") << "10.0.0.2" << "47632" << "abcdef" << "10.0.0.2 47632 abcdef";
    // An unusable port is never an error; this and the next four rows all give 47632.
    QTest::newRow("port empty") << "10.0.0.2" << "" << "123456" << "10.0.0.2 47632 123456";
    QTest::newRow("port not a number") << "10.0.0.2" << "abc" << "123456" << "10.0.0.2 47632 123456";
    QTest::newRow("port zero") << "10.0.0.2" << "0" << "123456" << "10.0.0.2 47632 123456";
    QTest::newRow("port too large") << "10.0.0.2" << "65536" << "123456" << "10.0.0.2 47632 123456";
    QTest::newRow("port negative") << "10.0.0.2" << "-1" << "123456" << "10.0.0.2 47632 123456";
    // 65535 is the largest port kept, while 65536 above falls back.
    QTest::newRow("highest port") << "10.0.0.2" << "65535" << "123456" << "10.0.0.2 65535 123456";
}

void TestConnectForm::check()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, pin);
    QTEST(outcome(checkConnectForm({.address = address, .port = port, .pin = pin})), "expected");
}

QTEST_APPLESS_MAIN(TestConnectForm)
#include "tst_connect_form.moc"
