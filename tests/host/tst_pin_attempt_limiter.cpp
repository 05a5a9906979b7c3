#include "host/pin_attempt_limiter.h"

#include <QTest>

using namespace qvo;

// What the sockets of a loopback test cannot show: senders with different addresses.
class TstPinAttemptLimiter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressesWaitApart();
    void productionLimits();
    void guessingIsReportedOnceAMinute();
    void tokenFailuresAreLimitedPerAddressOnly();
};

void TstPinAttemptLimiter::addressesWaitApart()
{
    PinAttemptLimiter limiter;
    const QString guesser = QStringLiteral("192.168.1.66");
    for (int i = 0; i < 3; ++i)
        limiter.recordFailure(guesser, 1000);
    QVERIFY(!limiter.mayTry(guesser, 1000));
    QVERIFY(limiter.mayTry(QStringLiteral("192.168.1.20"), 1000));

    // One address's right PIN clears only its own record.
    limiter.recordSuccess(QStringLiteral("192.168.1.20"));
    QVERIFY(!limiter.mayTry(guesser, 1000));
}

void TstPinAttemptLimiter::productionLimits()
{
    PinAttemptLimiter limiter;
    const QString guesser = QStringLiteral("10.0.0.9");
    qint64 now = 0;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(limiter.mayTry(guesser, now));
        limiter.recordFailure(guesser, now);
    }
    // Two seconds after the third wrong PIN, doubling with each further one up to a minute.
    for (const qint64 wait : {2000, 4000, 8000, 16000, 32000, 60000, 60000}) {
        QVERIFY2(!limiter.mayTry(guesser, now + wait - 1), qPrintable(QString::number(wait)));
        QVERIFY(limiter.mayTry(guesser, now + wait));
        now += wait;
        limiter.recordFailure(guesser, now);
    }
    limiter.recordSuccess(guesser);
    QVERIFY(limiter.mayTry(guesser, now));

    // Ten wrong PINs a minute for the whole host, from whatever addresses.
    PinAttemptLimiter host;
    for (int i = 0; i < 10; ++i) {
        const QString sender = QStringLiteral("10.0.1.%1").arg(i);
        QVERIFY(host.mayTry(sender, 5000));
        host.recordFailure(sender, 5000);
    }
    QVERIFY(!host.mayTry(QStringLiteral("10.0.2.1"), 5000 + 59999));
    QVERIFY(host.mayTry(QStringLiteral("10.0.2.1"), 5000 + 60000));
}

void TstPinAttemptLimiter::guessingIsReportedOnceAMinute()
{
    PinAttemptLimiter limiter;
    const QStringList senders{"10.0.0.7", "10.0.0.9", "10.0.0.7"};
    for (int i = 0; i < 9; ++i) {
        limiter.recordFailure(senders[i % 3], 1000 + i);
        QCOMPARE(limiter.guessingToReport(1000 + i), std::nullopt);
    }
    limiter.recordFailure(QStringLiteral("10.0.0.8"), 1009);
    QCOMPARE(limiter.guessingToReport(1009),
             (PinGuessingReport{.wrong = 10, .addresses = {"10.0.0.7", "10.0.0.9", "10.0.0.8"}}));

    // Still guessing: told again only once a minute has passed since the last report.
    limiter.recordFailure(QStringLiteral("10.0.0.8"), 30000);
    QCOMPARE(limiter.guessingToReport(30000), std::nullopt);
    for (int i = 0; i < 10; ++i)
        limiter.recordFailure(QStringLiteral("10.0.0.5"), 61000 + i);
    QCOMPARE(limiter.guessingToReport(61008), std::nullopt);
    QCOMPARE(limiter.guessingToReport(61009),
             (PinGuessingReport{.wrong = 11, .addresses = {"10.0.0.8", "10.0.0.5"}}));
}

// However many addresses send wrong tokens, each waits only for its own, and nobody is told of
// guessing: a 128-bit token cannot be guessed, and the QR's holder must never be kept out.
void TstPinAttemptLimiter::tokenFailuresAreLimitedPerAddressOnly()
{
    PinAttemptLimiter tokens(kTokenLimits);
    for (int i = 0; i < 500; ++i)
        tokens.recordFailure(QStringLiteral("10.0.1.%1").arg(i % 250), 5000);
    QVERIFY(tokens.mayTry(QStringLiteral("10.0.2.1"), 5000));
    QCOMPARE(tokens.guessingToReport(5000), std::nullopt);

    const QString flooder = QStringLiteral("10.0.3.3");
    for (int i = 0; i < 3; ++i)
        tokens.recordFailure(flooder, 5000);
    QVERIFY(!tokens.mayTry(flooder, 6999));
    QVERIFY(tokens.mayTry(flooder, 7000));
}

QTEST_GUILESS_MAIN(TstPinAttemptLimiter)
#include "tst_pin_attempt_limiter.moc"
