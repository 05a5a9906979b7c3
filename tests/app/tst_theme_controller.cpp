/*
 * Tests the controller that holds the theme tokens, the play skin and two preferences, and keeps
 * them in a preferences store. load() takes stored values into memory and falls back to defaults,
 * and it writes nothing. A setter changes the value in memory, emits changed, and then writes to
 * the store, in that order. A second controller over the same store therefore sees what the first
 * one set. The in-memory store makes the written keys visible and can be told to fail.
 */
#include "app/theme/qvo_theme_controller.h"
#include "platform/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;

class TestThemeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyStoreGivesDefaults();
    void load_data();
    void load();
    void setters_data();
    void setters();
    void mediaProfileNames_data();
    void mediaProfileNames();
    void controlOpacityIsClamped_data();
    void controlOpacityIsClamped();
    void failedWriteStillShowsTheChange();
};

// With nothing stored, load() still emits changed once, so listeners can rely on the signal to
// learn that loading is done.
void TestThemeController::emptyStoreGivesDefaults()
{
    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    QSignalSpy changes(&controller, &QvoThemeController::changed);
    controller.load();

    QCOMPARE(changes.count(), 1);
    QCOMPARE(controller.tokens(), QvoThemeTokens{});
    QCOMPARE(controller.tokens().accent, QColor::fromRgba(0xFF2DD4BF));
    QCOMPARE(controller.tokens().controlOpacity, 0.88);
    QCOMPARE(controller.tokens().brightness, QvoBrightness::dark);
    QCOMPARE(controller.playSkinId(), QvoPlaySkinId::classic);
    QCOMPARE(controller.playSkin(), QvoPlaySkin::forId(QvoPlaySkinId::classic));
    QCOMPARE(controller.autoReconnect(), true);
    QCOMPARE(controller.mediaProfile(), MediaProfile::System);
    // Loading writes nothing.
    QVERIFY(!store.value(kAccentKey).isValid());
}

// One stored value per row; the rest of the store is empty.
void TestThemeController::load_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<double>("opacity");

    const QColor teal = QColor::fromRgba(0xFF2DD4BF);
    QTest::newRow("skin neon") << "qvo.theme.playSkin" << QVariant("neon") << "neon" << false
                               << teal << 0.88;
    // Names are matched exactly, case included. "Neon" is as unknown as "retro", and both fall
    // back to classic instead of raising an error.
    QTest::newRow("skin wrong case")
        << "qvo.theme.playSkin" << QVariant("Neon") << "classic" << false << teal << 0.88;
    QTest::newRow("skin unknown") << "qvo.theme.playSkin" << QVariant("retro") << "classic" << false
                                  << teal << 0.88;
    QTest::newRow("brightness light")
        << "qvo.theme.brightness" << QVariant("light") << "classic" << true << teal << 0.88;
    // Light needs the exact text "light"; "Light" therefore ends up dark, the default.
    QTest::newRow("brightness Light")
        << "qvo.theme.brightness" << QVariant("Light") << "classic" << false << teal << 0.88;
    QTest::newRow("brightness dark")
        << "qvo.theme.brightness" << QVariant("dark") << "classic" << false << teal << 0.88;
    // Bytes from the top: alpha 128, red 255, green 0, blue 0.
    QTest::newRow("accent channels") << "qvo.theme.accent" << QVariant(qint64(0x80FF0000))
                                     << "classic" << false << QColor(255, 0, 0, 128) << 0.88;
    // Decimal 4286680312 is 0xFF818CF8, so a colour that the store hands back as text is still
    // understood as a number.
    QTest::newRow("accent as text") << "qvo.theme.accent" << QVariant("4286680312") << "classic"
                                    << false << QColor::fromRgba(0xFF818CF8) << 0.88;
    // No clamp on load.
    QTest::newRow("opacity unclamped")
        << "qvo.theme.controlOpacity" << QVariant(0.1) << "classic" << false << teal << 0.1;
}

// One key is set per row, so the columns that keep their default values also show that reading one
// key does not disturb the others.
void TestThemeController::load()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, light);

    MemoryPreferencesStore store;
    // Must come before load(), which is the step that reads the store.
    store.setValue(key, stored);
    QvoThemeController controller(store);
    controller.load();

    // QTEST needs the compared value to have the very type of the column, hence the conversion to
    // QString.
    QTEST(QString(controller.playSkinId().name()), "skin");
    QCOMPARE(controller.tokens().brightness, light ? QvoBrightness::light : QvoBrightness::dark);
    QTEST(controller.tokens().accent, "accent");
    QTEST(controller.tokens().controlOpacity, "opacity");
}

// Each setter: the controller shows the value and notifies once, and the store holds it.
void TestThemeController::setters_data()
{
    // Selects the case in setters(), so the numbers in both places must agree. A number without a
    // case would call no setter, and the test would fail on the signal count.
    QTest::addColumn<int>("setter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");

    // The colour is stored as one number with alpha in the top byte. 0xFF818CF8 is 4286680312, too
    // big for a signed 32-bit int, hence the 64-bit type.
    QTest::newRow("accent") << 0 << "qvo.theme.accent" << QVariant(qint64(0xFF818CF8));
    QTest::newRow("control opacity") << 1 << "qvo.theme.controlOpacity" << QVariant(0.5);
    QTest::newRow("play skin") << 2 << "qvo.theme.playSkin" << QVariant("arcade");
    QTest::newRow("auto-reconnect") << 3 << "qvo.prefs.autoReconnect" << QVariant(false);
    QTest::newRow("media profile") << 4 << "qvo.prefs.mediaProfile" << QVariant("browser");
}

