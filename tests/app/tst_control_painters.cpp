// Golden images of every control look, each skin, at rest and pressed, plus the two bodies drawn
// behind whole layouts. The goldens are the pictures in docs/screenshots/controls/; run with
// QVO_UPDATE_GOLDEN=1 to write them afresh after a deliberate change of look.
#include "app/controls/control_kinds.h"
#include "app/controls/painters/button_painters.h"
#include "app/controls/painters/surface_painters.h"
#include "controller/controls/control_behaviours.h"
#include "controller/controls/touch_geometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstdlib>

using namespace qvo;

namespace {

// Side in pixels of the square cell each look is drawn in. Every size in kSamples has to fit
// inside it (the widest is 116), or a control would spill into its neighbour's cell and be
// compared there.
constexpr int kCell = 120;
// Space around and between cells. It stays out of the comparison, because only the cell rectangles
// are handed on, so paint landing here goes unnoticed.
constexpr int kGap = 8;
// Per channel, out of 255: anti-aliasing and font hinting may differ a little between machines.
constexpr int kChannelTolerance = 40;
// Share of a cell's pixels allowed beyond the channel tolerance.
constexpr double kPixelTolerance = 0.01;

// One column of the skin sheet: the element to build and the size to paint it at. `name` labels
// its cells in failure messages, and `category` goes to both the interpreter and the look. `size`
// and `finger` share one coordinate system with its origin at the control's own top left corner,
// not the cell's.
struct Sample {
    const char *name;
    ControlElementType type;
    const char *label;
    const char *config;
    const char *category;
    QSizeF size;
    // Where the finger is for the pressed state (down there, then moved there).
    QPointF finger;
};

// The order here is the column order in every skin golden. Adding, removing or moving a row
// changes the pictures of all skins, so the goldens then have to be written again.
const Sample kSamples[] = {
    {"face", ControlElementType::button, "A", R"({"code":"A"})", "Game Controller", {96, 96}, {48, 48}},
    {"face_y", ControlElementType::button, "", R"({"code":"Y"})", "Game Controller", {96, 96}, {48, 48}},
    {"generic", ControlElementType::button, "START", R"({"code":"START"})", "Game Controller", {96, 96}, {48, 48}},
    {"shoulder", ControlElementType::button, "LB", R"({"code":"LB"})", "Game Controller", {112, 64}, {56, 40}},
    {"trigger", ControlElementType::button, "RT", R"({"code":"RT","analog":true})", "Game Controller", {112, 96}, {56, 24}},
    {"keycap", ControlElementType::button, "W", R"({"target":"keyboard","code":"KEY_W"})", "Keyboard", {96, 96}, {48, 48}},
    {"mouse", ControlElementType::button, "Fire", R"({"target":"mouse","code":"MOUSE_LEFT"})", "Keyboard", {112, 72}, {56, 36}},
    {"media_round", ControlElementType::button, "Vol +", R"({"target":"keyboard","code":"KEY_MEDIA_VOLUME_UP"})", "Media", {96, 96}, {48, 48}},
    {"media_bar", ControlElementType::button, "Play / Pause", R"({"target":"keyboard","code":"KEY_SPACE"})", "Media", {116, 64}, {58, 32}},
    {"media_colour", ControlElementType::button, "Full Screen", R"({"target":"keyboard","code":"KEY_F","color":"#818CF8"})", "Media", {116, 64}, {58, 32}},
    {"dpad", ControlElementType::dpad, "", "{}", "Game Controller", {108, 108}, {54, 10}},
    {"joystick", ControlElementType::joystick, "", "{}", "Game Controller", {108, 108}, {100, 30}},
    {"touchpad", ControlElementType::touchpad, "Look", R"({"target":"mouse"})", "Keyboard", {116, 96}, {40, 40}},
    {"key_row", ControlElementType::keyboardRow, "", R"({"keys":["KEY_Q","KEY_E","KEY_R"]})", "Custom", {116, 48}, {58, 24}},
    {"wheel", ControlElementType::steeringWheel, "", R"({"wheelMode":"drag"})", "Steering Wheel", {108, 108}, {100, 30}},
};

// An opaque dark canvas. The fill is needed because a new QImage holds uninitialised pixels, which
// would make the areas no painter touches differ from run to run.
QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF080A0C));
    return image;
}

