/*
 * Drives the settings sheet model through its setters and checks what it then reports and what
 * reaches the store. Most tests build the same chain from local objects: an in-memory store, a
 * controller on that store and a model on that controller. Declaration order matters, because
 * locals are destroyed in reverse and each object must outlive the one built on it.
 */
#include "app/settings_sheet_model.h"
#include "platform/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;

class TestSettingsSheetModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and runs it once per row, so rename both
    // together.
    void opacityText_data();
    void opacityText();
    void currentSwatch_data();
    void currentSwatch();
    void skinRowsInOrder();
    void failedWriteIsLoggedAndShown();
};

void TestSettingsSheetModel::opacityText_data()
{
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("announced");

    // Setting the value already shown announces nothing.
    QTest::newRow("default") << 0.88 << "Control opacity: 88%" << 0;
    QTest::newRow("left end") << 0.3 << "Control opacity: 30%" << 1;
    QTest::newRow("right end") << 1.0 << "Control opacity: 100%" << 1;
    // Halves round away from zero.
    QTest::newRow("half") << 0.625 << "Control opacity: 63%" << 1;
    // 62.49 falls short of the tie and rounds down, while 0.625 is exact in binary and so a true
    // half.
    QTest::newRow("just below half") << 0.6249 << "Control opacity: 62%" << 1;
}

void TestSettingsSheetModel::opacityText()
{
    QFETCH(double, opacity);

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    SettingsSheetModel model(&controller);
    // The spies must exist before the setter runs, since they count only later emissions.
    QSignalSpy opacityChanges(&model, &SettingsSheetModel::controlOpacityChanged);
    QSignalSpy swatchChanges(&model, &SettingsSheetModel::currentSwatchChanged);
    QSignalSpy skinChanges(&model, &SettingsSheetModel::playSkinChanged);
    model.setControlOpacity(opacity);

    // QTEST needs the exact type of the column, hence the cast to int.
    QTEST(int(opacityChanges.count()), "announced");
    // The other rows are not told to rebuild.
    QCOMPARE(swatchChanges.count(), 0);
    QCOMPARE(skinChanges.count(), 0);
    QTEST(model.opacityText(), "text");
    // The store must hold the unrounded value: 0.6249, not the 62% shown.
    QCOMPARE(store.value(kControlOpacityKey), QVariant(opacity));
}

void TestSettingsSheetModel::currentSwatch_data()
{
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<int>("swatch");

    QTest::newRow("first") << QColor::fromRgba(0xFF2DD4BF) << 0;
    QTest::newRow("last") << QColor::fromRgba(0xFF4ADE80) << 5;
    QTest::newRow("not in the palette") << QColor::fromRgba(0xFF123456) << -1;
    // Same RGB as the first row but alpha 0x80, so a match must include alpha.
    QTest::newRow("palette colour, other alpha") << QColor::fromRgba(0x802DD4BF) << -1;
}

void TestSettingsSheetModel::currentSwatch()
{
    QFETCH(QColor, accent);

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    SettingsSheetModel model(&controller);
    model.chooseAccent(accent);
    QTEST(model.currentSwatch(), "swatch");
    // 0xFF2DD4BF is 4281193663, too large for a signed 32-bit int, so the expected value is
    // 64-bit.
    QCOMPARE(store.value(kAccentKey), QVariant(qint64(accent.rgba())));
}

void TestSettingsSheetModel::skinRowsInOrder()
{
    QStringList rows;
    for (const QVariant &row : SettingsSheetModel::skins()) {
        const QVariantMap skin = row.toMap();
        rows << skin.value(QStringLiteral("name")).toString() + '|' +
                    skin.value(QStringLiteral("label")).toString() + '|' +
                    skin.value(QStringLiteral("description")).toString();
    }
    QCOMPARE(rows,
             (QStringList{QStringLiteral("classic|Classic|Balanced contrast and soft elevation"),
                          QStringLiteral("neon|Neon|Vivid accent glow on active controls"),
                          QStringLiteral("minimal|Minimal|Flat surfaces, subtle borders"),
                          QStringLiteral("arcade|Arcade|Bold fills and thick outlines")}));
}

void TestSettingsSheetModel::failedWriteIsLoggedAndShown()
{
    MemoryPreferencesStore store;
    store.setFailWrites(true);
    QvoThemeController controller(store);
    SettingsSheetModel model(&controller);

    // Must precede the call that warns; the test also fails if this exact message never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         "Could not store a preference: Preferences are not writable");
    model.choosePlaySkin(QStringLiteral("minimal"));
    // The chosen skin stays in effect although the store refused it.
    QCOMPARE(model.playSkin(), QStringLiteral("minimal"));
}

QTEST_GUILESS_MAIN(TestSettingsSheetModel)
#include "tst_settings_sheet_model.moc"
