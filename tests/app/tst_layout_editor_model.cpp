/*
 * Drives a LayoutEditorModel through its public calls and checks the layout, history, selection,
 * panel rows and stored data that result. A test builds a Fixture first, hands its services to an
 * editor opened on a small layout or a preset, performs edits and then reads the state back. The
 * Fixture stands in for preferences, clipboard and clock, so results don't depend on the machine
 * or the time of day. Slots ending in _data supply table rows to the slot of the same name without
 * that suffix.
 */
#include "app/editor/layout_editor_model.h"
#include "controller/layout_store.h"
#include "models/preset_layouts.h"
#include "platform/memory_preferences_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;

namespace {

// The clock is frozen at this value, so generated ids can be written out in advance, such as
// custom.1700000000000 for a layout and el_1700000000000_0 for an element.
constexpr qint64 kNow = 1700000000000;

// One element of each position the tests need; zOrder only where given.
ControlElement element(const QString &id, double x, double y, double w, double h,
                       const char *config = "{}")
{
    // The config is given as raw JSON text, so a test can set one key, such as zOrder or locked,
    // and leave the others out.
    return ControlElement(id, ControlElementType::button, x, y, w, h, QString(),
                          Json::parse(config));
}

// The id custom.1 is relied on by tests that check whether opening, importing or saving keeps a
// layout's identity.
ControllerLayout customLayout(QList<ControlElement> elements = {})
{
    ControllerLayout layout;
    layout.id = QStringLiteral("custom.1");
    layout.name = QStringLiteral("Mine");
    layout.category = QStringLiteral("Custom");
    layout.elements = std::move(elements);
    return layout;
}

// Holds what the editor reaches through its services. It must outlive the editor and stay at its
// address, since the services keep a pointer to the store and to this object; the tests therefore
// declare the fixture before the editor.
struct Fixture {
    MemoryPreferencesStore store;
    QString clipboard;
    QStringList copied;

    LayoutEditorModel::Services services()
    {
        // The clipboard is read when the callback runs, so a test may change it after the editor
        // exists. Copied texts are appended rather than replaced, which lets a test see how many
        // copies were made.
        return {.preferences = &store,
                .clipboardText = [this] { return clipboard; },
                .copyText = [this](const QString &text) { copied << text; },
                .clock = [] { return kNow; }};
    }

