/*
 * Calls runLayoutsCommand in-process, with string streams in place of stdin, stdout and stderr and
 * a MemoryPreferencesStore holding the saved layouts. The tests fix three exit codes: 0 for
 * success, 1 when the work fails or the saved list cannot be read, and 2 for wrong usage. Each
 * test makes its own store, so a layout passes from one call to the next only where both calls are
 * given the same store.
 */
#include "controller/layout_store.h"
#include "cli/layouts_command.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qvo;

namespace {

// The entry that holds the custom layouts as one JSON array. Tests write it directly to set up or
// damage the saved list.
const QString kKey = QStringLiteral("qvo.custom_layouts");
const QString kRacing = QStringLiteral(
    R"({"version":1,"layout":{"id":"custom.5","name":"Racing","category":"Driving","elements":[]}})");

// status starts at -1, a value no test expects, so it cannot pass for a real exit code.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// input is taken by value because QTextStream needs a modifiable QString to point to, and this
// copy lives until the call returns.
Outcome runCommand(const QStringList &args, PreferencesStore &store, QString input = QString())
{
    Outcome outcome;
    QTextStream in(&input);
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    outcome.status = runLayoutsCommand(args, store, in, out, err);
    return outcome;
}

} // namespace

class TestLayoutsCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listShowsPresetsThenCustom();
    void exportPrintsExportText();
    void importFromFileAndStdin();
    void invalidImport();
    void damagedEntry();
    void storedTextCannotForgeRows();
    void usage_data();
    void usage();
};

void TestLayoutsCommand::listShowsPresetsThenCustom()
{
    MemoryPreferencesStore store;
    store.setValue(kKey, QStringLiteral(R"([{"id":"custom.5","name":"Racing","category":"Driving"}])"));
    const Outcome result = runCommand({"list"}, store);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, "");
    // Skipping empty parts drops the piece after the last line break. Six presets and one custom
    // row remain, so the custom layout is at index 6.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], "preset.game_controller\tGame Controller\tGame Controller\tpreset");
    QCOMPARE(lines[4], "preset.media_remote_youtube\tMedia Remote (Browser)\tMedia\tpreset");
    QCOMPARE(lines[6], "custom.5\tRacing\tDriving\tcustom");
}

void TestLayoutsCommand::exportPrintsExportText()
{
    MemoryPreferencesStore store;
    Outcome result = runCommand({"export", "preset.media_remote"}, store);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, LayoutStore::exportLayout(PresetLayouts::mediaRemote()) + '\n');

    result = runCommand({"export", "custom.404"}, store);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, "");
    QCOMPARE(result.err, "No layout with id custom.404\n");
}

void TestLayoutsCommand::importFromFileAndStdin()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("racing.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The line breaks and spaces around the JSON check that surrounding whitespace in a file is
    // accepted.
    file.write(("\n  " + kRacing + "\n").toUtf8());
    file.close();

    MemoryPreferencesStore store;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Outcome fromFile = runCommand({"import", path}, store);
    QCOMPARE(fromFile.status, 0);
    // The import gives the layout a new id in place of custom.5: 13 digits that must not be below
    // the time in milliseconds taken before the call.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(^custom\.(\d{13})\tRacing\n$)")).match(fromFile.out);
    QVERIFY2(match.hasMatch(), qPrintable(fromFile.out));
    QVERIFY(match.captured(1).toLongLong() >= before);

    // Importing the same layout again adds a second entry after the first instead of replacing it,
    // so the list grows to 8 rows.
    const Outcome fromStdin = runCommand({"import", "-"}, store, kRacing);
    QCOMPARE(fromStdin.status, 0);

    const Outcome listed = runCommand({"list"}, store);
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[6], fromFile.out.trimmed() + "\tDriving\tcustom");
    QVERIFY(lines[7].endsWith("\tRacing\tDriving\tcustom"));
}