// Counts the pixels of `rect` that differ by more than the channel tolerance.
qsizetype differingPixels(const QImage &a, const QImage &b, const QRect &rect)
{
    qsizetype count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= and
    // not <. A cell at top 8 with height 120 ends at 127.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // One channel out of range is enough to count the pixel, and it counts once however
            // many channels differ. With the tolerance at 40, red 200 against 240 passes and 200
            // against 241 counts.
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance ||
                std::abs(qAlpha(p) - qAlpha(q)) > kChannelTolerance)
                ++count;
        }
    }
    return count;
}

// QVO_GOLDEN_DIR has to be defined by the build as a string literal, since it is joined to the
// file pattern at compile time.
QString goldenPath(const QString &name)
{
    return QStringLiteral(QVO_GOLDEN_DIR "/%1.png").arg(name);
}

bool updating()
{
    // Only the number 1 switches to writing. An unset variable or a word such as "true" reads as
    // 0, so the goldens are compared.
    return qEnvironmentVariableIntValue("QVO_UPDATE_GOLDEN") == 1;
}

} // namespace

// Qt Test runs each private slot as a test and takes a slot named with the suffix _data as the
// table for the test of the same name, so the two must be renamed together. The column names in a
// table must also match the names fetched by QFETCH.
class TestControlPainters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void skins_data();
    void skins();
    void shells_data();
    void shells();
    void mediaForms_data();
    void mediaForms();
    void mediaIcons_data();
    void mediaIcons();
    void triggerLevelBar();
    void everyElementTypeIsDrawnAndDriven();

private:
    // Compares `image` with its golden cell by cell; `cells` names each region for the message.
    void compareWithGolden(const QImage &image, const QString &name,
                           const QList<QPair<QString, QRect>> &cells);
};

// A failing check leaves only this helper, not the test that called it, so callers make it their
// last step. The first cell beyond tolerance ends the loop, and later cells are then not reported.
void TestControlPainters::compareWithGolden(const QImage &image, const QString &name,
                                            const QList<QPair<QString, QRect>> &cells)
{
    if (updating()) {
        QVERIFY(image.save(goldenPath(name)));
        return;
    }
    // A PNG may load in another pixel format, so it is brought to the format of the fresh image
    // first. A file that cannot be read gives a null image, which stays null through the
    // conversion and is caught by the next check.
    const QImage golden = QImage(goldenPath(name)).convertToFormat(image.format());
    QVERIFY2(!golden.isNull(), qPrintable(goldenPath(name) + " is missing"));
    // Has to come before the pixel loop, which reads both images at the same coordinates and would
    // run outside a smaller golden.
    QCOMPARE(golden.size(), image.size());
    for (const auto &[cell, rect] : cells) {
        const qsizetype differing = differingPixels(image, golden, rect);
        // The limit scales with the area: a 120 x 120 cell may have 144 differing pixels. Judging
        // cell by cell keeps one broken control from hiding in the allowance of the whole sheet.
        QVERIFY2(differing <= rect.width() * rect.height() * kPixelTolerance,
                 qPrintable(QStringLiteral("%1: %2 pixels differ").arg(cell).arg(differing)));
    }
}

// One row per skin that QvoPlaySkinId lists, so a new skin is tested without a change here but
// needs its own golden. The skin's name also becomes part of the golden's file name.
void TestControlPainters::skins_data()
{
    QTest::addColumn<QvoPlaySkinId>("skin");
    for (const QvoPlaySkinId id : QvoPlaySkinId::values())
        QTest::newRow(id.name().data()) << id;
}

