/*
 * Checks how ControlStyle::of merges an element's stored config, the theme tokens and a play skin
 * into fill, border and foreground colours. Elements are built from JSON text, so odd or broken
 * config values reach the same code as good ones. The _data functions fill tables and the test of
 * the same name runs once for each row, reading it with QFETCH. The last two tests have no table:
 * one switches the theme's brightness, the other checks the tokens' defaults and what copyWith
 * carries over.
 */
#include "models/control_style.h"

#include <QTest>

using namespace qvo;

namespace {

// Type, geometry and label are fixed, so tests that use this differ only in the config text, which
// has to be valid JSON.
ControlElement elementWithConfig(const char *config)
{
    return ControlElement(QStringLiteral("e"), ControlElementType::button, 0, 0, 0.1, 0.1,
                          QString(), Json::parse(config));
}

// Colour channels are kept in 16 bits; compare alphas to a few parts in ten thousand.
bool nearlyEqual(double a, double b)
{
    // One step of a 16-bit channel is about 0.000015, so rounding stays well inside the 1e-4
    // limit, while a wrong factor such as 0.75 for 0.748 still fails.
    return std::abs(a - b) < 1e-4;
}

} // namespace

class TestControlStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colours_data();
    void colours();
    void fillAlpha_data();
    void fillAlpha();
    void themeColoursFollowBrightness();
    void tokenDefaultsAndCopy();
};

// `rgb` is the expected fill and border colour without alpha; "" when the theme's colour applies.
void TestControlStyle::colours_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("rgb");

    QTest::newRow("no colour") << "{}"
                               << "";
    QTest::newRow("six digits") << R"({"color":"#43A047"})"
                                << "#43a047";
    QTest::newRow("without #") << R"({"color":"43A047"})"
                               << "#43a047";
    QTest::newRow("# elsewhere") << R"({"color":"43A#047"})"
                                 << "#43a047";
    QTest::newRow("lower case") << R"({"color":"#43a047"})"
                                << "#43a047";
    // The alpha digits of an eight-digit colour never reach fill or border.
    QTest::newRow("eight digits") << R"({"color":"#8043A047"})"
                                  << "#43a047";
    QTest::newRow("letter beyond F") << R"({"color":"#43G047"})"
                                     << "";
    QTest::newRow("only #") << R"({"color":"#"})"
                            << "";
    QTest::newRow("sign") << R"({"color":"-43A047"})"
                          << "";
    QTest::newRow("not text") << R"({"color":5})"
                              << "";
    // Three digits: a nearly black, fully transparent colour, still the element's own.
    QTest::newRow("three digits") << R"({"color":"#abc"})"
                                  << "#000abc";
}

void TestControlStyle::colours()
{
    QFETCH(QString, config);
    QFETCH(QString, rgb);

    // Default tokens and the classic skin are the same for all rows, so a different result can
    // only come from the config text.
    const ControlStyle style =
        ControlStyle::of(elementWithConfig(config.toUtf8().constData()), QvoThemeTokens{},
                         QvoPlaySkin::forId(QvoPlaySkinId::classic));
    // rgb() reports the colour as opaque, which keeps alpha out of these two comparisons; the
    // border's alpha is checked on its own. A rejected colour must give exactly what a missing one
    // gives.
    if (rgb.isEmpty()) {
        QCOMPARE(style.fill.rgb(), QColor::fromRgba(0xFF252B35).rgb());
        QCOMPARE(style.border.rgb(), QColor::fromRgba(0xFF9AA3B2).rgb());
        QVERIFY2(nearlyEqual(style.border.alphaF(), 0.4),
                 qPrintable(QString::number(style.border.alphaF())));
    } else {
        // name() returns lower-case #rrggbb without alpha, which is why the table expects lower
        // case even for upper-case input.
        QCOMPARE(style.fill.name(), rgb);
        QCOMPARE(style.border.name(), rgb);
        // An element's own colour gets a border alpha of 0.8, twice the 0.4 of the theme's border.
        QVERIFY2(nearlyEqual(style.border.alphaF(), 0.8),
                 qPrintable(QString::number(style.border.alphaF())));
    }
    // Control opacity 0.88 times classic's fill factor 0.85 is 0.748, whether the colour was
    // accepted or replaced by the theme's.
    QVERIFY(nearlyEqual(style.fill.alphaF(), 0.88 * 0.85));
}

