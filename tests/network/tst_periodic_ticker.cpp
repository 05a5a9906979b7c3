#include "network/periodic_ticker.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using namespace qvo;
using namespace std::chrono_literals;

class TestPeriodicTicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void neverTicksBeforeItsTime();
    void stopForgetsATickNotYetDelivered();
};

// Batches may leave at most once a period: tick k comes no sooner than k periods after start().
void TestPeriodicTicker::neverTicksBeforeItsTime()
{
    constexpr auto kPeriod = 7ms;
    PeriodicTicker ticker(kPeriod);
    QElapsedTimer clock;
    QList<qint64> ticks;
    connect(&ticker, &PeriodicTicker::tick, this, [&] { ticks.append(clock.nsecsElapsed()); });
    clock.start();
    ticker.start();
    QVERIFY(ticker.isActive());
    QTRY_VERIFY(ticks.size() >= 5);
    for (qsizetype k = 0; k < ticks.size(); ++k)
        QVERIFY2(ticks[k] >= (k + 1) * std::chrono::nanoseconds(kPeriod).count(),
                 qPrintable(QStringLiteral("tick %1 at %2 ns").arg(k + 1).arg(ticks[k])));
}

// A tick that came due while the loop was busy is not delivered once the ticker is stopped, and
// a restart begins a full period later.
void TestPeriodicTicker::stopForgetsATickNotYetDelivered()
{
    PeriodicTicker ticker(5ms);
    int ticks = 0;
    connect(&ticker, &PeriodicTicker::tick, this, [&] { ++ticks; });
    ticker.start();
    QThread::msleep(20); // several periods pass without the event loop
    ticker.stop();
    QVERIFY(!ticker.isActive());
    QTest::qWait(30);
    QCOMPARE(ticks, 0);

    QElapsedTimer clock;
    qint64 firstTick = -1;
    connect(&ticker, &PeriodicTicker::tick, this, [&] {
        if (firstTick < 0)
            firstTick = clock.nsecsElapsed();
    });
    clock.start();
    ticker.start();
    QTRY_COMPARE_WITH_TIMEOUT(ticks > 0, true, 1000);
    QVERIFY(firstTick >= std::chrono::nanoseconds(5ms).count());
}

QTEST_GUILESS_MAIN(TestPeriodicTicker)
#include "tst_periodic_ticker.moc"
