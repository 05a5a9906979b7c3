#include "models/grid_snap.h"

#include <QTest>

using namespace qvo;

class TestGridSnap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snaps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("already on the grid") << 0.4 << 0.4;
        QTest::newRow("nudged just past a line") << 0.314 << 0.32;
        QTest::newRow("below half a step") << 0.309 << 0.3;
        // 0.31 / 0.02 is 15.499999999999998 in binary; the decimal half-way rounds up.
        QTest::newRow("half-way rounds up") << 0.31 << 0.32;
        QTest::newRow("half-way below zero rounds away from zero") << -0.01 << -0.02;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("one") << 1.0 << 1.0;
        QTest::newRow("past the canvas") << 1.013 << 1.02;
        QTest::newRow("far from zero") << 0.6999 << 0.7;
    }

    void snaps()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // Exact equality: the stored number must be the decimal the user sees, not a neighbour.
        QCOMPARE(snapToGrid(value), expected);
    }
};

QTEST_APPLESS_MAIN(TestGridSnap)
#include "tst_grid_snap.moc"
