/*
 * Pins the look of the four play skins and the reading of their names from stored text. Skin ids
 * travel through the test tables as plain integers and are turned back into ids in the test. Text
 * that is not an exact skin name falls back to classic.
 */
#include "models/play_skin.h"

#include <QTest>

using namespace qvo;

class TestPlaySkin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void skins_data();
    void skins();
    void fromWire_data();
    void fromWire();
};

void TestPlaySkin::skins_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("border");
    QTest::addColumn<double>("activeBorder");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("fill");

    QTest::newRow("classic") << int(QvoPlaySkinId::classic) << "classic" << 1.5 << 2.0 << 12.0
                             << 0.85;
    QTest::newRow("neon") << int(QvoPlaySkinId::neon) << "neon" << 1.5 << 2.5 << 12.0 << 0.7;
    // Minimal has the thinnest borders and the lowest fill factor of the four.
    QTest::newRow("minimal") << int(QvoPlaySkinId::minimal) << "minimal" << 1.0 << 1.5 << 8.0 << 0.55;
    // Equal widths: arcade controls do not thicken when pressed.
    QTest::newRow("arcade") << int(QvoPlaySkinId::arcade) << "arcade" << 3.0 << 3.0 << 8.0 << 0.95;
}

void TestPlaySkin::skins()
{
    QFETCH(int, id);
    const QvoPlaySkin skin = QvoPlaySkin::forId(QvoPlaySkinId::Value(id));
    QFETCH(QString, name);

    // QCOMPARE comes from the fetched name, while QTEST looks up the named column of the current
    // row by itself.
    QCOMPARE(skin.id.name(), name);
    QTEST(skin.borderWidth, "border");
    QTEST(skin.activeBorderWidth, "activeBorder");
    QTEST(skin.cornerRadius, "radius");
    QTEST(skin.fillOpacity, "fill");
    // Name to id must undo id to name, otherwise a saved skin would come back as classic.
    QCOMPARE(QvoPlaySkinId::fromWire(name), skin.id);
    // The integer value also serves as the index into values(), so the list order has to follow
    // the enum.
    QCOMPARE(QvoPlaySkinId::values()[size_t(id)], skin.id);
}

void TestPlaySkin::fromWire_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QString() << "classic";
    QTest::newRow("empty") << ""
                           << "classic";
    // Matching is case sensitive, so "Neon" is as unknown as "retro".
    QTest::newRow("wrong case") << "Neon"
                                << "classic";
    QTest::newRow("unknown") << "retro"
                             << "classic";
    QTest::newRow("neon") << "neon"
                          << "neon";
    QTest::newRow("arcade") << "arcade"
                            << "arcade";
}

void TestPlaySkin::fromWire()
{
    QFETCH(QString, text);
    QTEST(QString(QvoPlaySkinId::fromWire(text).name()), "expected");
}

QTEST_GUILESS_MAIN(TestPlaySkin)
#include "tst_play_skin.moc"
