/*
 * Drives LayoutGalleryModel through its public calls and checks the cards it shows, the custom
 * layouts it leaves in the preferences and the messages it emits. Apart from columnsFor, the tests
 * build a Gallery, which fills an in-memory store first and then creates the model over it.
 * names() reads the cards and storedIds() reads the store afresh, so a test notices when the two
 * disagree. The expected numbers rest on six presets at rows 0 to 5, which puts the first custom
 * layout at row 6.
 */
#include "app/gallery/layout_gallery_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qvo;

namespace {

// The gallery names a stored layout "custom." plus a clock reading, so the first one a test adds
// is custom.1700000000000 and the second custom.1700000000001.
constexpr qint64 kNow = 1700000000000;

// Builds a user layout from the steering wheel preset, so it keeps that preset's category and
// controls. The same id and name give the same layout again, which lets tests rebuild one to
// compare export text.
ControllerLayout custom(const QString &id, const QString &name)
{
    ControllerLayout layout = PresetLayouts::steeringWheel().copyWith(id, name);
    // Set here because the source is a preset, and a layout still marked as one would not stand
    // for the user's own.
    layout.isPreset = false;
    return layout;
}

// The gallery over layouts kept in memory, a recording clipboard and a clock that starts at
// kNow and moves on by one millisecond per reading. The client is never connected: the steps
// on layouts do not use it.
struct Gallery {
    // The callbacks capture this, so a Gallery has to stay where it was built for as long as its
    // model lives.
    explicit Gallery(const QList<ControllerLayout> &stored = {})
        : theme(preferences), client(QStringLiteral("127.0.0.1"), 1)
    {
        // Saving comes before the model is created, because the model shows what is stored at that
        // moment. With no layouts the key is left unwritten, which newLayoutIsNotStored relies on.
        if (!stored.isEmpty())
            LayoutStore(preferences).saveCustom(stored);
        LayoutGalleryModel::Services services;
        services.preferences = &preferences;
        // The counter lives inside the lambda, so every Gallery starts again at kNow and the ids
        // do not depend on which tests ran before.
        services.clock = [now = kNow]() mutable { return now++; };
        services.copyText = [this](const QString &text) { copied << text; };
        // Reads the member at the time of the call, so a test can fill the clipboard after the
        // model exists.
        services.clipboardText = [this] { return clipboard; };
        model = std::make_unique<LayoutGalleryModel>(&client, QStringLiteral("Studio PC"), theme,
                                                     services);
        // Connected once the model is built, so only messages emitted after construction are
        // recorded.
        QObject::connect(model.get(), &LayoutGalleryModel::message, model.get(),
                         [this](const QString &text) { messages << text; });
    }

    QStringList names() const
    {
        QStringList result;
        for (const LayoutCard &card : model->cards()->rows())
            result << card.layout.name;
        return result;
    }
    // Goes through a new LayoutStore rather than the model, so it shows what was really saved and
    // not what the cards claim.
    QStringList storedIds()
    {
        QStringList result;
        for (const ControllerLayout &layout : LayoutStore(preferences).loadCustom())
            result << layout.id;
        return result;
    }
    // Gives the first row with that name, or -1 if there is none; names may repeat, as after an
    // import.
    int rowOf(const QString &name) const { return int(names().indexOf(name)); }
    // The raw value, not parsed: it is invalid if the key was never written, and it can be
    // compared even when the text is damaged JSON.
    QVariant storedText() const { return preferences.value(kCustomLayoutsKey); }

    // The order matters: theme and client are built from or beside preferences and the model uses
    // all three, so being declared after them it is destroyed before them.
    MemoryPreferencesStore preferences;
    QvoThemeController theme;
    ControllerClient client;
    std::unique_ptr<LayoutGalleryModel> model;
    QStringList copied;
    QString clipboard;
    QStringList messages;
};

QStringList presetNames()
{
    QStringList names;
    for (const ControllerLayout &layout : PresetLayouts::all())
        names << layout.name;
    return names;
}

// What a test does to the gallery that must store something.
using Step = std::function<void(Gallery &)>;

} // namespace

