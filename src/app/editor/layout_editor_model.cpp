/*
 * Holds the layout being edited and carries out the editor's actions on it: selecting, dragging,
 * nudging, adding, removing, undoing, saving, importing and exporting. The layout is the single
 * source; the element and property models are views brought up to date from it. Most discrete
 * edits run through mutate, which changes the layout, records a snapshot and refreshes the views.
 * A drag instead goes from beginGesture through updateGesture to endGesture and records one
 * snapshot at its end. Snapshots are JSON texts of the whole layout, used both for the history and
 * to detect unsaved changes.
 */
#include "app/editor/layout_editor_model.h"

#include "controller/controls/control_behaviours.h"
#include "controller/layout_store.h"
#include "models/grid_snap.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>

namespace qvo {

namespace {

// The lowest and highest values `value` may take, or unchanged when the range is empty (an
// element larger than the canvas, or a corner already past the last place a resize allows).
double clampIfRoom(double value, double low, double high, double unchanged)
{
    // std::clamp is undefined when low exceeds high, hence the test. An element 1.25 wide has 1 -
    // 1.25 = -0.25 as its highest x, below 0, so it keeps its x.
    return low <= high ? std::clamp(value, low, high) : unchanged;
}

} // namespace

LayoutEditorModel::LayoutEditorModel(const ControllerLayout &layout, Services services,
                                     QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // A preset is edited under a new id, for example "custom.1000" when now() is 1000, while a
    // custom layout keeps its id so that save replaces its stored entry. The services must already
    // be in m_services, as now() may use their clock.
    const QString id = layout.isPreset ? QStringLiteral("custom.") + QString::number(now())
                                       : layout.id;
    m_layout = layout.copyWith(id);
    // The first snapshot is the state the earliest undo returns to. It must be taken before the
    // next line, which reads the last entry of the history and would have none to read.
    pushUndo();
    m_savedSnapshot = m_history.past().constLast();
    refresh();
}

qint64 LayoutEditorModel::now() const
{
    return m_services.clock ? m_services.clock() : QDateTime::currentMSecsSinceEpoch();
}

QString LayoutEditorModel::snapshot() const
{
    return toQString(m_layout.toJson().dump());
}

// An equal name ends here, so a field that writes the name back on nameChanged cannot start a
// loop.
void LayoutEditorModel::setName(const QString &name)
{
    if (name == m_layout.name)
        return;
    m_layout.name = name;
    Q_EMIT nameChanged();
}

// Lists names in the order of the behaviour table; addElement turns such a name back into a type.
QStringList LayoutEditorModel::elementTypes() const
{
    QStringList types;
    for (const ControlBehaviour &behaviour : controlBehaviours())
        types.append(toName(behaviour.type));
    return types;
}

void LayoutEditorModel::updateLockedIds()
{
    QStringList ids;
    for (const ControlElement &element : m_layout.elements) {
        if (element.locked())
            ids.append(element.id());
    }
    // Every element's box reads the list: tell them only when it changed.
    if (ids == m_lockedIds)
        return;
    m_lockedIds = ids;
    Q_EMIT lockedIdsChanged();
}

// Gives the index of the first element with this id, or -1. An index holds only until the list
// changes, which is why the selection is kept as an id.
qsizetype LayoutEditorModel::positionOf(const QString &id) const
{
    const auto it = std::find_if(m_layout.elements.begin(), m_layout.elements.end(),
                                 [&id](const ControlElement &e) { return e.id() == id; });
    return it == m_layout.elements.end() ? -1 : it - m_layout.elements.begin();
}

const ControlElement *LayoutEditorModel::selected() const
{
    const qsizetype position = m_selectedId ? positionOf(*m_selectedId) : -1;
    return position < 0 ? nullptr : &m_layout.elements.at(position);
}

// Indexing the non-const list detaches it from any copy that shares its data, so writes through
// this pointer reach only m_layout. The pointer must not be kept across a change to the list.
ControlElement *LayoutEditorModel::selected()
{
    const qsizetype position = m_selectedId ? positionOf(*m_selectedId) : -1;
    return position < 0 ? nullptr : &m_layout.elements[position];
}

double LayoutEditorModel::snap(double value) const
{
    return m_snapEnabled ? snapToGrid(value) : value;
}

void LayoutEditorModel::refresh()
{
    showElements();
    m_properties.show(m_layout, selected());
    updateLockedIds();
}

void LayoutEditorModel::showElements()
{
    // Most steps (a move, a nudge, their undo and redo) keep every element in its place in the
    // stacking order: then only the rows that differ change, and the canvas keeps its controls
    // instead of making sixty afresh.
    const ControllerLayout &shown = m_elements.layout();
    // Id, type and z-order must agree at each position. std::equal gets both ends of both lists,
    // so a different number of elements also counts as a difference and leads to a full reset.
    const auto sameSlot = [](const ControlElement &a, const ControlElement &b) {
        return a.id() == b.id() && a.type() == b.type() && a.zOrder() == b.zOrder();
    };
    if (shown.category != m_layout.category ||
        !std::equal(shown.elements.begin(), shown.elements.end(), m_layout.elements.begin(),
                    m_layout.elements.end(), sameSlot)) {
        m_elements.setLayout(m_layout);
        return;
    }
    for (qsizetype i = 0; i < m_layout.elements.size(); ++i) {
        const ControlElement &before = shown.elements.at(i);
        const ControlElement &after = m_layout.elements.at(i);
        // A change of look is kept apart from a change of box, and updateElement is told when only
        // the box moved.
        const bool sameLook = before.label() == after.label() && before.config() == after.config();
        const bool sameBox = before.x() == after.x() && before.y() == after.y() &&
                             before.w() == after.w() && before.h() == after.h();
        if (!sameLook || !sameBox)
            m_elements.updateElement(i, after, sameLook);
    }
}

// Selecting takes no snapshot, as the selection is not part of the layout. The property rows are
// replaced before the signal, so listeners find them up to date.
void LayoutEditorModel::setSelected(std::optional<QString> id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = std::move(id);
    m_properties.show(m_layout, selected());
    Q_EMIT selectionChanged();
}

void LayoutEditorModel::pushUndo()
{
    m_history.take(snapshot());
    Q_EMIT historyChanged();
}

// The gesture holds a list position that `change` may make stale, so it is dropped first. The
// snapshot has to follow the change, since the history records the state after each step.
void LayoutEditorModel::mutate(const std::function<void()> &change)
{
    // A keyboard step in the middle of a drag ends the drag's claim on its element.
    m_gesture.reset();
    change();
    pushUndo();
    refresh();
}

// Replaces the layout without recording a snapshot, so stepping through the history adds nothing
// to it. The gesture's position belongs to the old list and is dropped; the selection survives if
// its element still exists in the restored layout.
void LayoutEditorModel::restore(const QString &text)
{
    m_gesture.reset();
    // Snapshots are written by this model from layouts that decode, so this cannot fail.
    m_layout = ControllerLayout::fromJson(Json::parse(text.toStdString()));
    Q_EMIT nameChanged();
    if (m_selectedId && positionOf(*m_selectedId) < 0) {
        m_selectedId.reset();
        Q_EMIT selectionChanged();
    }
    refresh();
}

void LayoutEditorModel::undo()
{
    const std::optional<QString> previous = m_history.undo();
    if (!previous)
        return;
    restore(*previous);
    Q_EMIT historyChanged();
}

void LayoutEditorModel::redo()
{
    const std::optional<QString> next = m_history.redo();
    if (!next)
        return;
    restore(*next);
    Q_EMIT historyChanged();
}

void LayoutEditorModel::addElement(const QString &type)
{
    ControlElementType elementType;
    // An unknown type name is reported by an exception and ignored, leaving layout and history as
    // they were.
    try {
        elementType = elementTypeFromName(type);
    } catch (const FormatError &) {
        return;
    }
    const ControlBehaviour &kind = controlBehaviour(elementType);
    // The counter keeps ids apart when two elements are made in the same millisecond: el_1000_4 is
    // followed by el_1000_5.
    const QString id =
        QStringLiteral("el_%1_%2").arg(now()).arg(m_elementCounter++);
    ControlElement element(id, elementType, kind.defaultRect.x(), kind.defaultRect.y(),
                           kind.defaultRect.width(), kind.defaultRect.height(), kind.defaultLabel,
                           kind.defaultConfig);
    mutate([&] {
        // Read before the append, so the first element gets z-order 0 and the fourth gets 3.
        element.setZOrder(int(m_layout.elements.size()));
        m_layout.elements.append(element);
        m_selectedId = id;
    });
    // Sent after mutate, when the layout and both models already contain the new element.
    Q_EMIT selectionChanged();
}

void LayoutEditorModel::duplicateSelected()
{
    const ControlElement *source = selected();
    if (!source)
        return;
    const QString id = QStringLiteral("el_%1_%2").arg(now()).arg(m_elementCounter++);
    // The copy is complete before the append, which may move the list's storage and leave `source`
    // dangling. It lies one grid step right and down, limited to the canvas: at x 0.75 with width
    // 0.25 there is no room, so x stays 0.75.
    ControlElement copy(id, source->type(),
                        clampIfRoom(source->x() + kSnapGrid, 0, 1 - source->w(), source->x()),
                        clampIfRoom(source->y() + kSnapGrid, 0, 1 - source->h(), source->y()),
                        source->w(), source->h(), source->label(), source->config());
    mutate([&] {
        copy.setZOrder(int(m_layout.elements.size()));
        m_layout.elements.append(copy);
        m_selectedId = id;
    });
    Q_EMIT selectionChanged();
}

void LayoutEditorModel::deleteSelected()
{
    if (!m_selectedId)
        return;
    // The id is cleared only after the removal, which reads it, and before mutate refreshes the
    // property rows.
    mutate([this] {
        m_layout.elements.removeIf(
            [this](const ControlElement &e) { return e.id() == *m_selectedId; });
        m_selectedId.reset();
    });
    Q_EMIT selectionChanged();
}

void LayoutEditorModel::bringForward()
{
    if (!selected())
        return;
    // The search starts at 0, so the result is at least 1. With z-orders 0, 1 and 2 the selected
    // element gets 3, and the others keep theirs.
    int highest = 0;
    for (const ControlElement &element : m_layout.elements)
        highest = std::max(highest, element.zOrder());
    mutate([this, highest] { selected()->setZOrder(highest + 1); });
}

void LayoutEditorModel::sendBackward()
{
    if (!selected())
        return;
    // Starting at 0 makes the result -1 or lower, so z-orders may be negative: among 0, 1 and 2
    // the selected element gets -1.
    int lowest = 0;
    for (const ControlElement &element : m_layout.elements)
        lowest = std::min(lowest, element.zOrder());
    mutate([this, lowest] { selected()->setZOrder(lowest - 1); });
}

void LayoutEditorModel::setCategory(const QString &category)
{
    mutate([this, &category] { m_layout.category = category; });
}

void LayoutEditorModel::select(const QString &id)
{
    setSelected(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

// Steps through the elements in list order. Without a selection it starts at the first element, or
// at the last when going backward. Stepping past either end, or an empty layout, clears the
// selection and returns false; with three elements, forward goes 0, 1, 2, then none.
bool LayoutEditorModel::selectNext(bool forward)
{
    const qsizetype count = m_layout.elements.size();
    const qsizetype from = m_selectedId ? positionOf(*m_selectedId) : -1;
    const qsizetype next = from < 0 ? (forward ? 0 : count - 1) : from + (forward ? 1 : -1);
    if (next < 0 || next >= count) {
        setSelected(std::nullopt);
        return false;
    }
    setSelected(m_layout.elements.at(next).id());
    return true;
}

void LayoutEditorModel::toggleSnap()
{
    m_snapEnabled = !m_snapEnabled;
    Q_EMIT snapEnabledChanged();
}

void LayoutEditorModel::beginGesture(const QString &id, bool resize)
{
    const qsizetype position = positionOf(id);
    if (position < 0)
        return;
    const ControlElement &element = m_layout.elements.at(position);
    // A locked element is not selected by a press, and updateGesture will not move it.
    if (!element.locked())
        setSelected(id);
    m_gesture = Gesture{position, QRectF(element.x(), element.y(), element.w(), element.h()),
                        resize};
}

// `dx` and `dy` count from the start of the gesture, not from the previous call, because each
// update is computed from the starting box. Rounding to the grid therefore does not add up over a
// drag.
void LayoutEditorModel::updateGesture(double dx, double dy)
{
    if (!m_gesture)
        return;
    ControlElement &element = m_layout.elements[m_gesture->position];
    const QRectF start = m_gesture->start;
    if (element.locked())
        return;
    if (m_gesture->resize) {
        // The right edge may not pass 1: at x 0.75 and width 0.125, a dx of 0.25 asks for 0.375
        // and is held to 0.25. Snapping follows the clamp.
        element.setW(snap(clampIfRoom(start.width() + dx, kMinimumElementSize, 1 - start.x(),
                                      start.width())));
        element.setH(snap(clampIfRoom(start.height() + dy, kMinimumElementSize, 1 - start.y(),
                                      start.height())));
    } else {
        if (start.width() <= 0 || start.height() <= 0)
            return;
        element.setX(snap(clampIfRoom(start.x() + dx, 0, 1 - start.width(), start.x())));
        element.setY(snap(clampIfRoom(start.y() + dy, 0, 1 - start.height(), start.y())));
    }
    // Only the box changed, so the look is passed as unchanged. If the row cannot be updated in
    // place, the whole layout is shown again.
    if (!m_elements.updateElement(m_gesture->position, element, true))
        m_elements.setLayout(m_layout);
}

// One snapshot covers the whole drag, so a single undo takes it back. Without a running gesture,
// for instance after mutate dropped it, nothing is recorded.
void LayoutEditorModel::endGesture()
{
    if (!m_gesture)
        return;
    m_gesture.reset();
    pushUndo();
}

void LayoutEditorModel::nudge(int dx, int dy, bool fine)
{
    ControlElement *element = selected();
    if (!element || element->locked())
        return;
    const double step = fine ? kFineNudge : kSnapGrid;
    // `steps` is signed, so -1 moves left or up. A coarse step is rounded to the grid while
    // snapping is on; a fine one never is, since rounding could swallow it.
    const auto place = [&](double value, double size, int steps) {
        const double moved = clampIfRoom(value + steps * step, 0, 1 - size, value);
        return fine ? moved : snap(moved);
    };
    mutate([&] {
        element->setX(place(element->x(), element->w(), dx));
        element->setY(place(element->y(), element->h(), dy));
    });
}

// The category belongs to the layout and takes its own path; other keys go to the selected
// element. A key that apply refuses changes nothing.
void LayoutEditorModel::setProperty(const QString &key, const QVariant &value)
{
    if (key == u"category") {
        setCategory(value.toString());
        return;
    }
    ControlElement *element = selected();
    if (!element || !ElementPropertiesModel::apply(*element, key, value))
        return;
    const qsizetype position = positionOf(element->id());
    if (!m_elements.updateElement(position, *element, false))
        m_elements.setLayout(m_layout);
    // The rows are built again from what was stored, so a clamped number or a tidied key list
    // appears as it was kept. The lock list follows because the key may have been "locked".
    m_properties.show(m_layout, element);
    updateLockedIds();
}

// Compares contents rather than counting steps, so undoing back to the saved state reports no
// changes.
bool LayoutEditorModel::hasUnsavedChanges() const
{
    return snapshot() != m_savedSnapshot;
}

bool LayoutEditorModel::save()
{
    LayoutStore store(*m_services.preferences);
    try {
        // Replaces the entry with this id, or adds one if there is none; either way the layout
        // ends up last in the stored list.
        QList<ControllerLayout> layouts = store.loadCustom();
        layouts.removeIf([this](const ControllerLayout &l) { return l.id == m_layout.id; });
        layouts.append(m_layout);
        store.saveCustom(layouts);
    } catch (const std::exception &error) {
        Q_EMIT message(tr("Could not save the layout: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
    // Reached only after a successful store, so a failed save still counts as unsaved.
    m_savedSnapshot = snapshot();
    Q_EMIT saved();
    return true;
}

void LayoutEditorModel::exportJson()
{
    const QString text = LayoutStore::exportLayout(m_layout);
    if (m_services.copyText)
        m_services.copyText(text);
    else
        QGuiApplication::clipboard()->setText(text);
    Q_EMIT message(tr("Layout JSON copied to clipboard"));
}

// Text that is not a valid layout changes nothing but sends a message. A valid one replaces the
// layout inside mutate, so the import can be undone.
void LayoutEditorModel::importFromClipboard()
{
    const QString text = m_services.clipboardText ? m_services.clipboardText()
                                                  : QGuiApplication::clipboard()->text();
    std::optional<ControllerLayout> imported = LayoutStore::importLayout(text);
    if (!imported) {
        Q_EMIT message(tr("Clipboard does not contain valid layout JSON"));
        return;
    }
    const bool hadSelection = m_selectedId.has_value();
    mutate([&] {
        // Keeps the id of the layout being edited, so a later save replaces that entry and not one
        // that has the imported id.
        imported->id = m_layout.id;
        m_layout = *imported;
        m_selectedId.reset();
    });
    Q_EMIT nameChanged();
    if (hadSelection)
        Q_EMIT selectionChanged();
}

} // namespace qvo
