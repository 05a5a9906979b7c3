#include "network/connection_attempts.h"

#include <QTest>

using namespace qvo;
using namespace std::chrono_literals;

namespace {

QHostAddress address(int last)
{
    return QHostAddress(quint32(0x0a000000 + last));
}

} // namespace

class TestConnectionAttempts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsAttemptsOfTheLastTwoPeriods_data();
    void countsAttemptsOfTheLastTwoPeriods();
    void forgetsTheQuietestAddressWhenFull();
    void forgivesWelcomedAttempts();
};

void TestConnectionAttempts::countsAttemptsOfTheLastTwoPeriods_data()
{
    // Three attempts at 0, 400 and 999 ms with a 1 s period, then one more at `later`.
    QTest::addColumn<qint64>("later");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("countedAPeriodLater");
    QTest::newRow("same period") << qint64(999) << 4 << 4;
    QTest::newRow("next period keeps the previous") << qint64(1500) << 4 << 1;
    QTest::newRow("two periods on forgets") << qint64(2000) << 1 << 1;
    QTest::newRow("long after") << qint64(3600000) << 1 << 1;
}

void TestConnectionAttempts::countsAttemptsOfTheLastTwoPeriods()
{
    QFETCH(qint64, later);
    QFETCH(int, counted);
    QFETCH(int, countedAPeriodLater);
    ConnectionAttempts attempts(1s, 8);
    QCOMPARE(attempts.record(address(1), 0), 1);
    QCOMPARE(attempts.record(address(1), 400), 2);
    QCOMPARE(attempts.record(address(1), 999), 3);
    QCOMPARE(attempts.record(address(1), later), counted);
    QCOMPARE(attempts.recent(address(1), later), counted);
    QCOMPARE(attempts.recent(address(1), later + 1000), countedAPeriodLater);
    QCOMPARE(attempts.recent(address(1), later + 2000), 0);
    QCOMPARE(attempts.recent(address(2), later), 0);
}

void TestConnectionAttempts::forgetsTheQuietestAddressWhenFull()
{
    ConnectionAttempts attempts(10s, 3);
    for (int i = 0; i < 5; ++i) {
        attempts.record(address(1), i);
        attempts.record(address(3), i);
    }
    attempts.record(address(2), 5);
    // A stream of new addresses, as from a peer with many IPv6 addresses, never grows the table
    // and never pushes out the noisy addresses.
    for (int i = 10; i < 1000; ++i)
        QCOMPARE(attempts.record(address(i), 6), 1);
    QCOMPARE(attempts.size(), 3);
    QCOMPARE(attempts.recent(address(1), 7), 5);
    QCOMPARE(attempts.recent(address(3), 7), 5);
    QCOMPARE(attempts.recent(address(2), 7), 0);
}

void TestConnectionAttempts::forgivesWelcomedAttempts()
{
    ConnectionAttempts attempts(1s, 8);
    attempts.record(address(1), 0);
    attempts.record(address(1), 100);
    attempts.forgive(address(1), 200);
    QCOMPARE(attempts.recent(address(1), 200), 1);
    // In the next period the one left is taken from the previous period's count.
    attempts.forgive(address(1), 1200);
    QCOMPARE(attempts.recent(address(1), 1200), 0);
    // Never below none, and an address never seen stays unknown.
    attempts.forgive(address(1), 1300);
    attempts.forgive(address(2), 1300);
    QCOMPARE(attempts.record(address(1), 1400), 1);
    QCOMPARE(attempts.size(), 1);
}

QTEST_GUILESS_MAIN(TestConnectionAttempts)
#include "tst_connection_attempts.moc"