// One sheet per skin: every look at rest in the top row and pressed below it.
void TestControlPainters::skins()
{
    QFETCH(QvoPlaySkinId, skin);
    const QvoThemeTokens tokens;
    // Fifteen samples give a sheet of 15 * 128 + 8 = 1928 by 2 * 128 + 8 = 264 pixels.
    const int columns = int(std::size(kSamples));
    QImage sheet = blank(QSize(columns * (kCell + kGap) + kGap, 2 * (kCell + kGap) + kGap));
    QList<QPair<QString, QRect>> cells;
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < columns; ++column) {
        const Sample &sample = kSamples[column];
        const ControlElement element(QString::fromLatin1(sample.name), sample.type, 0, 0, 0.1, 0.1,
                                     QString::fromUtf8(sample.label), Json::parse(sample.config));
        const ControlKind &kind = controlKind(sample.type);
        const QString category = QString::fromLatin1(sample.category);
        // Made once per column and shared by both rows. The row at rest therefore has to be
        // painted before the press, and the pointer is never lifted because the state ends with
        // its column.
        auto state = makeInterpreter(element, category);
        const ControlLook look{.style = ControlStyle::of(element, tokens, QvoPlaySkin::forId(skin)),
                               .tokens = tokens,
                               .skin = QvoPlaySkin::forId(skin),
                               .category = category};
        for (int row = 0; row < 2; ++row) {
            if (row == 1) {
                // Both calls use the same pointer id, 1, so that the move belongs to the finger
                // that went down.
                state->press(1, sample.finger, sample.size, 0);
                state->move(1, sample.finger, sample.size, 0);
            }
            const QRect cell(kGap + column * (kCell + kGap), kGap + row * (kCell + kGap), kCell,
                             kCell);
            // The save and restore pair undoes the translation and whatever pen, brush or clip the
            // kind leaves behind, so that one control cannot affect the next.
            painter.save();
            // Centres the control in its cell. The 116 x 48 key row is shifted by (2, 36), the 108
            // x 108 wheel by (6, 6).
            painter.translate(cell.topLeft() + QPointF((kCell - sample.size.width()) / 2,
                                                       (kCell - sample.size.height()) / 2));
            kind.paint(painter, sample.size, *state, element, look);
            painter.restore();
            cells.append({QStringLiteral("%1 %2").arg(QLatin1String(sample.name),
                                                      QLatin1String(row ? "pressed" : "at rest")),
                          cell});
        }
    }
    // Painting has to be finished before the sheet is saved or read.
    painter.end();
    compareWithGolden(sheet, QStringLiteral("skin-%1").arg(skin.name()), cells);
}

void TestControlPainters::shells_data()
{
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QSize>("size");
    QTest::newRow("controller") << "controller" << QSize(640, 400);
    QTest::newRow("media") << "media" << QSize(300, 560);
}

// Any shell name other than "controller" draws the media body, so a third row in the table needs
// its own branch here.
void TestControlPainters::shells()
{
    QFETCH(QString, shell);
    QFETCH(QSize, size);
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (shell == u"controller")
        ControllerShellPainter{QvoThemeTokens()}.paint(painter, size);
    else
        MediaRemoteShellPainter{QvoThemeTokens()}.paint(painter, size);
    painter.end();
    // The whole picture is a single cell, so the allowance is 1% of all of it: 2560 pixels for the
    // 640 x 400 controller body and 1680 for the media one.
    compareWithGolden(image, QStringLiteral("shell-") + shell, {{shell, image.rect()}});
}

// Pins both edges of the width to height ratio that counts as round. The limits themselves are
// outside: 1.15 and 0.85 are not round, while 1.14 and 0.86 are.
void TestControlPainters::mediaForms_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("round");
    QTest::newRow("114 x 100") << QSizeF(114, 100) << true;
    QTest::newRow("ratio 1.15") << QSizeF(115, 100) << false;
    QTest::newRow("ratio 0.85") << QSizeF(85, 100) << false;
    QTest::newRow("86 x 100") << QSizeF(86, 100) << true;
}

