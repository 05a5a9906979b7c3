/*
 * Checks how a theme is derived from a few tokens, how two themes are blended, and how the
 * extension object presents a controller's theme to its readers. Tokens go into buildQvoTheme,
 * which yields the colour scheme, the page colours and a play skin. The last test runs the whole
 * path: stored preferences are loaded by a controller, and the extension follows it, first at once
 * and then through a timed transition. Tokens and skin are discrete values, so they must not
 * change until a blend ends, while colours move throughout.
 */
#include "app/theme/qvo_theme.h"
#include "app/theme/qvo_theme_extension.h"
#include "platform/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;
using namespace std::chrono_literals;

// Qt Test runs the private slots as tests and pairs a slot with its rows by the _data suffix, so
// both names must change together. The tests share no state.
class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onAccentByLuminance_data();
    void onAccentByLuminance();
    void themeFromTokens();
    void lerpBlendsColoursButNotTokens();
    void extensionWithoutControllerShowsDefaults();
    void extensionFollowsControllerAfterTransition();
};

void TestTheme::onAccentByLuminance_data()
{
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<double>("luminance");
    QTest::addColumn<QColor>("onAccent");

    // fromRgba reads 0xAARRGGBB and keeps the alpha byte; the QColor constructor taking a QRgb
    // would ignore it.
    const QColor dark = QColor::fromRgba(0xFF111318);
    const QColor white(Qt::white);
    // This row and the next hold the switch point from both sides: at about 0.51 the text on the
    // accent is still white, at about 0.58 it is dark.
    QTest::newRow("default teal") << QColor::fromRgba(0xFF2DD4BF) << 0.51 << white;
    QTest::newRow("amber") << QColor::fromRgba(0xFFFBBF24) << 0.58 << dark;
    QTest::newRow("white") << white << 1.0 << dark;
    QTest::newRow("black") << QColor(Qt::black) << 0.0 << white;
    QTest::newRow("indigo") << QColor::fromRgba(0xFF818CF8) << 0.30 << white;
}

void TestTheme::onAccentByLuminance()
{
    QFETCH(QColor, accent);
    QFETCH(double, luminance);

    // The table gives luminance to two decimals, hence the tolerance: 0.51 accepts results between
    // 0.50 and 0.52. The message prints the value that was computed.
    QVERIFY2(std::abs(relativeLuminance(accent) - luminance) < 0.01,
             qPrintable(QString::number(relativeLuminance(accent))));
    QTEST(onAccent(accent), "onAccent");
}

void TestTheme::themeFromTokens()
{
    QvoThemeTokens light;
    light.brightness = QvoBrightness::light;
    light.accent = QColor::fromRgba(0xFFFBBF24);
    // Light brightness with the amber accent makes both choices visible: the surfaces come from
    // the light set, and onPrimary turns dark because amber is a bright accent.
    const QvoThemeData theme = buildQvoTheme(light);

    QCOMPARE(theme.scheme.brightness, QvoBrightness::light);
    QCOMPARE(theme.scheme.primary, light.accent);
    QCOMPARE(theme.scheme.onPrimary, QColor::fromRgba(0xFF111318));
    // rgb() reports the colour as opaque, so the channels are compared here without the alpha,
    // which the next line checks on its own.
    QCOMPARE(theme.scheme.primaryContainer.rgb(), light.accent.rgb());
    // QColor stores alpha as an integer, so 0.18 does not come back exactly; rounding to whole
    // percent absorbs that.
    QCOMPARE(qRound(theme.scheme.primaryContainer.alphaF() * 100), 18);
    QCOMPARE(theme.scheme.onSurface, QColor::fromRgba(0xFF111318));
    QCOMPARE(theme.scheme.surface, QColor(Qt::white));
    QCOMPARE(theme.scheme.surfaceContainerHigh, QColor::fromRgba(0xFFF0F1F4));
    QCOMPARE(theme.scheme.surfaceContainerHighest, QColor::fromRgba(0xFFE4E6EB));
    QCOMPARE(theme.scheme.onSurfaceVariant, QColor::fromRgba(0xFF5C6573));
    QCOMPARE(theme.scheme.outline.rgb(), QColor::fromRgba(0xFF5C6573).rgb());
    QCOMPARE(qRound(theme.scheme.outline.alphaF() * 100), 35);
    QCOMPARE(qRound(theme.scheme.outlineVariant.alphaF() * 100), 20);
    QCOMPARE(theme.pageBackground, QColor::fromRgba(0xFFF4F5F7));
    QCOMPARE(qRound(theme.cardBorder.alphaF() * 100), 12);
    QCOMPARE(qRound(theme.chipSelected.alphaF() * 100), 20);
    QCOMPARE(theme.chipSelected.rgb(), light.accent.rgb());
    // controlOpacity takes no part in the theme; the extension carries it with the classic skin.
    QCOMPARE(theme.tokens, light);
    QCOMPARE(theme.playSkin, QvoPlaySkin::forId(QvoPlaySkinId::classic));

    const QvoThemeData dark = buildQvoTheme(QvoThemeTokens{});
    QCOMPARE(dark.scheme.onSurface, QColor::fromRgba(0xFFE8EAED));
    QCOMPARE(dark.scheme.surface, QColor::fromRgba(0xFF161A20));
    QCOMPARE(dark.scheme.onPrimary, QColor(Qt::white));
    QCOMPARE(dark.pageBackground, QColor::fromRgba(0xFF0D0F12));
}

