/*
 * Tests where the main window opens: two pure functions compute its rectangle, one for a first run
 * and one for a saved rectangle that may no longer fit the screen. The last test uses real windows
 * and a settings file to follow geometry and maximised state through three runs. Each run restores
 * first and saves last, and the settings carry the state from one to the next.
 */
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace qvo;

class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunFitsTheScreen_data();
    void firstRunFitsTheScreen();
    void savedGeometryIsKeptReachable_data();
    void savedGeometryIsKeptReachable();
    void remembersGeometryAndMaximisedBetweenRuns();
};

void TestWindowPlacement::firstRunFitsTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");

    // The default 1024 × 760 is centred: (1920 − 1024) / 2 = 448 and (1040 − 760) / 2 = 140. The
    // next row adds the second monitor's offset of 1920 to x.
    QTest::newRow("desktop") << QRect(0, 0, 1920, 1040) << QRect(448, 140, 1024, 760);
    QTest::newRow("second monitor") << QRect(1920, 0, 1920, 1040) << QRect(2368, 140, 1024, 760);
    // Here the default does not fit, and the size is nine tenths of the area, rounded down: 921 ×
    // 668. The remaining 103 and 75 pixels are split, giving x = 51 and y = 25 + 38 = 63.
    QTest::newRow("small laptop") << QRect(0, 25, 1024, 743) << QRect(51, 63, 921, 668);
}

void TestWindowPlacement::firstRunFitsTheScreen()
{
    QFETCH(QRect, available);
    QTEST(firstRunGeometry(available), "geometry");
}

void TestWindowPlacement::savedGeometryIsKeptReachable_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("geometry");

    // On a screen whose available area is 1920 × 1040 at the origin.
    QTest::newRow("inside") << QRect(100, 80, 900, 700) << QRect(100, 80, 900, 700);
    // Moved, not shrunk: 1920 − 900 = 1020 is the rightmost x that shows the full width.
    QTest::newRow("off the right") << QRect(1800, 80, 900, 700) << QRect(1020, 80, 900, 700);
    QTest::newRow("above the top") << QRect(100, -300, 900, 700) << QRect(100, 0, 900, 700);
    // The size is first cut to the available area, which leaves the origin as the one position
    // that fits.
    QTest::newRow("bigger than the screen")
        << QRect(-50, -50, 2560, 1440) << QRect(0, 0, 1920, 1040);
}

void TestWindowPlacement::savedGeometryIsKeptReachable()
{
    QFETCH(QRect, saved);
    const QRect available(0, 0, 1920, 1040);
    QTEST(fittedGeometry(saved, available), "geometry");
}

void TestWindowPlacement::remembersGeometryAndMaximisedBetweenRuns()
{
    QTemporaryDir directory;
    // A file in the temporary directory keeps the test away from the user's own settings.
    QSettings settings(directory.filePath(QStringLiteral("window.ini")), QSettings::IniFormat);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    {
        // Each block stands for one run: window and placement are gone at its end, and the
        // settings alone survive.
        QWindow window;
        WindowPlacement placement(window, settings);
        placement.restoreAndShow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), firstRunGeometry(available));
        window.setGeometry(QRect(40, 30, 500, 400));
        // A window system may apply a new geometry later, so save() has to wait until it has
        // arrived.
        QTRY_COMPARE(window.geometry(), QRect(40, 30, 500, 400));
        placement.save();
    }
    {
        QWindow window;
        WindowPlacement placement(window, settings);
        placement.restoreAndShow();
        QCOMPARE(window.geometry(), QRect(40, 30, 500, 400));
        QVERIFY(!(window.windowStates() & Qt::WindowMaximized));
        window.showMaximized();
        QTRY_VERIFY(window.windowStates() & Qt::WindowMaximized);
        // Saved while maximised; the last block checks that the normal rectangle was not
        // overwritten by the maximised one.
        placement.save();
    }
    {
        // Maximised again, and un-maximising goes back to where it was before.
        QWindow window;
        WindowPlacement placement(window, settings);
        placement.restoreAndShow();
        QVERIFY(window.windowStates() & Qt::WindowMaximized);
        QCOMPARE(settings.value(QStringLiteral("window/geometry")).toRect(),
                 QRect(40, 30, 500, 400));
    }
}

// Windows and screens need a GUI application, so the guiless main will not do here.
QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