void TestControlPainters::mediaForms()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, round);
    QCOMPARE(mediaButtonIsRound(size), round);
}

// Labels match whatever their case and with or without a space before the sign, and a pause label
// gets the play icon. Symbol characters work as labels too.
void TestControlPainters::mediaIcons_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<MediaIcon>("icon");
    QTest::newRow("play / pause") << "Play / Pause" << MediaIcon::play;
    QTest::newRow("PAUSE") << "PAUSE" << MediaIcon::play;
    QTest::newRow("vol+") << "Vol+" << MediaIcon::volumeUp;
    QTest::newRow("vol -") << "Vol -" << MediaIcon::volumeDown;
    QTest::newRow("mute") << "Mute" << MediaIcon::volumeOff;
    QTest::newRow("full screen") << "Full Screen" << MediaIcon::fullScreen;
    QTest::newRow("previous") << QStringLiteral("\u23EE") << MediaIcon::previous;
    QTest::newRow("next") << QStringLiteral("\u23ED") << MediaIcon::next;
    // The first matching row wins.
    QTest::newRow("play before mute") << "mute play" << MediaIcon::play;
    QTest::newRow("none") << "" << MediaIcon::none;
}

void TestControlPainters::mediaIcons()
{
    QFETCH(QString, label);
    QFETCH(MediaIcon, icon);
    QCOMPARE(mediaIconForLabel(label), icon);
}

// The level bar fills from the bottom: none at 0, the whole height beyond 1.
void TestControlPainters::triggerLevelBar()
{
    // Renders the same trigger with nothing but the level changed, so any difference between two
    // results comes from the bar.
    const auto render = [](double level) {
        QImage image = blank(QSize(100, 100));
        QPainter painter(&image);
        TriggerButtonPainter{false, QString(), level, QColor(0xFFFF0000), QColor(0xFF00FF00),
                             QvoPlaySkin::forId(QvoPlaySkinId::minimal)}
            .paint(painter, QSizeF(100, 100));
        return image;
    };
    const QImage empty = render(0);
    const QImage full = render(1.4);
    const QImage half = render(0.5);
    // Red grows where the bar is: near the top only when full, near the bottom from half.
    QVERIFY(qRed(full.pixel(50, 10)) > qRed(empty.pixel(50, 10)) + 40);
    // At 0.5 the bar covers the lower half of the 100 pixel height, so row 10 must be untouched
    // and row 80 filled. The exact comparison holds because both images come from the same drawing
    // steps.
    QCOMPARE(half.pixel(50, 10), empty.pixel(50, 10));
    QVERIFY(qRed(half.pixel(50, 80)) > qRed(empty.pixel(50, 80)) + 40);
}

// The two halves of a kind (what drives it, here; how it is drawn and edited, in the app) list the
// same element types, in the order of ControlElementType, and every type has a row in each.
void TestControlPainters::everyElementTypeIsDrawnAndDriven()
{
    const auto behaviours = controlBehaviours();
    const auto kinds = controlKinds();
    // Equal sizes are checked first because the loop below indexes both tables by the length of
    // one.
    QCOMPARE(behaviours.size(), kinds.size());
    // Takes steeringWheel as the last enumerator. When a type is added after it, this bound has to
    // move to the new last one, or the count no longer covers every type.
    QCOMPARE(behaviours.size(), size_t(ControlElementType::steeringWheel) + 1);
    for (size_t i = 0; i < kinds.size(); ++i) {
        QCOMPARE(behaviours[i].type, ControlElementType(i));
        QCOMPARE(kinds[i].type, ControlElementType(i));
    }
}

// Runs the tests under a GUI application, which drawing text with fonts needs. The .moc include
// below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestControlPainters)
#include "tst_control_painters.moc"
