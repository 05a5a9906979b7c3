/*
 * Exercises LayoutStore through an in-memory preferences store: what is written under one key as a
 * JSON array, how it is read back next to the six presets, and how single layouts are exported and
 * imported. Slots that need a store build their own, so no order between slots matters. Damage is
 * treated at two levels: text that is no JSON array makes loadCustom and the saves throw, while
 * one bad entry inside an array is skipped, reported by loadAll and kept by later saves. Tests
 * that check exact generated ids replace the clock with a predictable one.
 */
#include "controller/layout_store.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"

#include <QTest>

using namespace qvo;

namespace {

// Some tests plant or inspect the raw stored text through this key, so it must stay the one
// LayoutStore reads and writes.
const QString kKey = QStringLiteral("qvo.custom_layouts");

QStringList idsOf(const QList<ControllerLayout> &layouts)
{
    QStringList ids;
    for (const ControllerLayout &layout : layouts)
        ids.append(layout.id);
    return ids;
}

// The order counts as well as the content: tests compare whole id lists, with these six ahead of
// the custom layouts.
const QStringList kPresetIds{"preset.game_controller",      "preset.gamer_keyboard",
                             "preset.touchpad_mouse",       "preset.media_remote",
                             "preset.media_remote_youtube", "preset.steering_wheel"};

// Builds a small valid layout with one button. Its config holds a nested array, so a round trip
// also shows that settings of arbitrary JSON survive.
ControllerLayout custom(const char *id, const char *name)
{
    return ControllerLayout{
        .id = id,
        .name = name,
        .category = "Driving",
        .elements = {ControlElement(QStringLiteral("b"), ControlElementType::button, 0.1, 0.2,
                                    0.3, 0.4, QStringLiteral("B"),
                                    Json{{"code", "B"}, {"custom", Json::array({1, 2})}})},
    };
}

QString elementsJson(const ControllerLayout &layout)
{
    // Comparing the dumped text covers every element field at once and leaves out the id and name,
    // which a copy or an import may change.
    return toQString(layout.toJson()["elements"].dump());
}

// A bare layout whose JSON nests `depth` levels deep: the layout, its elements, an element, its
// config, then arrays inside the config.
QString nestedLayout(int depth)
{
    // The four levels outside the arrays are taken off, so depth 10 gives "[[[[[[]]]]]]", six
    // arrays. The depth must be at least 5: with 4 there would be no value after "k" and the text
    // would not be JSON.
    const int arrays = depth - 4;
    return QStringLiteral(R"({"id":"deep","name":"Deep","elements":[)"
                          R"({"id":"b","type":"button","x":0,"y":0,"w":1,"h":1,"config":{"k":%1}}]})")
        .arg(QString(arrays, QLatin1Char('[')) + QString(arrays, QLatin1Char(']')));
}

// A clock that starts at a fixed present-day time and moves on by one millisecond per reading.
LayoutStore::Clock steppingClock()
{
    // The count lives in the closure, hence mutable. The first reading is 1700000000000, the
    // second 1700000000001, and each call of steppingClock() starts again from the first.
    return [now = qint64(1700000000000)]() mutable { return now++; };
}

} // namespace

// Qt runs a slot named with the suffix _data before its partner and then calls the partner once
// per row, so the two must keep matching names and column types.
class TestLayoutStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingStored();
    void saveAndLoad();
    void savedEmptyListIsEmptyArray();
    void saveFailurePassesOn();
    void exportAndImportPreset();
    void importLayout_data();
    void importLayout();
    void importAndSaveAppends();
    void importsWithinOneMillisecondGetDistinctIds();
    void invalidImportStoresNothing();
    void importRefusesWhatAStoredLayoutMayNotHold_data();
    void importRefusesWhatAStoredLayoutMayNotHold();
    void importRefusesPastTheStoredLayoutsLimit();
    void unreadableStore_data();
    void unreadableStore();
    void damagedEntry_data();
    void damagedEntry();
    void deepestLayoutRoundTrips();
};

void TestLayoutStore::nothingStored()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    QVERIFY(store.loadCustom().isEmpty());
    const LayoutCatalog catalog = store.loadAll();
    QCOMPARE(idsOf(catalog.layouts), kPresetIds);
    // Having nothing stored is a normal state, not an error, so the catalog carries no message.
    QVERIFY(!catalog.customLayoutsError);
}

