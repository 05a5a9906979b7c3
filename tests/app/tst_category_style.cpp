/*
 * Checks which icon and accent colour a category name gets, and which colour a status chip takes.
 * Qt Test runs categories() once for each row that categories_data() adds, while
 * statusChipColour() stands alone without a table.
 */
#include "app/widgets/category_style.h"

#include <QTest>

using namespace qvo;

class TestCategoryStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categories_data();
    void categories();
    void statusChipColour();
};

void TestCategoryStyle::categories_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("colour");

    // Must equal the colour categories() passes in: a row expecting it shows that the caller's own
    // colour came back.
    const QColor fallback(1, 2, 3);
    // fromRgba reads 0xAARRGGBB, so this is opaque with red 129, green 140 and blue 248.
    const QColor indigo = QColor::fromRgba(0xFF818CF8);
    const QColor sky = QColor::fromRgba(0xFF38BDF8);
    const QColor teal = QColor::fromRgba(0xFF2DD4BF);
    const QColor rose = QColor::fromRgba(0xFFFB7185);
    const QColor amber = QColor::fromRgba(0xFFFBBF24);

    QTest::newRow("Game Controller") << "Game Controller"
                                     << "sports_esports" << indigo;
    QTest::newRow("Steering Wheel") << "Steering Wheel"
                                    << "directions_car" << amber;
    QTest::newRow("Media Remote") << "Media Remote"
                                  << "play_circle_outline" << rose;
    QTest::newRow("Touchpad") << "Touchpad"
                              << "touch_app" << teal;
    QTest::newRow("Custom") << "Custom"
                            << "category" << fallback;
    // Upper case here and mixed case elsewhere: matching must ignore case.
    QTest::newRow("KEYBOARD") << "KEYBOARD"
                              << "keyboard" << sky;
    // Neither "wheel" nor "drive" is in "Driving".
    QTest::newRow("Driving") << "Driving"
                             << "category" << fallback;
    // Words with an icon but no colour of their own.
    QTest::newRow("controller") << "Controller"
                                << "sports_esports" << fallback;
    QTest::newRow("mouse") << "Mouse"
                           << "touch_app" << fallback;
    // The deciding word need not come first in the name.
    QTest::newRow("remote") << "TV remote"
                            << "play_circle_outline" << fallback;
    QTest::newRow("drive") << "Test drive"
                           << "directions_car" << fallback;
    // The first word of the table decides.
    QTest::newRow("keyboard and mouse") << "Mouse & Keyboard"
                                        << "keyboard" << sky;
    QTest::newRow("empty") << ""
                           << "category" << fallback;
}

void TestCategoryStyle::categories()
{
    QFETCH(QString, category);

    // QTEST compares with the named column of the current row.
    QTEST(categoryIcon(category), "icon");
    QTEST(categoryAccentColor(category, QColor(1, 2, 3)), "colour");
}

void TestCategoryStyle::statusChipColour()
{
    // An invalid QColor() stands for no override, so the flag picks green for true or red for
    // false.
    QCOMPARE(statusChipColor(true, QColor()), QColor::fromRgba(0xFF34D399));
    QCOMPARE(statusChipColor(false, QColor()), QColor::fromRgba(0xFFF87171));
    // A valid colour wins whatever the flag says, hence the same blue for both.
    QCOMPARE(statusChipColor(false, QColor(Qt::blue)), QColor(Qt::blue));
    QCOMPARE(statusChipColor(true, QColor(Qt::blue)), QColor(Qt::blue));
}

// QColor is a plain value, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestCategoryStyle)
#include "tst_category_style.moc"