// Lets a Step travel through a test data column. The macro has to stand at global scope, hence
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestLayoutGalleryModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presetsFirstThenStoredLayouts();
    void duplicateAppendsANamedCopy();
    void menuEntries_data();
    void menuEntries();
    void importText_data();
    void importText();
    void exportToClipboard();
    void filesRoundTrip();
    void removeAsksAndKeepsPresets();
    void newLayoutIsNotStored();
    void damagedStoreIsShownAndNeverOverwritten_data();
    void damagedStoreIsShownAndNeverOverwritten();
    void failedSaveKeepsTheCards_data();
    void failedSaveKeepsTheCards();
    void layoutStoredMeanwhileIsKept_data();
    void layoutStoredMeanwhileIsKept();
    void columnsFor_data();
    void columnsFor();
};

void TestLayoutGalleryModel::presetsFirstThenStoredLayouts()
{
    Gallery empty;
    QCOMPARE(empty.model->title(), "Connected to Studio PC");
    QCOMPARE(empty.names(), presetNames());
    // Checks the first and last preset rows; row 6 below is the first that belongs to the user.
    QVERIFY(empty.model->isPreset(0) && empty.model->isPreset(5));
    QCOMPARE(empty.model->storeError(), QString());

    Gallery gallery({custom("custom.1", "Racing"), custom("custom.2", "Arcade")});
    QCOMPARE(gallery.names(), (presetNames() + QStringList{"Racing", "Arcade"}));
    QVERIFY(!gallery.model->isPreset(6));
    const QModelIndex racing = gallery.model->cards()->index(6);
    QCOMPARE(racing.data(LayoutCardsModel::LayoutIdRole).toString(), "custom.1");
    QCOMPARE(racing.data(LayoutCardsModel::CategoryRole).toString(),
             PresetLayouts::steeringWheel().category);
    QCOMPARE(racing.data(LayoutCardsModel::PresetRole).toBool(), false);
}

void TestLayoutGalleryModel::duplicateAppendsANamedCopy()
{
    Gallery gallery({custom("custom.1", "Racing")});

    const int copy = gallery.model->duplicate(gallery.rowOf("Racing"));
    // Rows 0 to 5 are presets and Racing is row 6, so the copy is appended as row 7. The returned
    // row can be passed straight back in, as the next line does.
    QCOMPARE(copy, 7);
    QCOMPARE(gallery.model->duplicate(copy), 8);
    QCOMPARE(gallery.names().mid(6), (QStringList{"Racing", "Racing copy", "Racing copy copy"}));
    // One clock reading per copy keeps the ids apart even when copies are made in quick
    // succession.
    QCOMPARE(gallery.storedIds(),
             (QStringList{"custom.1", "custom.1700000000000", "custom.1700000000001"}));

    // A preset's copy is the user's own: stored, editable and deletable.
    const int presetCopy = gallery.model->duplicate(0);
    QCOMPARE(presetCopy, 9);
    QCOMPARE(gallery.names().at(9), PresetLayouts::gameController().name + " copy");
    QVERIFY(!gallery.model->isPreset(presetCopy));
    QCOMPARE(gallery.model->layoutAt(9)->elements.size(),
             PresetLayouts::gameController().elements.size());
    QCOMPARE(gallery.messages, QStringList());
}

void TestLayoutGalleryModel::menuEntries_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("texts");
    // A preset offers no edit, export or delete; "duplicateAndEdit" takes the place of editing it
    // directly.
    QTest::newRow("preset") << 0 << QStringList{"play", "duplicateAndEdit", "duplicate"}
                            << QStringList{"Play", "Duplicate & edit", "Duplicate"};
    QTest::newRow("custom") << 6 << QStringList{"play",       "edit",       "duplicate",
                                                "exportJson", "exportFile", "remove"}
                            << QStringList{"Play",        "Edit layout",     "Duplicate",
                                           "Export JSON", "Export to file…", "Delete"};
}