void TestLayoutStore::saveAndLoad()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    // A copy of a preset still carries the preset flag; it must come back as a stored layout.
    const ControllerLayout copied =
        PresetLayouts::touchpadMouse().copyWith(QStringLiteral("custom.2"), QStringLiteral("Pad"));
    store.saveCustom({custom("custom.1", "Mine"), copied});

    // The whole text is compared, so key order and number formatting are part of the stored
    // format. No preset flag appears in the first entry.
    QCOMPARE(preferences.value(kKey).toString(),
             QStringLiteral(R"([{"id":"custom.1","name":"Mine","category":"Driving","elements":[)"
                            R"({"id":"b","type":"button","x":0.1,"y":0.2,"w":0.3,"h":0.4,)"
                            R"("label":"B","config":{"code":"B","custom":[1,2]}}]},)") +
                 toQString(copied.toJson().dump()) + QLatin1Char(']'));

    const QList<ControllerLayout> loaded = store.loadCustom();
    QCOMPARE(idsOf(loaded), (QStringList{"custom.1", "custom.2"}));
    for (const ControllerLayout &layout : loaded)
        QVERIFY(!layout.isPreset);
    // The second layout began as a preset; its elements must come back unchanged although its id
    // and name are new.
    QCOMPARE(elementsJson(loaded[1]), elementsJson(copied));

    const LayoutCatalog catalog = store.loadAll();
    QCOMPARE(idsOf(catalog.layouts), (kPresetIds + QStringList{"custom.1", "custom.2"}));
    QVERIFY(catalog.layouts[0].isPreset);
    // Indexes 0 to 5 are the presets, so index 6 is the first custom layout.
    QVERIFY(!catalog.layouts[6].isPreset);
}

void TestLayoutStore::savedEmptyListIsEmptyArray()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    store.saveCustom({custom("custom.1", "Mine")});
    // Saving replaces the stored list as a whole. An empty list is written as "[]" and does not
    // remove the key, unlike a store never saved to, where the key has no value.
    store.saveCustom({});
    QCOMPARE(preferences.value(kKey).toString(), QStringLiteral("[]"));
    QVERIFY(store.loadCustom().isEmpty());
}

void TestLayoutStore::saveFailurePassesOn()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    preferences.setFailWrites(true);
    // The store's PreferencesError must reach the caller of saveCustom, who would otherwise
    // believe that the layouts were kept.
    QVERIFY_THROWS_EXCEPTION(PreferencesError, store.saveCustom({custom("custom.1", "M")}));
}

void TestLayoutStore::exportAndImportPreset()
{
    const ControllerLayout preset = PresetLayouts::gameController();
    const QString text = LayoutStore::exportLayout(preset);
    QVERIFY(text.startsWith(QStringLiteral(R"({"version":1,"layout":{"id":"preset.game_controller",)")));
    // The export is a wrapper of version and layout, and the layout inside is the same text that
    // toJson() gives.
    QCOMPARE(text, QStringLiteral(R"({"version":1,"layout":)") +
                       toQString(preset.toJson().dump()) + QLatin1Char('}'));

    MemoryPreferencesStore preferences;
    LayoutStore store(preferences, steppingClock());
    const std::optional<ControllerLayout> imported = store.importAndSave(text);
    QVERIFY(imported);
    // The id is "custom." followed by the clock's first reading. The preset's own id must not
    // survive, or the import would collide with the preset in the catalog.
    QCOMPARE(imported->id, "custom.1700000000000");
    QVERIFY(!imported->isPreset);
    QCOMPARE(imported->name, preset.name);
    QCOMPARE(imported->category, preset.category);
    QCOMPARE(elementsJson(*imported), elementsJson(preset));
}