    // Loads through a new LayoutStore over the same preferences, so the result is what was written
    // and in which order, not what the editor holds in memory.
    QStringList storedIds()
    {
        QStringList ids;
        for (const ControllerLayout &layout : LayoutStore(store).loadCustom())
            ids << layout.id;
        return ids;
    }
};

// Serialising the whole layout gives one string to compare, so a change in any field that is
// written to JSON shows up, not just in those a test names.
QString layoutText(const ControllerLayout &layout)
{
    return toQString(layout.toJson().dump());
}

// Returns a reference to an element in the editor's current layout, so look it up again after an
// edit instead of keeping it. An unknown id aborts the run through qFatal, which is why no return
// follows the loop.
const ControlElement &byId(const LayoutEditorModel &editor, const QString &id)
{
    for (const ControlElement &e : editor.layout().elements) {
        if (e.id() == id)
            return e;
    }
    qFatal("no element %s", qPrintable(id));
}

// "key:kind", the kind named as in the panel's enumeration with a lower-case first letter.
QStringList rowKeys(const ElementPropertiesModel &model)
{
    // Kinds become text through Qt's meta-object data, so a failed comparison prints names rather
    // than numbers. A row with key opacity and kind Slider becomes opacity:slider.
    const QMetaEnum kinds = QMetaEnum::fromType<PropertyRowKind::Value>();
    QStringList keys;
    for (const PropertyRow &row : model.rows()) {
        QString kind = QString::fromLatin1(kinds.valueToKey(row.kind));
        kind[0] = kind[0].toLower();
        keys << row.key + QLatin1Char(':') + kind;
    }
    return keys;
}

// The reference points at a row of the current panel. Edits can rebuild the rows, so call this
// again after a change rather than reusing an earlier result.
const PropertyRow &row(LayoutEditorModel &editor, const QString &key)
{
    for (const PropertyRow &r : editor.properties()->rows()) {
        if (r.key == key)
            return r;
    }
    qFatal("no row %s", qPrintable(key));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a table once per row. Fixture and
// editor are local to the slot, so no state passes from one row to the next.
class TestLayoutEditorModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingMakesAPrivateCopy_data()
    {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("custom keeps its id") << false << QStringLiteral("custom.1");
        QTest::newRow("preset gets a new custom id") << true << QStringLiteral("custom.%1").arg(kNow);
    }

    void openingMakesAPrivateCopy()
    {
        QFETCH(bool, preset);
        QFETCH(QString, expectedId);
        Fixture fixture;
        ControllerLayout given = preset ? PresetLayouts::gameController()
                                        : customLayout({element("a", 0.1, 0.1, 0.2, 0.2)});
        // Taken before the editor exists, so the later comparison covers both opening the layout
        // and editing it.
        const QString before = layoutText(given);
        LayoutEditorModel editor(given, fixture.services());
        QCOMPARE(editor.layoutId(), expectedId);
        // The opening state is itself a snapshot in the history, yet it is not an undoable step,
        // so a new editor offers neither undo nor redo.
        QVERIFY(!editor.canUndo());
        QVERIFY(!editor.canRedo());
        QVERIFY(!editor.hasUnsavedChanges());

        // A real edit is needed here: if the editor shared element data with the layout it was
        // given, moving the first element would alter that one too.
        editor.beginGesture(editor.layout().elements.first().id(), false);
        editor.updateGesture(0.1, 0.1);
        editor.endGesture();
        QCOMPARE(layoutText(given), before);
        QVERIFY(editor.hasUnsavedChanges());
    }

    // The existing zOrder of 7 does not influence the new values. With one element present the
    // addition gets zOrder 1, with two present it gets 2.
    void addedElementsTakeKindDefaultsOnTop()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout({element("a", 0, 0, 0.1, 0.1, R"({"zOrder":7})")}),
                                 fixture.services());
        editor.addElement(QStringLiteral("touchpad"));
        editor.addElement(QStringLiteral("touchpad"));
        // An unknown kind is ignored: it adds no element and takes no snapshot, so the counts
        // below stay at three.
        editor.addElement(QStringLiteral("nonsense"));
        const auto &elements = editor.layout().elements;
        QCOMPARE(elements.size(), 3);
        // Two additions in the same millisecond still get different ids.
        QCOMPARE(elements.at(1).id(), QStringLiteral("el_%1_0").arg(kNow));
        QCOMPARE(elements.at(2).id(), QStringLiteral("el_%1_1").arg(kNow));
        // Comparing text rather than values also pins the order of the JSON keys and the way
        // numbers are written, such as 1.0 for sensitivity.
        QCOMPARE(toQString(elements.at(1).toJson().dump()),
                 QStringLiteral(R"({"id":"el_%1_0","type":"touchpad","x":0.3,"y":0.2,"w":0.4,)"
                                R"("h":0.5,"label":"Touchpad","config":{"target":"mouse",)"
                                R"("sensitivity":1.0,"zOrder":1}})")
                     .arg(kNow));
        QCOMPARE(elements.at(2).zOrder(), 2);
        QCOMPARE(editor.selectedId(), elements.at(2).id());
        // The opening snapshot plus one for each of the two touchpads.
        QCOMPARE(editor.history().past().size(), 3);
    }

    // Each undoable step: one snapshot; undo gives back the layout before it, redo the one
    // after, and a new step empties the redo list.
    void everyEditUndoesAndRedoes_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char *edit : {"add", "duplicate", "delete", "bringForward", "sendBackward",
                                 "category", "import", "nudge", "drag", "resize"})
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }

    void everyEditUndoesAndRedoes()
    {
        QFETCH(QString, edit);
        Fixture fixture;
        // Set for all rows, though just the import row reads it. The pasted layout differs from
        // the starting one, so that import makes a visible change.
        fixture.clipboard = QStringLiteral(
            R"({"id":"x","name":"Pasted","elements":[{"id":"p","type":"dpad","x":0,"y":0,"w":0.3,"h":0.3}]})");
        LayoutEditorModel editor(customLayout({element("a", 0.2, 0.2, 0.2, 0.2),
                                               element("b", 0.5, 0.5, 0.2, 0.2)}),
                                 fixture.services());
        // Most of the edits act on the selection and would have no target without it. Selecting
        // takes no snapshot, as the count of two further down shows.
        editor.select(QStringLiteral("a"));
        const QString before = layoutText(editor.layout());
        if (edit == u"add")
            editor.addElement(QStringLiteral("dpad"));
        else if (edit == u"duplicate")
            editor.duplicateSelected();
        else if (edit == u"delete")
            editor.deleteSelected();
        else if (edit == u"bringForward")
            editor.bringForward();
        else if (edit == u"sendBackward")
            editor.sendBackward();
        else if (edit == u"category")
            editor.setProperty(QStringLiteral("category"), QStringLiteral("Driving"));
        else if (edit == u"import")
            editor.importFromClipboard();
        else if (edit == u"nudge")
            editor.nudge(1, 0, false);
        else {
            // Drag and resize share one path and differ in the flag alone: false moves element a
            // from 0.2 to 0.3, true makes it larger by 0.1.
            editor.beginGesture(QStringLiteral("a"), edit == u"resize");
            editor.updateGesture(0.1, 0.1);
            editor.endGesture();
        }
        const QString after = layoutText(editor.layout());
        // Guards the rest of the test: if the edit had done nothing, the undo and redo comparisons
        // would pass without proving anything.
        QVERIFY(after != before);
        // One snapshot from opening and one from the edit, including the gesture with its three
        // calls.
        QCOMPARE(editor.history().past().size(), 2);

        editor.undo();
        QCOMPARE(layoutText(editor.layout()), before);
        QVERIFY(editor.canRedo());
        editor.redo();
        QCOMPARE(layoutText(editor.layout()), after);
        // Undo first so that the redo list has an entry; the category change then has something to
        // discard.
        editor.undo();
        editor.setCategory(QStringLiteral("Keyboard"));
        QVERIFY(!editor.canRedo());
    }

    void historyKeepsFiftySnapshots()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout(), fixture.services());
        QSignalSpy history(&editor, &LayoutEditorModel::historyChanged);
        // Opening and 60 additions make 61 snapshots. With a limit of 50 the first 11 drop out:
        // the opening one and those after additions 1 to 10.
        for (int i = 0; i < 60; ++i)
            editor.addElement(QStringLiteral("button"));
        QCOMPARE(editor.history().past().size(), kEditorHistoryLimit);
        int undos = 0;
        while (editor.canUndo()) {
            editor.undo();
            ++undos;
        }
        // One less than the limit, because the last remaining snapshot is the current state and
        // has nothing before it to return to.
        QCOMPARE(undos, 49);
        // The oldest kept snapshot is the one after the 11th addition.
        QCOMPARE(editor.layout().elements.size(), 11);
        // Undo moves snapshots from one list to the other, so their sum stays at the limit and no
        // redo step is lost.
        QCOMPARE(editor.history().past().size() + editor.history().undone().size(), kEditorHistoryLimit);
        // A lower bound, since the test requires a notification for each addition and undo but
        // accepts extra ones.
        QVERIFY(history.count() >= 60 + 49);
    }

    // A drag is one snapshot however many moves it has; its moves add up from where it began,
    // so slow fingers still cross grid lines.
    void dragIsOneSnapshot()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout({element("a", 0.2, 0.2, 0.2, 0.2)}),
                                 fixture.services());
        editor.beginGesture(QStringLiteral("a"), false);
        QCOMPARE(editor.selectedId(), QStringLiteral("a"));
        // The argument is the total distance from the start of the drag, not the distance since
        // the last call. It ends at 0.03, so x reaches 0.23, which snaps to 0.24. Were the
        // arguments added together, they would come to 0.165.
        for (int step = 1; step <= 10; ++step)
            editor.updateGesture(0.003 * step, 0);
        // Still just the opening snapshot: the step is recorded when the gesture ends, not when it
        // begins or moves.
        QCOMPARE(editor.history().past().size(), 1);
        editor.endGesture();
        QCOMPARE(editor.history().past().size(), 2);
        QCOMPARE(byId(editor, "a").x(), 0.24);
    }

    void lockedElementStaysButDragStillSnapshots()
    {
        Fixture fixture;
        LayoutEditorModel editor(
            customLayout({element("a", 0.2, 0.2, 0.2, 0.2, R"({"locked":true})"),
                          element("b", 0.5, 0.5, 0.2, 0.2)}),
            fixture.services());
        // Adding and undoing leaves one redo entry and an opening snapshot. That makes it visible
        // below that the drag on a locked element clears the redo list.
        editor.addElement(QStringLiteral("button"));
        editor.undo();
        QVERIFY(editor.canRedo());

        editor.beginGesture(QStringLiteral("a"), false);
        // Starting a drag on a locked element does not select it, whereas the explicit select call
        // further down does.
        QVERIFY(!editor.hasSelection());
        editor.updateGesture(0.2, 0.2);
        editor.endGesture();
        QCOMPARE(byId(editor, "a").x(), 0.2);
        // The count rises from one to two although nothing moved, so ending a gesture records a
        // step without checking for a difference.
        QCOMPARE(editor.history().past().size(), 2);
        QVERIFY(!editor.canRedo());

        editor.select(QStringLiteral("a"));
        QCOMPARE(editor.selectedId(), QStringLiteral("a"));
        // Selecting a locked element is allowed, but the lock still blocks moves from the
        // keyboard-style nudge.
        editor.nudge(1, 1, false);
        QCOMPARE(byId(editor, "a").x(), 0.2);
        QCOMPARE(editor.lockedIds(), QStringList{QStringLiteral("a")});
    }

    void moveAndResizeBounds_data()
    {
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("expected");
        // The left edge of 0.31 is deliberately off the grid. The expected values fit grid steps
        // of 0.02, with halves rounded up: 0.314 becomes 0.32, and a width of 0.69 becomes 0.70.
        const QRectF box(0.31, 0.2, 0.2, 0.2);
        QTest::newRow("move snaps") << box << false << true << QPointF(0.004, 0)
                                    << QRectF(0.32, 0.2, 0.2, 0.2);
        QTest::newRow("move without snap") << box << false << false << QPointF(0.004, 0)
                                           << QRectF(0.314, 0.2, 0.2, 0.2);
        // Both coordinates are held at 0; the size is left alone when a move hits a bound.
        QTest::newRow("move stops at the left and top") << box << false << false
                                                        << QPointF(-0.9, -0.9)
                                                        << QRectF(0, 0, 0.2, 0.2);
        // The largest allowed position is 1 minus the size, here 1 - 0.2 = 0.8 on both axes.
        QTest::newRow("move stops at the right and bottom") << box << false << false
                                                            << QPointF(0.9, 0.9)
                                                            << QRectF(0.8, 0.8, 0.2, 0.2);
        // The largest x would be 1 - 1.2 = -0.2, below the smallest of 0, so there is no valid
        // range and x is left as it was. The axes are handled separately, so y still moves from
        // 0.1 to 0.2.
        QTest::newRow("element wider than the canvas stays")
            << QRectF(0.1, 0.1, 1.2, 0.2) << false << false << QPointF(0.1, 0.1)
            << QRectF(0.1, 0.2, 1.2, 0.2);
        // Width and height stop at 0.06 instead of shrinking to zero or turning negative, and the
        // top left corner stays fixed.
        QTest::newRow("resize keeps the minimum") << box << true << false << QPointF(-0.5, -0.5)
                                                  << QRectF(0.31, 0.2, 0.06, 0.06);
        // The room left is 1 - 0.31 = 0.69 across and 1 - 0.2 = 0.8 down.
        QTest::newRow("resize stops at the canvas edge") << box << true << false
                                                         << QPointF(0.9, 0.9)
                                                         << QRectF(0.31, 0.2, 0.69, 0.8);
        // Clamping comes first: the snapped edge may lie half a step past the bound.
        QTest::newRow("resize snaps after clamping") << box << true << true << QPointF(0.9, 0)
                                                     << QRectF(0.31, 0.2, 0.7, 0.2);
        // Just 0.04 is left to the right of x = 0.96, less than the minimum width of 0.06. No
        // width satisfies both bounds, so it keeps its 0.04 while the height grows to 0.3.
        QTest::newRow("corner past the last resizable place stays")
            << QRectF(0.96, 0.2, 0.04, 0.2) << true << false << QPointF(0.1, 0.1)
            << QRectF(0.96, 0.2, 0.04, 0.3);
    }

    void moveAndResizeBounds()
    {
        QFETCH(QRectF, start);
        QFETCH(bool, resize);
        QFETCH(bool, snap);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, expected);
        Fixture fixture;
        LayoutEditorModel editor(
            customLayout({element("a", start.x(), start.y(), start.width(), start.height())}),
            fixture.services());
        // Snapping is on in a new editor, so a single toggle turns it off.
        if (!snap)
            editor.toggleSnap();
        editor.beginGesture(QStringLiteral("a"), resize);
        editor.updateGesture(delta.x(), delta.y());
        editor.endGesture();
        const ControlElement &a = byId(editor, "a");
        // QRectF equality allows for floating-point rounding, so sums such as 0.31 + 0.004 need
        // not match the expected decimal exactly.
        QCOMPARE(QRectF(a.x(), a.y(), a.w(), a.h()), expected);
    }

    void stackingOrder_data()
    {
        QTest::addColumn<QList<int>>("zOrders");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("expected");
        // Forward gives one more than the highest zOrder, counted from at least 0, and backward
        // one less than the lowest. Two presses from 0, 0 thus give 1 and then 2, as the element's
        // own value counts. From -3, -2 the result is 1, not -1.
        QTest::newRow("forward from all zero") << QList<int>{0, 0} << QStringList{"f"} << 1;
        QTest::newRow("forward counts its own value") << QList<int>{0, 0}
                                                      << QStringList{"f", "f"} << 2;
        QTest::newRow("backward from all zero") << QList<int>{0, 0} << QStringList{"b"} << -1;
        QTest::newRow("forward starts from zero") << QList<int>{-3, -2} << QStringList{"f"} << 1;
    }

    void stackingOrder()
    {
        QFETCH(QList<int>, zOrders);
        QFETCH(QStringList, presses);
        QFETCH(int, expected);
        Fixture fixture;
        QList<ControlElement> elements;
        for (int i = 0; i < zOrders.size(); ++i) {
            elements << element(QString::number(i), 0, 0, 0.1, 0.1);
            elements.last().setZOrder(zOrders.at(i));
        }
        LayoutEditorModel editor(customLayout(elements), fixture.services());
        editor.select(QStringLiteral("0"));
        for (const QString &press : presses)
            press == u"f" ? editor.bringForward() : editor.sendBackward();
        QCOMPARE(byId(editor, "0").zOrder(), expected);
        // A press changes the selected element alone; the others are not renumbered.
        QCOMPARE(byId(editor, "1").zOrder(), zOrders.at(1));
        // The canvas rows follow: bottom to top.
        const QString top = editor.elements()->element(1).id();
        // With two elements, row 1 is the top one. After a backward press element 0 has -1 against
        // 0, so element 1 must be there.
        QCOMPARE(top, expected > zOrders.at(1) ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void undoForgetsSelectionOfRemovedElement()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout(), fixture.services());
        editor.addElement(QStringLiteral("joystick"));
        QVERIFY(editor.hasSelection());
        // Created after the addition, which selects the new element, so the count covers the undo
        // alone.
        QSignalSpy selection(&editor, &LayoutEditorModel::selectionChanged);
        editor.undo();
        QVERIFY(!editor.hasSelection());
        QCOMPARE(selection.count(), 1);
        // Without a selection the panel shrinks to the layout's category row.
        QCOMPARE(editor.properties()->rows().size(), 1);
    }

    // Panel changes take no snapshot: an undo discards them with the last step.
    void panelChangesGoWithTheLastStep()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout({element("a", 0.2, 0.2, 0.2, 0.2)}),
                                 fixture.services());
        // Nothing is selected yet, so this nudge must do nothing and take no snapshot. The count
        // of two below is the opening snapshot plus the nudge to the right.
        editor.nudge(0, 0, false);
        editor.select(QStringLiteral("a"));
        editor.nudge(1, 0, false);
        editor.setProperty(QStringLiteral("color"), QStringLiteral("#38BDF8"));
        editor.setProperty(QStringLiteral("label"), QStringLiteral("Jump"));
        QCOMPARE(editor.history().past().size(), 2);
        QCOMPARE(byId(editor, "a").elementColor(), QStringLiteral("#38BDF8"));
        // Returns to the opening snapshot, which removes the nudge and, with it, the colour and
        // label set afterwards.
        editor.undo();
        QCOMPARE(byId(editor, "a").elementColor(), std::nullopt);
        QCOMPARE(byId(editor, "a").label(), QString());
        // Redo restores the snapshot taken by the nudge, before the colour was set, so the colour
        // does not come back.
        editor.redo();
        QCOMPARE(byId(editor, "a").elementColor(), std::nullopt);
    }

    void importFromClipboard()
    {
        Fixture fixture;
        LayoutEditorModel editor(customLayout({element("a", 0.2, 0.2, 0.2, 0.2)}),
                                 fixture.services());
        editor.select(QStringLiteral("a"));
        QSignalSpy messages(&editor, &LayoutEditorModel::message);
        // This parses as JSON but is not a layout, so it must be refused with a message and leave
        // history and selection untouched.
        fixture.clipboard = QStringLiteral("{}");
        editor.importFromClipboard();
        QCOMPARE(messages.takeFirst().at(0).toString(),
                 QStringLiteral("Clipboard does not contain valid layout JSON"));
        QCOMPARE(editor.history().past().size(), 1);
        QVERIFY(editor.hasSelection());

        fixture.clipboard = QStringLiteral(
            R"({"id":"other","name":"Pasted","category":"Keyboard","elements":[]})");
        editor.importFromClipboard();
        // The pasted id is dropped and the open layout's id kept, so a later save replaces the
        // layout being edited instead of adding one called other. Name, category and elements come
        // from the clipboard.
        QCOMPARE(editor.layoutId(), QStringLiteral("custom.1"));
        QCOMPARE(editor.name(), QStringLiteral("Pasted"));
        QCOMPARE(editor.layout().category, QStringLiteral("Keyboard"));
        QVERIFY(editor.layout().elements.isEmpty());
        QVERIFY(!editor.hasSelection());

        editor.exportJson();
        QCOMPARE(fixture.copied, QStringList{LayoutStore::exportLayout(editor.layout())});
        // The last message is taken because the successful import before it may have reported
        // something too.
        QCOMPARE(messages.takeLast().at(0).toString(),
                 QStringLiteral("Layout JSON copied to clipboard"));
    }

    void savingReplacesOrAppends_data()
    {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QStringList>("expectedIds");
        QTest::newRow("a stored layout moves to the end")
            << false << QStringList{"custom.2", "custom.1"};
        QTest::newRow("a preset is added as a new layout")
            << true << QStringList{"custom.1", "custom.2", QStringLiteral("custom.%1").arg(kNow)};
    }

    void savingReplacesOrAppends()
    {
        QFETCH(bool, preset);
        QFETCH(QStringList, expectedIds);
        Fixture fixture;
        ControllerLayout other = customLayout();
        other.id = QStringLiteral("custom.2");
        // Two layouts are stored so that order can be seen: saving custom.1 removes its old entry
        // and appends the new one, giving custom.2, custom.1.
        LayoutStore(fixture.store).saveCustom({customLayout(), other});
        LayoutEditorModel editor(preset ? PresetLayouts::mediaRemote() : customLayout(),
                                 fixture.services());
        editor.setName(QStringLiteral("Renamed"));
        QVERIFY(editor.hasUnsavedChanges());
        QSignalSpy saved(&editor, &LayoutEditorModel::saved);
        QVERIFY(editor.save());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(fixture.storedIds(), expectedIds);
        QCOMPARE(LayoutStore(fixture.store).loadCustom().last().name, QStringLiteral("Renamed"));
        // A successful save makes the current state the new baseline for unsaved changes; the
        // failed save in the next test must not.
        QVERIFY(!editor.hasUnsavedChanges());
    }

    void failedSaveKeepsTheCopyAndSaysWhy()
    {
        Fixture fixture;
        // Valid JSON, but an object where a list of layouts is expected, so the save fails while
        // reading the existing list, before it writes.
        fixture.store.setString(kCustomLayoutsKey, QStringLiteral("{\"id\":3}"));
        LayoutEditorModel editor(customLayout(), fixture.services());
        editor.addElement(QStringLiteral("button"));
        QSignalSpy messages(&editor, &LayoutEditorModel::message);
        QSignalSpy saved(&editor, &LayoutEditorModel::saved);
        QVERIFY(!editor.save());
        QCOMPARE(saved.count(), 0);
        QVERIFY(messages.takeFirst().at(0).toString().startsWith(
            QStringLiteral("Could not save the layout: ")));
        // The damaged list is not overwritten, and the work is still there.
        QCOMPARE(fixture.store.getString(kCustomLayoutsKey).value_or(QString()), QStringLiteral("{\"id\":3}"));
        QCOMPARE(editor.layout().elements.size(), 1);
        QVERIFY(editor.hasUnsavedChanges());

        // With the damaged entry gone, reading succeeds and the failure comes from the write
        // instead. The first message was already taken out of the spy, so a count of one means
        // this attempt reported its own.
        fixture.store.remove(kCustomLayoutsKey);
        fixture.store.setFailWrites(true);
        QVERIFY(!editor.save());
        QCOMPARE(messages.count(), 1);
    }

    void panelRowsPerKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("kindRows");
        QTest::newRow("button") << "button"
                                << QStringList{"target:choice", "code:choice", "analog:switch"};
        QTest::newRow("dpad") << "dpad"
                              << QStringList{"target:choice", "up:choice", "down:choice",
                                             "left:choice", "right:choice"};
        QTest::newRow("joystick") << "joystick"
                                  << QStringList{"target:choice", "axisCodeX:choice",
                                                 "axisCodeY:choice"};
        // No target row is offered, although a new touchpad's config holds a target.
        QTest::newRow("touchpad") << "touchpad" << QStringList{"sensitivity:slider"};
        QTest::newRow("keyboardRow") << "keyboardRow" << QStringList{"keys:text"};
        QTest::newRow("steeringWheel") << "steeringWheel"
                                       << QStringList{"wheelMode:choice", "wheelAxisCode:choice"};
    }

    void panelRowsPerKind()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, kindRows);
        Fixture fixture;
        LayoutEditorModel editor(customLayout(), fixture.services());
        // Before an element is added, the category row is all there is. Adding one also selects
        // it, which brings up the other rows.
        QCOMPARE(rowKeys(*editor.properties()), QStringList{"category:choice"});
        editor.addElement(type);
        const QStringList common{"category:choice", "element:section", "label:text",
                                 "showLabel:switch", "locked:switch", "opacity:slider",
                                 "color:swatches", "stacking:stacking"};
        // The order counts as well: shared rows come first, followed by those of the kind.
        QCOMPARE(rowKeys(*editor.properties()), common + kindRows);
    }

    // What a row shows and what a change writes.
    void panelValues()
    {
        Fixture fixture;
        // The configs are sparse or unusual on purpose: short key names, missing directions and
        // keys, unrounded numbers and a differently cased mode.
        LayoutEditorModel editor(
            customLayout({element("b", 0, 0, 0.2, 0.2,
                                  R"({"target":"keyboard","code":"A","opacity":0.855})"),
                          ControlElement("d", ControlElementType::dpad, 0, 0, 0.2, 0.2, {},
                                         Json::parse(R"({"dpadCodes":{"up":"DPAD_UP"}})")),
                          ControlElement("k", ControlElementType::keyboardRow, 0, 0, 0.2, 0.2),
                          ControlElement("t", ControlElementType::touchpad, 0, 0, 0.2, 0.2, {},
                                         Json::parse(R"({"sensitivity":1.26})")),
                          ControlElement("w", ControlElementType::steeringWheel, 0, 0, 0.2, 0.2,
                                         {}, Json::parse(R"({"wheelMode":"Tilt"})"))}),
            fixture.services());
        editor.setCategory(QStringLiteral("Steering Wheel"));
        QCOMPARE(row(editor, "category").current, 0);
        QCOMPARE(editor.layout().category, QStringLiteral("Steering Wheel"));

        editor.select(QStringLiteral("b"));
        const PropertyRow &code = row(editor, "code");
        // The stored short form A is matched to the option KEY_A for display alone; the next check
        // shows the config is not rewritten.
        QCOMPARE(code.options.at(code.current), QStringLiteral("KEY_A"));
        QCOMPARE(byId(editor, "b").code(), QStringLiteral("A"));
        // The caption rounds to whole percent, 0.855 becoming 86%.
        QCOMPARE(row(editor, "opacity").caption, QStringLiteral("Opacity: 86%"));
        // Changing the target swaps the list of codes on offer but leaves the stored code as it
        // was, even though A is not among the mouse options.
        editor.setProperty(QStringLiteral("target"), QStringLiteral("mouse"));
        QCOMPARE(byId(editor, "b").code(), QStringLiteral("A"));
        QCOMPARE(row(editor, "code").options,
                 (QStringList{"MOUSE_LEFT", "MOUSE_RIGHT", "MOUSE_MIDDLE"}));
        // Values below the lower bound are raised to 0.1, so an element cannot be made fully
        // invisible from the panel.
        editor.setProperty(QStringLiteral("opacity"), 0.05);
        QCOMPARE(byId(editor, "b").elementOpacity(), 0.1);
        editor.setProperty(QStringLiteral("color"), QStringLiteral("#FB7185"));
        QCOMPARE(row(editor, "color").current, 4);
        // An empty colour removes the key from the config instead of storing an empty string, and
        // the panel goes back to its first swatch.
        editor.setProperty(QStringLiteral("color"), QString());
        QVERIFY(!byId(editor, "b").config().contains("color"));
        QCOMPARE(row(editor, "color").current, 0);

        editor.select(QStringLiteral("d"));
        const PropertyRow &left = row(editor, "left");
        // A direction with no stored code shows its default, here A for left, and showing it does
        // not write it.
        QCOMPARE(left.options.at(left.current), QStringLiteral("A"));
        QVERIFY(!byId(editor, "d").dpadCodes().contains(QStringLiteral("left")));
        // Writes the one direction that changed. The stored up code stays, and the defaults shown
        // for down and right are not filled in.
        editor.setProperty(QStringLiteral("left"), QStringLiteral("X"));
        QCOMPARE(toQString(byId(editor, "d").config().at("dpadCodes").dump()),
                 QStringLiteral(R"({"up":"DPAD_UP","left":"X"})"));

        editor.select(QStringLiteral("k"));
        // This element has no keys in its config, so the text shown is a default.
        QCOMPARE(row(editor, "keys").value.toString(), QStringLiteral("KEY_W"));
        // The text is split at commas, trimmed, and rid of empty parts, so the doubled comma does
        // not produce an empty key.
        editor.setProperty(QStringLiteral("keys"), QStringLiteral(" KEY_Q , KEY_E,, KEY_R "));
        QCOMPARE(byId(editor, "k").keys(), (QStringList{"KEY_Q", "KEY_E", "KEY_R"}));
        // Clearing the text stores an empty list, which is different from having no keys set: the
        // default does not return.
        editor.setProperty(QStringLiteral("keys"), QString());
        QCOMPARE(byId(editor, "k").keys(), QStringList());

        editor.select(QStringLiteral("t"));
        // Rounded to one decimal in the caption alone; the stored 1.26 keeps its precision.
        QCOMPARE(row(editor, "sensitivity").caption, QStringLiteral("Sensitivity: 1.3"));
        QCOMPARE(byId(editor, "t").sensitivity(), 1.26);
        // Values above the upper bound are lowered to 3.0.
        editor.setProperty(QStringLiteral("sensitivity"), 7.0);
        QCOMPARE(byId(editor, "t").sensitivity(), 3.0);

        // Only "tilt" steers by tilt; any other stored text plays, and shows, as drag.
        editor.select(QStringLiteral("w"));
        const PropertyRow &mode = row(editor, "wheelMode");
        QCOMPARE(mode.options.at(mode.current), QStringLiteral("drag"));
        // The opening snapshot and the category change. None of the element changes made through
        // the panel in between added one.
        QCOMPARE(editor.history().past().size(), 2);
    }
};

// Supplies main with an application object and runs the class. The moc include after it is needed
// because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestLayoutEditorModel)
#include "tst_layout_editor_model.moc"