void TestLayoutGalleryModel::menuEntries()
{
    QFETCH(int, row);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, texts);
    Gallery gallery({custom("custom.1", "Racing")});

    // showMenu fills the menu for one card, so it has to run before the entries are read.
    gallery.model->showMenu(row);
    const CardMenuModel *menu = gallery.model->menu();
    QStringList shownActions;
    QStringList shownTexts;
    for (int i = 0; i < menu->rowCount(); ++i) {
        shownActions << menu->index(i).data(CardMenuModel::NameRole).toString();
        shownTexts << menu->index(i).data(CardMenuModel::LabelRole).toString();
    }
    QCOMPARE(shownActions, actions);
    QCOMPARE(shownTexts, texts);
}

void TestLayoutGalleryModel::importText_data()
{
    // Carries the id custom.9, which importText also gives to the layout already stored, so every
    // accepted row is an id clash.
    const QString exported = LayoutStore::exportLayout(custom("custom.9", "Racing"));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("added");
    QTest::newRow("export text, padded") << "\n  " + exported + "  \n"
                                         << QStringList{"Imported \"Racing\""} << "Racing";
    QTest::newRow("bare layout") << toQString(custom("custom.9", "Bare").toJson().dump())
                                 << QStringList{"Imported \"Bare\""} << "Bare";
    QTest::newRow("not a layout") << "hello" << QStringList{"Invalid layout JSON"} << "";
    // Blank text is ignored without a message, unlike text that is present but is not a layout.
    QTest::newRow("blank") << " \n\t " << QStringList() << "";
}

void TestLayoutGalleryModel::importText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, added);
    Gallery gallery({custom("custom.9", "Stored")});

    gallery.model->importText(text);
    QCOMPARE(gallery.messages, messages);
    // An empty name marks a row where nothing may be added: the store keeps its one layout and the
    // cards stay at six presets plus one.
    if (added.isEmpty()) {
        QCOMPARE(gallery.storedIds(), QStringList{"custom.9"});
        QCOMPARE(gallery.names().size(), 7);
        return;
    }
    QCOMPARE(gallery.names().last(), added);
    // The imported layout gets a fresh id from the clock instead of its own custom.9, so the
    // stored one is not replaced.
    QCOMPARE(gallery.storedIds(), (QStringList{"custom.9", "custom.1700000000000"}));
}

void TestLayoutGalleryModel::exportToClipboard()
{
    Gallery gallery({custom("custom.1", "Racing")});

    // A preset is not exported: nothing reaches the clipboard, and the single message expected
    // further down shows that this call was silent too.
    gallery.model->exportToClipboard(0);
    QCOMPARE(gallery.copied, QStringList());

    gallery.model->exportToClipboard(6);
    QCOMPARE(gallery.copied, QStringList{LayoutStore::exportLayout(custom("custom.1", "Racing"))});
    QCOMPARE(gallery.messages, QStringList{"Layout JSON copied to clipboard"});

    // What was copied pastes back as a new layout.
    gallery.clipboard = gallery.copied.first();
    gallery.model->importFromClipboard();
    // Import keeps the name as it is, so two cards are called Racing; only the ids tell them
    // apart.
    QCOMPARE(gallery.names().mid(6), (QStringList{"Racing", "Racing"}));
}