void TestLayoutStore::importLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id"); // "" when nothing imports

    const QString layout = QStringLiteral(
        R"({"id":"inner","name":"N","elements":[{"id":"b","type":"button","x":0,"y":0,"w":1,"h":1}]})");

    QTest::newRow("export wrapper") << QStringLiteral(R"({"version":1,"layout":%1})").arg(layout)
                                    << "inner";
    // The version is not checked on import: 1, 2 and none at all are read alike.
    QTest::newRow("version 2") << QStringLiteral(R"({"version":2,"layout":%1})").arg(layout)
                               << "inner";
    QTest::newRow("no version") << QStringLiteral(R"({"layout":%1})").arg(layout) << "inner";
    QTest::newRow("bare layout") << layout << "inner";
    // Reading the top-level keys first would give "outer" here, so this row proves that the
    // "layout" key is looked at before them.
    QTest::newRow("wrapper wins over top-level layout keys")
        << QStringLiteral(R"({"id":"outer","name":"O","elements":[],"layout":%1})").arg(layout)
        << "inner";
    // An id and a name alone are not enough for a bare layout; the elements must be present, even
    // if only as an empty array.
    QTest::newRow("bare layout without elements") << R"({"id":"inner","name":"N"})" << "";
    QTest::newRow("only version") << R"({"version":1})" << "";
    QTest::newRow("layout not an object") << R"({"version":1,"layout":"x"})" << "";
    QTest::newRow("layout null") << R"({"layout":null,"id":"x","elements":[]})" << "";
    QTest::newRow("unknown element type")
        << R"({"version":1,"layout":{"id":"x","name":"N","elements":[)"
           R"({"id":"s","type":"slider","x":0,"y":0,"w":0,"h":0}]}})"
        << "";
    // With 200000 arrays inside each other, a parser that recursed without a limit could run out
    // of stack. The import must end as an ordinary refusal.
    QTest::newRow("config nested too deeply")
        << QStringLiteral(R"({"layout":{"id":"x","name":"N","elements":[)"
                          R"({"id":"b","type":"button","x":0,"y":0,"w":1,"h":1,"config":{"k":%1}}]}})")
               .arg(QString(200000, QLatin1Char('[')) + QString(200000, QLatin1Char(']')))
        << "";
    // An array around a valid layout is refused, although the stored text itself has that shape.
    QTest::newRow("array") << QStringLiteral("[%1]").arg(layout) << "";
    QTest::newRow("null") << "null" << "";
    QTest::newRow("not JSON") << "{\"version\":1," << "";
    QTest::newRow("empty") << "" << "";
}

void TestLayoutStore::importLayout()
{
    QFETCH(QString, text);
    QFETCH(QString, id);

    const std::optional<ControllerLayout> layout = LayoutStore::importLayout(text);
    // A failed import gives a null QString, which Qt compares as equal to the "" in the table.
    QCOMPARE(layout ? layout->id : QString(), id);
    if (layout)
        QVERIFY(!layout->isPreset);
}

void TestLayoutStore::importAndSaveAppends()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences, steppingClock());
    store.saveCustom({custom("custom.1", "First")});
    const QString text = LayoutStore::exportLayout(custom("custom.9", "Racing"));

    const std::optional<ControllerLayout> first = store.importAndSave(text);
    // The same text imported twice gives two layouts: imports are not matched by content, and the
    // "custom.9" in the text is replaced both times.
    const std::optional<ControllerLayout> second = store.importAndSave(text);
    QVERIFY(first && second);
    QCOMPARE(first->id, "custom.1700000000000");
    QCOMPARE(second->id, "custom.1700000000001");

    const QList<ControllerLayout> stored = store.loadCustom();
    // Imports go to the end of the list, after what was already stored, in the order they were
    // made.
    QCOMPARE(idsOf(stored),
             (QStringList{"custom.1", "custom.1700000000000", "custom.1700000000001"}));
    QCOMPARE(stored[1].name, "Racing");
    QCOMPARE(stored[2].name, "Racing");
}

// The editor's save replaces every layout with its id, so a shared id would cost a layout.
void TestLayoutStore::importsWithinOneMillisecondGetDistinctIds()
{
    MemoryPreferencesStore preferences;
    // The clock stands still, so only the ids already taken can push a new id onwards.
    LayoutStore store(preferences, [] { return qint64(1700000000000); });
    store.saveCustom({custom("custom.1700000000001", "Stored")});
    const QString text = LayoutStore::exportLayout(custom("custom.9", "Racing"));

    QCOMPARE(store.importAndSave(text)->id, "custom.1700000000000");
    // 1700000000000 went to the import before and 1700000000001 was stored at the start, so the
    // search moves on to 1700000000002.
    QCOMPARE(store.importAndSave(text)->id, "custom.1700000000002");
    // newCustomId only picks an id that is free in the list it is given. With ...000 to ...002
    // taken it answers ...003.
    QCOMPARE(store.newCustomId(store.loadCustom()), "custom.1700000000003");
}

void TestLayoutStore::invalidImportStoresNothing()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    QVERIFY(!store.importAndSave(QStringLiteral(R"({"version":1})")));
    // An invalid QVariant means that the key was never written, not even with an empty array.
    QVERIFY(!preferences.value(kKey).isValid());
}