void TestLayoutsCommand::invalidImport()
{
    MemoryPreferencesStore store;
    Outcome result = runCommand({"import", "-"}, store, QStringLiteral(R"({"version":1})"));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, "");
    QCOMPARE(result.err, "Invalid layout JSON\n");
    // An invalid QVariant means that nothing is stored under the key: a rejected import must leave
    // no entry behind.
    QVERIFY(!store.value(kKey).isValid());

    // A layout too big to play says why.
    QStringList buttons;
    // Ids b0 to b256 make 257 controls, one more than the limit.
    for (int i = 0; i < 257; ++i)
        buttons.append(QStringLiteral(R"({"id":"b%1","type":"button","x":0,"y":0,"w":1,"h":1})").arg(i));
    result = runCommand({"import", "-"}, store,
                        QStringLiteral(R"({"id":"x","name":"N","elements":[%1]})")
                            .arg(buttons.join(u',')));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, "Invalid layout JSON: A layout may have at most 256 controls\n");
    QVERIFY(!store.value(kKey).isValid());

    result = runCommand({"import", "/nonexistent/layout.json"}, store);
    QCOMPARE(result.status, 1);
    // Only the start is compared, since the reason after the colon can differ between systems.
    QVERIFY(result.err.startsWith("Could not read /nonexistent/layout.json: "));
}

void TestLayoutsCommand::damagedEntry()
{
    MemoryPreferencesStore store;
    store.setValue(kKey, QStringLiteral("{broken"));

    const Outcome listed = runCommand({"list"}, store);
    QCOMPARE(listed.status, 1);
    // The six presets are still printed although the status is 1, so rows on stdout alone do not
    // mean success.
    QCOMPARE(listed.out.count(QLatin1Char('\n')), 6);
    QCOMPARE(listed.err,
             "Your saved layouts could not be read: The stored custom layouts are not valid JSON\n");

    // A preset can be exported even while the saved list is unreadable.
    const Outcome exported = runCommand({"export", "preset.steering_wheel"}, store);
    QCOMPARE(exported.status, 0);

    const Outcome imported = runCommand({"import", "-"}, store, kRacing);
    QCOMPARE(imported.status, 1);
    QCOMPARE(imported.out, "");
    QCOMPARE(imported.err, "The stored custom layouts are not valid JSON\n");
    // The import must leave an entry it cannot read as it was; writing a new list here would
    // destroy the user's stored text.
    QCOMPARE(store.value(kKey).toString(), "{broken");
}

// The rows cover no command, an unknown command, too few arguments and too many.
void TestLayoutsCommand::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown") << QStringList{"delete", "x"};
    QTest::newRow("export without id") << QStringList{"export"};
    QTest::newRow("import two files") << QStringList{"import", "a", "b"};
}

void TestLayoutsCommand::usage()
{
    QFETCH(QStringList, args);
    MemoryPreferencesStore store;
    const Outcome result = runCommand(args, store);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err, "Usage: qovara layouts list | export ID | import FILE|-\n");
}

// Ids, names and categories from a stored list are printed with their control characters
// escaped: a tab and a line break in them cannot add a field or a row, nor an escape sequence
// reach the terminal.
void TestLayoutsCommand::storedTextCannotForgeRows()
{
    MemoryPreferencesStore store;
    store.setValue(kKey, QStringLiteral(
        R"([{"id":"custom.1\tx\nforged\tRow\tX\tpreset","name":"A\u001b]0;t\u0007\\B","category":"C","elements":[]}])"));

    const Outcome listed = runCommand({"list"}, store);
    QCOMPARE(listed.status, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    // In the id each tab becomes \x09 and the line break \x0a, while the escape and bell
    // characters in the name come out as spaces. The name's single backslash is doubled, so it
    // cannot be taken for the start of an escape. The real tabs left are the three between the
    // four fields.
    QCOMPARE(lines[6], "custom.1\\x09x\\x0aforged\\x09Row\\x09X\\x09preset\tA ]0;t \\\\B\tC\tcustom");
}

QTEST_GUILESS_MAIN(TestLayoutsCommand)
#include "tst_layouts_command.moc"