void TestLayoutGalleryModel::filesRoundTrip()
{
    QTemporaryDir directory;
    Gallery gallery({custom("custom.1", "Racing")});
    const QUrl file = QUrl::fromLocalFile(directory.filePath("racing.json"));

    gallery.model->exportToFile(6, file);
    QFile written(file.toLocalFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file holds exactly the text that an export to the clipboard gives.
    QCOMPARE(QString::fromUtf8(written.readAll()),
             LayoutStore::exportLayout(custom("custom.1", "Racing")));
    gallery.model->importFromFile(file);
    QCOMPARE(gallery.names().mid(6), (QStringList{"Racing", "Racing"}));

    QFile notALayout(directory.filePath("notes.json"));
    QVERIFY(notALayout.open(QIODevice::WriteOnly));
    // Valid JSON that is not a layout, so the refusal depends on the shape of the data and not
    // just on whether it parses.
    notALayout.write("[1, 2, 3]");
    notALayout.close();
    gallery.model->importFromFile(QUrl::fromLocalFile(notALayout.fileName()));
    gallery.model->importFromFile(QUrl::fromLocalFile(directory.filePath("missing.json")));
    QCOMPARE(gallery.storedIds().size(), 2);
    QCOMPARE(gallery.messages.mid(0, 3),
             (QStringList{"Layout JSON saved to racing.json", "Imported \"Racing\"",
                          "Invalid layout JSON"}));
    // Only the start is compared, because the rest is the reason for the failed open.
    QVERIFY(gallery.messages.at(3).startsWith("Could not open missing.json: "));
}

void TestLayoutGalleryModel::removeAsksAndKeepsPresets()
{
    Gallery gallery({custom("custom.1", "Racing"), custom("custom.2", "Arcade")});
    QCOMPARE(gallery.model->removeQuestion(0), QString());
    QCOMPARE(gallery.model->removeQuestion(6), "Delete “Racing”?");

    // Removing the preset first proves it does nothing: had row 0 gone, row 6 would be Arcade and
    // the next call would delete the wrong layout.
    gallery.model->remove(0);
    gallery.model->remove(6);
    QCOMPARE(gallery.names(), (presetNames() + QStringList{"Arcade"}));
    QCOMPARE(gallery.storedIds(), QStringList{"custom.2"});
}

void TestLayoutGalleryModel::newLayoutIsNotStored()
{
    Gallery gallery;
    const ControllerLayout layout =
        ControllerLayout::fromJson(parseJson(toStdString(gallery.model->newLayoutJson())));
    QCOMPARE(layout.id, "custom.1700000000000");
    QCOMPARE(layout.name, "New layout");
    QCOMPARE(layout.category, "Custom");
    QVERIFY(layout.elements.isEmpty());
    // Asking for a new layout hands out JSON only; the key stays unwritten.
    QVERIFY(!gallery.storedText().isValid());
}

void TestLayoutGalleryModel::damagedStoreIsShownAndNeverOverwritten_data()
{
    const QStringList refused{"Could not save: The stored custom layouts are not valid JSON"};
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("duplicate") << Step([](Gallery &g) { g.model->duplicate(0); }) << refused;
    QTest::newRow("import") << Step([](Gallery &g) {
        g.model->importText(LayoutStore::exportLayout(custom("custom.9", "Racing")));
    }) << refused;
    // Reloading saves nothing, so there is no refusal to report; the damage shows in storeError
    // instead.
    QTest::newRow("reload") << Step([](Gallery &g) { g.model->reload(); }) << QStringList();
}

void TestLayoutGalleryModel::damagedStoreIsShownAndNeverOverwritten()
{
    QFETCH(Step, step);
    QFETCH(QStringList, messages);
    Gallery gallery;
    // JSON cut off in the middle, written behind the model's back, so it takes a reload to notice
    // it.
    gallery.preferences.setValue(kCustomLayoutsKey, QStringLiteral("[{\"id\":"));
    gallery.model->reload();
    QCOMPARE(gallery.names(), presetNames());
    QVERIFY(gallery.model->storeError().startsWith("Your saved layouts could not be read: "));

    step(gallery);
    // The damaged text must survive character for character, since saving over it would lose
    // whatever could still be recovered.
    QCOMPARE(gallery.storedText().toString(), "[{\"id\":");
    QCOMPARE(gallery.names(), presetNames());
    QCOMPARE(gallery.messages, messages);
}

void TestLayoutGalleryModel::failedSaveKeepsTheCards_data()
{
    QTest::addColumn<Step>("step");
    // -1 tells the caller there is no new row. A failed QCOMPARE here returns from the lambda
    // only.
    QTest::newRow("duplicate") << Step([](Gallery &g) { QCOMPARE(g.model->duplicate(6), -1); });
    QTest::newRow("import") << Step([](Gallery &g) {
        g.model->importText(LayoutStore::exportLayout(custom("custom.9", "Arcade")));
    });
    QTest::newRow("delete") << Step([](Gallery &g) { g.model->remove(6); });
}

void TestLayoutGalleryModel::failedSaveKeepsTheCards()
{
    QFETCH(Step, step);
    Gallery gallery({custom("custom.1", "Racing")});
    // Switched on after construction, because the Gallery has to store Racing first.
    gallery.preferences.setFailWrites(true);

    step(gallery);
    QCOMPARE(gallery.messages.size(), 1);
    QVERIFY2(gallery.messages.first().startsWith("Could not save: "),
             qPrintable(gallery.messages.first()));
    // The cards still match the store, so a change is not shown when it could not be saved.
    QCOMPARE(gallery.names(), (presetNames() + QStringList{"Racing"}));
    QCOMPARE(gallery.storedIds(), QStringList{"custom.1"});
}

void TestLayoutGalleryModel::layoutStoredMeanwhileIsKept_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("duplicate") << Step([](Gallery &g) { g.model->duplicate(6); })
                               << QStringList{"Racing", "Elsewhere", "Racing copy"};
    QTest::newRow("import") << Step([](Gallery &g) {
        g.model->importText(LayoutStore::exportLayout(custom("custom.9", "Pasted")));
    }) << QStringList{"Racing", "Elsewhere", "Pasted"};
    QTest::newRow("delete") << Step([](Gallery &g) { g.model->remove(6); })
                            << QStringList{"Elsewhere"};
}