void TestLayoutStore::importRefusesWhatAStoredLayoutMayNotHold_data()
{
    QTest::addColumn<QString>("layoutId");
    QTest::addColumn<QString>("elementId");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QString>("why"); // "" when it imports

    const QString at128(128, u'i');
    // The frame {"k":""} takes 8 bytes, so 4088 letters bring the config to exactly 4096. The
    // "settings" row uses 4089 letters and lands on 4097, one byte over.
    const QString configOf4096 = QStringLiteral(R"({"k":"%1"})").arg(QString(4096 - 8, u'c'));
    // Each value sits exactly on its limit and must still import; the next four rows each go one
    // past a single limit, which shows that the limits are inclusive.
    QTest::newRow("at every limit") << at128 << at128 << QString(256, u'l') << configOf4096 << 1
                                    << "";
    QTest::newRow("layout id") << at128 + u'i' << "b" << "B" << "{}" << 1
                               << "A layout's id may have at most 128 characters";
    QTest::newRow("control id") << "x" << at128 + u'i' << "B" << "{}" << 1
                                << "A control's id may have at most 128 characters";
    QTest::newRow("label") << "x" << "b" << QString(257, u'l') << "{}" << 1
                           << "A control's label may have at most 256 characters";
    QTest::newRow("settings")
        << "x" << "b" << "B" << QStringLiteral(R"({"k":"%1"})").arg(QString(4096 - 7, u'c')) << 1
        << "A control's settings may take at most 4096 bytes";
    // Each control within its own limits, 256 of them over the whole layout's.
    QTest::newRow("whole layout") << "x" << "b" << QString(256, u'l') << configOf4096 << 256
                                  << "A layout may take at most 128 KiB";
}

// What the page lists is built from the store on the host's one thread: an import is held to
// sizes that keep the store small, and says why it is refused.
void TestLayoutStore::importRefusesWhatAStoredLayoutMayNotHold()
{
    QFETCH(QString, layoutId);
    QFETCH(QString, elementId);
    QFETCH(QString, label);
    QFETCH(QString, config);
    QFETCH(int, elements);
    QFETCH(QString, why);

    Json list = Json::array();
    for (int i = 0; i < elements; ++i) {
        // Several elements get their index appended, "b0" to "b255", to keep their ids distinct. A
        // lone element keeps its id untouched, since an added digit would turn 128 characters into
        // 129.
        list.push_back(Json{{"id", toStdString(elements > 1 ? elementId + QString::number(i) : elementId)},
                            {"type", "button"}, {"x", 0}, {"y", 0}, {"w", 1}, {"h", 1},
                            {"label", toStdString(label)},
                            {"config", parseJson(toStdString(config))}});
    }
    const Json layout{{"id", toStdString(layoutId)}, {"name", "N"}, {"elements", list}};
    const QString text = toQString(Json{{"version", 1}, {"layout", layout}}.dump());

    QString reason;
    // An empty why means that the import succeeds, and then the reason must stay empty too.
    QCOMPARE(LayoutStore::importLayout(text, &reason).has_value(), why.isEmpty());
    QCOMPARE(reason, why);
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    // Without this, the text left by importLayout could satisfy the second check even if
    // importAndSave set no reason.
    reason.clear();
    QCOMPARE(store.importAndSave(text, &reason).has_value(), why.isEmpty());
    QCOMPARE(reason, why);
    // A refused layout must leave nothing behind; an accepted one is stored exactly once.
    QCOMPARE(store.loadCustom().size(), why.isEmpty() ? 1 : 0);
}

void TestLayoutStore::importRefusesPastTheStoredLayoutsLimit()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences, steppingClock());
    const QString text = LayoutStore::exportLayout(custom("custom.9", "Racing"));
    // Filling the store through imports shows that the last allowed layout still gets in; only the
    // one after it is refused.
    for (qsizetype i = 0; i < kMaxStoredLayouts; ++i)
        QVERIFY(store.importAndSave(text));
    QString why;
    QVERIFY(!store.importAndSave(text, &why));
    // The number is spelled out here while the loop follows kMaxStoredLayouts, so the two have to
    // agree when the limit changes.
    QCOMPARE(why, "At most 64 layouts may be stored");
    QCOMPARE(store.loadCustom().size(), kMaxStoredLayouts);
}

void TestLayoutStore::unreadableStore_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");

    QTest::newRow("not JSON") << "[{" << "The stored custom layouts are not valid JSON";
    QTest::newRow("not an array") << R"({"id":"custom.1","name":"N"})"
                                  << "The stored custom layouts are not a JSON array";
}