void TestControlStyle::fillAlpha_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<double>("controlOpacity");
    QTest::addColumn<int>("skin");
    QTest::addColumn<double>("alpha");

    // The alpha is element opacity times control opacity, limited to 0..1, times the skin's fill
    // factor. Here 1.0 * 0.88 * 0.85 = 0.748; minimal's factor 0.55 gives 0.484 in the next row,
    // and arcade's 0.95 with opacity 0.5 gives 0.475.
    QTest::newRow("defaults, classic") << "{}" << 0.88 << int(QvoPlaySkinId::classic) << 0.748;
    QTest::newRow("defaults, minimal") << "{}" << 0.88 << int(QvoPlaySkinId::minimal) << 0.484;
    QTest::newRow("element half, arcade")
        << R"({"opacity":0.5})" << 1.0 << int(QvoPlaySkinId::arcade) << 0.475;
    // Imported JSON may hold any opacity; the product is clamped before the skin factor.
    QTest::newRow("imported opacity 5")
        << R"({"opacity":5})" << 0.88 << int(QvoPlaySkinId::classic) << 0.85;
    // -1 * 0.88 is raised to 0 before neon's factor is applied, so the control is fully
    // transparent instead of having a negative alpha.
    QTest::newRow("negative opacity")
        << R"({"opacity":-1})" << 0.88 << int(QvoPlaySkinId::neon) << 0.0;
}

void TestControlStyle::fillAlpha()
{
    QFETCH(QString, config);
    QFETCH(double, controlOpacity);
    QFETCH(int, skin);
    QFETCH(double, alpha);

    // nullopt keeps the accent, so only the opacity differs from the default tokens.
    const QvoThemeTokens tokens = QvoThemeTokens{}.copyWith(std::nullopt, controlOpacity);
    const ControlStyle style =
        ControlStyle::of(elementWithConfig(config.toUtf8().constData()), tokens,
                         QvoPlaySkin::forId(QvoPlaySkinId::Value(skin)));
    QVERIFY2(nearlyEqual(style.fill.alphaF(), alpha),
             qPrintable(QString::number(style.fill.alphaF())));
}

void TestControlStyle::themeColoursFollowBrightness()
{
    const ControlElement plain = elementWithConfig("{}");
    const QvoPlaySkin classic = QvoPlaySkin::forId(QvoPlaySkinId::classic);

    const ControlStyle dark = ControlStyle::of(plain, QvoThemeTokens{}, classic);
    QCOMPARE(dark.foreground, QColor::fromRgba(0xFFE8EAED));

    QvoThemeTokens lightTokens;
    lightTokens.brightness = QvoBrightness::light;
    // Only the brightness differs from the dark case, so changed colours come from the theme and
    // not from the element or the skin.
    const ControlStyle light = ControlStyle::of(plain, lightTokens, classic);
    QCOMPARE(light.fill.rgb(), QColor::fromRgba(0xFFE4E6EB).rgb());
    QCOMPARE(light.border.rgb(), QColor::fromRgba(0xFF5C6573).rgb());
    QCOMPARE(light.foreground, QColor::fromRgba(0xFF111318));
}

void TestControlStyle::tokenDefaultsAndCopy()
{
    const QvoThemeTokens defaults;
    QCOMPARE(defaults.accent, QColor::fromRgba(0xFF2DD4BF));
    QCOMPARE(defaults.controlOpacity, 0.88);
    QCOMPARE(defaults.brightness, QvoBrightness::dark);

    QvoThemeTokens light;
    light.brightness = QvoBrightness::light;
    // The source is light because the default is dark: a copy that started from default tokens
    // instead of this object would show up in the brightness check.
    const QvoThemeTokens opacityOnly = light.copyWith(std::nullopt, 0.5);
    QCOMPARE(opacityOnly.accent, defaults.accent);
    QCOMPARE(opacityOnly.controlOpacity, 0.5);
    QCOMPARE(opacityOnly.brightness, QvoBrightness::light);

    const QvoThemeTokens accentOnly = light.copyWith(QColor(Qt::red));
    QCOMPARE(accentOnly.accent, QColor(Qt::red));
    QCOMPARE(accentOnly.controlOpacity, 0.88);
    QCOMPARE(accentOnly.brightness, QvoBrightness::light);
}

QTEST_GUILESS_MAIN(TestControlStyle)
#include "tst_control_style.moc"