void TestThemeController::setters()
{
    QFETCH(int, setter);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    // Created after load(), whose own signal would otherwise make the count 2.
    QSignalSpy changes(&controller, &QvoThemeController::changed);

    switch (setter) {
    case 0:
        controller.setAccent(QColor::fromRgba(0xFF818CF8));
        QCOMPARE(controller.tokens().accent, QColor::fromRgba(0xFF818CF8));
        // The built theme follows the accent at once, without another load().
        QCOMPARE(controller.themeData().scheme.primary, QColor::fromRgba(0xFF818CF8));
        break;
    case 1:
        controller.setControlOpacity(0.5);
        QCOMPARE(controller.tokens().controlOpacity, 0.5);
        // Changing one token must leave the others as they were; here the accent is still the
        // default teal.
        QCOMPARE(controller.tokens().accent, QColor::fromRgba(0xFF2DD4BF));
        break;
    case 2:
        controller.setPlaySkin(QvoPlaySkinId::arcade);
        QCOMPARE(controller.playSkinId(), QvoPlaySkinId::arcade);
        QCOMPARE(controller.themeData().playSkin, QvoPlaySkin::forId(QvoPlaySkinId::arcade));
        break;
    case 3:
        controller.setAutoReconnect(false);
        QCOMPARE(controller.autoReconnect(), false);
        break;
    case 4:
        controller.setMediaProfile(MediaProfile::Browser);
        QCOMPARE(controller.mediaProfile(), MediaProfile::Browser);
        break;
    }
    // One call gives one signal, whichever setter ran.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(store.value(key), stored);

    // A second controller over the same store reads the value back.
    QvoThemeController reloaded(store);
    reloaded.load();
    // Comparing the whole token set would also reveal a setter that wrote to a wrong theme key.
    QCOMPARE(reloaded.themeData().tokens, controller.tokens());
    QCOMPARE(reloaded.playSkinId(), controller.playSkinId());
    QCOMPARE(reloaded.autoReconnect(), controller.autoReconnect());
    QCOMPARE(reloaded.mediaProfile(), controller.mediaProfile());
}

// The stored text and the profile, both ways: a text naming no profile reads as Other, which
// nothing writes.
void TestThemeController::mediaProfileNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<MediaProfile::Value>("profile");

    QTest::newRow("system") << "system" << MediaProfile::System;
    QTest::newRow("browser") << "browser" << MediaProfile::Browser;
    QTest::newRow("unknown") << "tv" << MediaProfile::Other;
    QTest::newRow("wrong case") << "Browser" << MediaProfile::Other;
    QTest::newRow("empty") << "" << MediaProfile::Other;
}

// Checks the two directions with separate stores: first text to profile through load(), then
// profile to text through the setter.
void TestThemeController::mediaProfileNames()
{
    QFETCH(QString, stored);
    QFETCH(MediaProfile::Value, profile);

    MemoryPreferencesStore store;
    store.setString(kMediaProfileKey, stored);
    QvoThemeController controller(store);
    controller.load();
    QCOMPARE(controller.mediaProfile(), profile);

    // A fresh store, so the text put in above cannot be mistaken for something the setter wrote.
    MemoryPreferencesStore written;
    QvoThemeController writer(written);
    writer.load();
    writer.setMediaProfile(profile);
    // value() is an invalid QVariant for a key that was not written, which is what Other must
    // leave behind: "tv" reads as Other, and setting Other stores nothing. The "system" row shows
    // one more thing: System is already the value after loading an empty store, yet setting it
    // again still writes it.
    QCOMPARE(written.value(kMediaProfileKey),
             profile == MediaProfile::Other ? QVariant() : QVariant(stored));
}

void TestThemeController::controlOpacityIsClamped_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("kept");

    // Given 0.1, the setter keeps 0.3, whereas the same 0.1 found in the store by load() stays
    // 0.1.
    QTest::newRow("below") << 0.1 << 0.3;
    QTest::newRow("above") << 1.5 << 1.0;
    QTest::newRow("inside") << 0.5 << 0.5;
    // The lower bound itself belongs to the range.
    QTest::newRow("lower end") << 0.3 << 0.3;
}

// The setter is called without a load() first, so it has to work on the initial tokens too.
void TestThemeController::controlOpacityIsClamped()
{
    QFETCH(double, given);
    QFETCH(double, kept);

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.setControlOpacity(given);
    QCOMPARE(controller.tokens().controlOpacity, kept);
    // The store receives the clamped value: for 1.5 it holds 1.0, so a later load, which does not
    // clamp, still gets a value in range.
    QCOMPARE(store.value(kControlOpacityKey), QVariant(kept));
}

// Fixes what callers may rely on when a write fails: the error reaches them as an exception, but
// the new value stays in memory and listeners have already been told.
void TestThemeController::failedWriteStillShowsTheChange()
{
    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    // Set after load(), so the setter below is the first call that meets the failure.
    store.setFailWrites(true);

    // The listener sees the new value before the write is attempted.
    QString seen;
    connect(&controller, &QvoThemeController::changed, this,
            [&] { seen = controller.playSkinId().name(); });
    QVERIFY_THROWS_EXCEPTION(PreferencesError, controller.setPlaySkin(QvoPlaySkinId::neon));
    // The exception left the setter after the signal; had the write come first, this would still
    // be empty.
    QCOMPARE(seen, QStringLiteral("neon"));
    // The change is not rolled back. The store has no entry for it, though, so a controller loaded
    // from it later would start with classic.
    QCOMPARE(controller.playSkinId(), QvoPlaySkinId::neon);
    QVERIFY(!store.value(kPlaySkinKey).isValid());
}

QTEST_GUILESS_MAIN(TestThemeController)
#include "tst_theme_controller.moc"