// A stored text damaged from outside as a whole: the gallery still gets the presets and a reason
// to show, and no save path can overwrite it.
void TestLayoutStore::unreadableStore()
{
    QFETCH(QString, stored);
    QFETCH(QString, error);

    MemoryPreferencesStore preferences;
    preferences.setValue(kKey, stored);
    LayoutStore store(preferences);

    // A plain try block is used because the message is compared as well as the type. QFAIL returns
    // from the test if nothing is thrown.
    try {
        store.loadCustom();
        QFAIL("loadCustom succeeded");
    } catch (const FormatError &failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), error);
    }

    // Unlike loadCustom, loadAll does not throw: it falls back to the presets and hands the same
    // message over in the catalog.
    const LayoutCatalog catalog = store.loadAll();
    QCOMPARE(idsOf(catalog.layouts), kPresetIds);
    QCOMPARE(catalog.customLayoutsError.value_or(QString()), error);

    const QString valid = LayoutStore::exportLayout(custom("custom.9", "Racing"));
    QVERIFY_THROWS_EXCEPTION(FormatError, store.importAndSave(valid));
    // Even an empty list is refused, so saving cannot be used to wipe text that could not be read.
    QVERIFY_THROWS_EXCEPTION(FormatError, store.saveCustom({}));
    QCOMPARE(preferences.value(kKey).toString(), stored);
}

void TestLayoutStore::damagedEntry_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("error");

    QTest::newRow("not an object") << "1" << "A layout must be a JSON object";
    QTest::newRow("misses its name") << R"({"id":"custom.2"})" << "Missing required field 'name'";
    // What an older import let through: a layout one level deeper than a layout may be.
    QTest::newRow("nested too deeply") << nestedLayout(kMaxLayoutDepth + 1)
                                       << "The layout nests too deeply";
}

// One damaged entry among good ones hides none of them, and every save keeps it as it was.
void TestLayoutStore::damagedEntry()
{
    QFETCH(QString, damaged);
    QFETCH(QString, error);

    MemoryPreferencesStore preferences;
    const QString first = toQString(custom("custom.1", "First").toJson().dump());
    const QString third = toQString(custom("custom.3", "Third").toJson().dump());
    // The damaged entry sits in the middle, so the reader has to carry on after it to find the
    // third.
    preferences.setValue(kKey, QStringLiteral("[%1,%2,%3]").arg(first, damaged, third));
    LayoutStore store(preferences, steppingClock());

    // loadCustom drops the bad entry without a word; only loadAll, below, says why one is missing.
    QCOMPARE(idsOf(store.loadCustom()), (QStringList{"custom.1", "custom.3"}));
    const LayoutCatalog catalog = store.loadAll();
    QCOMPARE(idsOf(catalog.layouts), (kPresetIds + QStringList{"custom.1", "custom.3"}));
    QCOMPARE(catalog.customLayoutsError.value_or(QString()), error);

    const QString valid = LayoutStore::exportLayout(custom("custom.9", "Racing"));
    QVERIFY(store.importAndSave(valid));
    QCOMPARE(idsOf(store.loadCustom()),
             (QStringList{"custom.1", "custom.3", "custom.1700000000000"}));
    // The array adds a level around an entry that may itself be one level too deep, so this parse
    // is given a limit above kMaxJsonDepth.
    const Json stored = parseJson(toStdString(preferences.value(kKey).toString()), "",
                                  kMaxJsonDepth + 1);
    // Four entries are stored while loadCustom shows three: the two good ones, the import and the
    // damaged one.
    QCOMPARE(stored.size(), size_t(4));
    // A save writes the readable layouts first and puts the damaged entry behind them, so its
    // content is kept but its place is not.
    QVERIFY(stored.back() == parseJson(toStdString(damaged), "", kMaxJsonDepth + 1));
}

// Whatever imports can be stored, read back, exported and imported again; one level deeper is
// refused at the import, before anything is stored.
void TestLayoutStore::deepestLayoutRoundTrips()
{
    MemoryPreferencesStore preferences;
    LayoutStore store(preferences);
    store.saveCustom({custom("custom.1", "First")});

    // One level too many is refused as a normal failed import. The id list below shows that it
    // left no entry.
    QVERIFY(!store.importAndSave(nestedLayout(kMaxLayoutDepth + 1)));
    const std::optional<ControllerLayout> deepest =
        store.importAndSave(nestedLayout(kMaxLayoutDepth));
    QVERIFY(deepest);

    const LayoutCatalog catalog = store.loadAll();
    QVERIFY(!catalog.customLayoutsError);
    // This store runs on its default clock, so the new id is taken from the import's result and
    // not written out.
    QCOMPARE(idsOf(store.loadCustom()), (QStringList{"custom.1", deepest->id}));
    // Both the stored array and the export wrapper put a level around the layout, so the depth
    // limit for a layout must leave room for them.
    QVERIFY(LayoutStore::importLayout(LayoutStore::exportLayout(store.loadCustom().back())));
}

QTEST_GUILESS_MAIN(TestLayoutStore)
#include "tst_layout_store.moc"
