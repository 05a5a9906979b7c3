/*
 * Checks the files a host serves to the controller page: the built-in resources, the JSON list of
 * layouts and the content type picked for a path. The layout list is tested first by itself
 * against a preferences store, then through the lookup that controllerPageFiles returns. That
 * lookup takes a stamp and a build function, so one test passes counters in their place and
 * another passes storedLayouts over a real store. Expected lists are the presets' ids followed by
 * the custom ones, compared in order.
 */
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"
#include "protocol/json.h"
#include "web/page_files.h"

#include <QTest>

using namespace qvo;

namespace {

// Keeps the ids in document order and keeps duplicates, so comparing the result also catches a
// reordered or repeated layout.
QStringList idsOf(const QByteArray &layoutsJsonText)
{
    QStringList ids;
    const Json object = parseJson(layoutsJsonText.toStdString());
    for (const Json &layout : object.at("layouts"))
        ids.append(toQString(layout.at("id")));
    return ids;
}

// Read from the presets themselves, so adding or reordering a preset needs no change to the
// expected lists.
QStringList presetIds()
{
    QStringList ids;
    for (const ControllerLayout &layout : PresetLayouts::all())
        ids.append(layout.id);
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data.
class TestPageFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsPresetsThenReadableStoredLayouts_data();
    void listsPresetsThenReadableStoredLayouts();
    void servesBuiltInFilesAndFreshLayouts();
    void storedLayoutsFollowTheStore();
    void contentTypes_data();
    void contentTypes();
};

void TestPageFiles::listsPresetsThenReadableStoredLayouts_data()
{
    // A QVariant rather than a string, so that an invalid one can stand for a key that was never
    // written.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("customIds");

    const QString good = QStringLiteral(R"({"id":"custom.1","name":"Mine","elements":[]})");
    const QString other = QStringLiteral(
        R"({"id":"custom.2","name":"Pad","elements":[{"id":"b","type":"button","label":"A",)"
        R"("x":0.1,"y":0.1,"w":0.2,"h":0.2,"config":{"target":"gamepad","code":"A"}}]})");
    QTest::newRow("nothing stored") << QVariant() << QStringList();
    // Five entries go in: a good layout, an object with only an id, the number 7, a second good
    // layout and one with an element of type "laser". Only the first and fourth come out, in that
    // order.
    QTest::newRow("damaged entries skipped")
        << QVariant(QStringLiteral("[%1,{\"id\":\"custom.x\"},7,%2,"
                                   "{\"id\":\"custom.y\",\"name\":\"Y\",\"elements\":"
                                   "[{\"type\":\"laser\"}]}]")
                        .arg(good, other))
        << QStringList{"custom.1", "custom.2"};
    QTest::newRow("not JSON") << QVariant(QStringLiteral("[{")) << QStringList();
    // The value is a readable layout by itself, but the top level is an object, so it yields no
    // custom layout.
    QTest::newRow("not an array") << QVariant(good) << QStringList();
}

// The page lists what `qovara layouts` lists; an entry damaged from outside hides neither the
// presets nor the other layouts, and is left as it was.
void TestPageFiles::listsPresetsThenReadableStoredLayouts()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, customIds);
    MemoryPreferencesStore preferences;
    if (stored.isValid())
        preferences.setValue(kCustomLayoutsKey, stored);
    LayoutStore store(preferences);

    const QByteArray text = layoutsJson(store);
    QCOMPARE(idsOf(text), presetIds() + customIds);
    // Building the list must not rewrite the stored value, not even to drop the entries it
    // skipped.
    QCOMPARE(preferences.value(kCustomLayoutsKey), stored);

    // Each entry is the layout's own JSON form, as an export carries it.
    const Json first = parseJson(text.toStdString()).at("layouts").at(0);
    QVERIFY(first == PresetLayouts::all().first().toJson());
}

void TestPageFiles::servesBuiltInFilesAndFreshLayouts()
{
    // Both locals are captured by reference, so they are declared before the lookup that uses them
    // and outlive it.
    QByteArray stamp = "1";
    int builds = 0;
    const PageFiles files = controllerPageFiles(
        {.stamp = [&stamp] { return stamp; },
         .build =
             [&builds] {
                 ++builds;
                 // The build number after the JSON makes each build's bytes differ: the first ends
                 // in 1, the second in 2. This body is never parsed here.
                 return QByteArray(R"({"layouts":[]})") + QByteArray::number(builds);
             }});

    const auto index = files(QStringLiteral("index.html"));
    QVERIFY(index);
    QVERIFY(index->body.contains("<html"));
    QCOMPARE(index->contentType, "text/html; charset=utf-8");
    // The 34 characters are two quotes around a 32-character tag.
    QVERIFY(index->etag.startsWith('"') && index->etag.endsWith('"') && index->etag.size() == 34);
    QCOMPARE(files(QStringLiteral("index.html"))->etag, index->etag);

    QVERIFY(!files(QStringLiteral("missing.js")));
    // A folder of the resources is not a file.
    QVERIFY(!files(QStringLiteral("")));

    // The list is made once per change of the store, and every request shares its bytes.
    const auto first = files(kLayoutsPath);
    const auto second = files(kLayoutsPath);
    QVERIFY(first && second);
    QCOMPARE(builds, 1);
    QCOMPARE(first->contentType, "application/json");
    QCOMPARE(second->etag, first->etag);
    QCOMPARE(second->body.constData(), first->body.constData());

    // A layout stored meanwhile shows at the next request.
    stamp = "2";
    const auto third = files(kLayoutsPath);
    QCOMPARE(builds, 2);
    QVERIFY(third->etag != first->etag);
    // With the stamp still "2", another request must reuse the second build, so the count stays at
    // 2.
    QCOMPARE(files(kLayoutsPath)->etag, third->etag);
    QCOMPARE(builds, 2);
}

// The store's own stamp moves with each write, here or through another store object.
void TestPageFiles::storedLayoutsFollowTheStore()
{
    MemoryPreferencesStore preferences;
    // The lookup is made before the LayoutStore below, so the import reaches it only through the
    // shared preferences.
    const PageFiles files = controllerPageFiles(storedLayouts(preferences));
    QCOMPARE(idsOf(files(kLayoutsPath)->body), presetIds());
    LayoutStore store(preferences);
    const auto imported = store.importAndSave(LayoutStore::exportLayout(PresetLayouts::all().first()));
    QVERIFY(imported);
    // The id comes from the layout the import returned, not from the exported preset, and is
    // expected after all presets.
    QCOMPARE(idsOf(files(kLayoutsPath)->body), presetIds() << imported->id);
}

void TestPageFiles::contentTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("html") << "index.html" << QByteArray("text/html; charset=utf-8");
    QTest::newRow("module") << "app/main.js" << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("css") << "style.css" << QByteArray("text/css; charset=utf-8");
    QTest::newRow("json") << "vectors.json" << QByteArray("application/json");
    QTest::newRow("manifest") << "app.webmanifest" << QByteArray("application/manifest+json");
    QTest::newRow("svg") << "icons/icon.svg" << QByteArray("image/svg+xml");
    // The suffix is matched without regard to case, and the folder before it has no effect.
    QTest::newRow("png, upper case") << "icons/ICON-192.PNG" << QByteArray("image/png");
    QTest::newRow("unknown") << "README" << QByteArray("application/octet-stream");
}

void TestPageFiles::contentTypes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QCOMPARE(contentTypeFor(path), type);
}

QTEST_APPLESS_MAIN(TestPageFiles)
#include "tst_page_files.moc"