// At the halfway point colours are mixed channel by channel, while tokens and skin are still those
// of the start theme. At 1.0 they are the end theme's.
void TestTheme::lerpBlendsColoursButNotTokens()
{
    QvoThemeData from = buildQvoTheme(QvoThemeTokens{}.copyWith(QColor(0, 0, 0), 0.5));
    QvoThemeData to = buildQvoTheme(QvoThemeTokens{}.copyWith(QColor(200, 100, 0), 0.9));
    // buildQvoTheme gives the classic skin, so the end theme needs another one set by hand for the
    // skin checks to tell the two apart.
    to.playSkin = QvoPlaySkin::forId(QvoPlaySkinId::arcade);

    const QvoThemeData half = lerp(from, to, 0.5);
    // Halfway between (0, 0, 0) and (200, 100, 0).
    QCOMPARE(half.scheme.primary, QColor(100, 50, 0));
    QCOMPARE(half.tokens, from.tokens);
    QCOMPARE(half.playSkin, from.playSkin);

    const QvoThemeData end = lerp(from, to, 1.0);
    QCOMPARE(end.tokens, to.tokens);
    QCOMPARE(end.playSkin, to.playSkin);
    QCOMPARE(end.scheme.primary, to.scheme.primary);
}

void TestTheme::extensionWithoutControllerShowsDefaults()
{
    QCOMPARE(kThemeTransition, 200ms);
    const QvoThemeExtension extension;
    QCOMPARE(extension.accent(), QColor::fromRgba(0xFF2DD4BF));
    QCOMPARE(extension.controlOpacity(), 0.88);
    QVERIFY(extension.dark());
    QCOMPARE(extension.playSkin(), QvoPlaySkin::forId(QvoPlaySkinId::classic));
    QCOMPARE(extension.pageBackground(), QColor::fromRgba(0xFF0D0F12));
}

// The store is filled before load(), which is what reads it. The locals are destroyed in reverse
// order, so the extension goes before the controller and the controller before its store.
void TestTheme::extensionFollowsControllerAfterTransition()
{
    MemoryPreferencesStore store;
    store.setValue(QStringLiteral("qvo.theme.playSkin"), QStringLiteral("neon"));
    store.setValue(QStringLiteral("qvo.theme.brightness"), QStringLiteral("light"));
    QvoThemeController controller(store);
    controller.load();

    QvoThemeExtension extension(300ms);
    // Connected before setController() so that the immediate change is counted; exactly one signal
    // shows that no transition ran for it.
    QSignalSpy changes(&extension, &QvoThemeExtension::changed);
    // Given the controller, the extension takes its theme at once.
    extension.setController(&controller);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(extension.playSkin().id, QvoPlaySkinId::neon);
    QVERIFY(!extension.dark());

    controller.setPlaySkin(QvoPlaySkinId::minimal);
    controller.setAccent(QColor::fromRgba(0xFFFB7185));
    // During the transition the colours move, the tokens and the skin stay.
    QTRY_VERIFY(extension.primary() != QColor::fromRgba(0xFF2DD4BF));
    QCOMPARE(extension.accent(), QColor::fromRgba(0xFF2DD4BF));
    QCOMPARE(extension.playSkin().id, QvoPlaySkinId::neon);

    // The accent comes from the tokens and so jumps at the end of the transition; waiting for it
    // means the colours and the skin have arrived too.
    QTRY_COMPARE(extension.accent(), QColor::fromRgba(0xFFFB7185));
    QCOMPARE(extension.primary(), QColor::fromRgba(0xFFFB7185));
    QCOMPARE(extension.playSkin().id, QvoPlaySkinId::minimal);
    QCOMPARE(extension.theme().tokens, controller.tokens());
}

// Colours and timers need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