// A layout imported by another program while the gallery is shown survives the gallery's next
// change, and shows up with it.
void TestLayoutGalleryModel::layoutStoredMeanwhileIsKept()
{
    QFETCH(Step, step);
    QFETCH(QStringList, stored);
    Gallery gallery({custom("custom.1", "Racing")});
    // A second store over the same preferences plays the other program. Its clock reads one
    // millisecond before the gallery's first reading, so an id made from it cannot equal one the
    // gallery makes.
    LayoutStore(gallery.preferences, [] {
        return kNow - 1;
    }).importAndSave(LayoutStore::exportLayout(custom("custom.7", "Elsewhere")));
    // Six presets and Racing: the cards do not follow the store by themselves.
    QCOMPARE(gallery.names().size(), 7);

    step(gallery);
    QStringList storedNames;
    for (const ControllerLayout &layout : LayoutStore(gallery.preferences).loadCustom())
        storedNames << layout.name;
    // Elsewhere comes before the copy or the pasted layout, since the change is applied to what is
    // stored now and not to the list the cards held.
    QCOMPARE(storedNames, stored);
    QCOMPARE(gallery.names().mid(6), stored);
}

void TestLayoutGalleryModel::columnsFor_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // Even with no width there is one column, which also keeps the division in columnsFor from
    // dividing by zero.
    QTest::newRow("nothing") << 0.0 << 1;
    QTest::newRow("one card") << 280.0 << 1;
    QTest::newRow("just over one card") << 281.0 << 2;
    QTest::newRow("phone") << 380.0 << 2;
    // Two cards of 280 and the 12 between them make 572 exactly. At 580 two columns would be (580
    // - 12) / 2 = 284 wide, too much, so a third is needed.
    QTest::newRow("two cards and a spacing") << 572.0 << 2;
    QTest::newRow("a little more") << 580.0 << 3;
    QTest::newRow("desktop") << 1248.0 << 5;
}

// Never a card wider than 280.
void TestLayoutGalleryModel::columnsFor()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(LayoutGalleryModel::columnsFor(width), columns);
    // What is left for a card after the gaps, one fewer than the columns: at 1248 with five
    // columns, (1248 - 4 * 12) / 5 = 240.
    const double card = (width - (columns - 1) * kGalleryCardSpacing) / columns;
    QVERIFY(card <= kGalleryCardMaxWidth);
}

QTEST_GUILESS_MAIN(TestLayoutGalleryModel)
#include "tst_layout_gallery_model.moc"
