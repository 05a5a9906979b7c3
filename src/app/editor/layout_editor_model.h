#pragma once

#include "app/controls/layout_elements_model.h"
#include "app/editor/element_properties_model.h"
#include "models/controller_layout.h"
#include "models/snapshot_history.h"
#include "platform/preferences_store.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qvo {

// Snapshots the editor's history keeps; the oldest goes beyond it.
inline constexpr int kEditorHistoryLimit = 50;
// No element is resized below this, in canvas fractions each way.
inline constexpr double kMinimumElementSize = 0.06;
// An arrow key with Shift moves by this instead of a grid step, and does not snap.
inline constexpr double kFineNudge = 0.002;

// The layout editor's state and steps. It works on its own copy of the layout (a preset gets a
// new "custom." id), keeps an undo history of whole-layout JSON snapshots, and stores the copy
// only on save. Undoable steps (add, duplicate, delete, stacking, category, import, nudge) each
// take one snapshot; a drag or resize gesture takes one at its end, however far it went.
// Changes made in the property panel or the name field take none: they live in the copy until
// the next snapshot records them, and an undo before then discards them with the last step.
class LayoutEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")

    Q_PROPERTY(QString layoutId READ layoutId CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qvo::LayoutElementsModel *elements READ elements CONSTANT)
    Q_PROPERTY(qvo::ElementPropertiesModel *properties READ properties CONSTANT)
    // The type names the palette offers, in the order of the control-kind table.
    Q_PROPERTY(QStringList elementTypes READ elementTypes CONSTANT)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    // Ids of the elements that drags leave in place.
    Q_PROPERTY(QStringList lockedIds READ lockedIds NOTIFY lockedIdsChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
    Q_PROPERTY(bool snapEnabled READ snapEnabled NOTIFY snapEnabledChanged)

public:
    struct Services {
        // Where the custom layouts are kept; required.
        PreferencesStore *preferences = nullptr;
        // Empty: the system clipboard's plain text.
        std::function<QString()> clipboardText;
        // Empty: the system clipboard.
        std::function<void(const QString &)> copyText;
        // Milliseconds since the Unix epoch, for new ids; empty: the wall clock.
        std::function<qint64()> clock;
    };

    // `layout` as the gallery hands it; it is copied, never changed.
    LayoutEditorModel(const ControllerLayout &layout, Services services,
                      QObject *parent = nullptr);

    const ControllerLayout &layout() const { return m_layout; }
    QString layoutId() const { return m_layout.id; }
    QString name() const { return m_layout.name; }
    // Typing in the name field: the copy's name, no snapshot.
    void setName(const QString &name);
    LayoutElementsModel *elements() { return &m_elements; }
    ElementPropertiesModel *properties() { return &m_properties; }
    QStringList elementTypes() const;
    QString selectedId() const { return m_selectedId.value_or(QString()); }
    bool hasSelection() const { return selected() != nullptr; }
    QStringList lockedIds() const { return m_lockedIds; }
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    bool snapEnabled() const { return m_snapEnabled; }
    // The whole-layout snapshots taken so far and the undone ones.
    const SnapshotHistory &history() const { return m_history; }

    // A new element of the type named `type` with its kind's defaults, on top and selected.
    Q_INVOKABLE void addElement(const QString &type);
    // A copy of the selected element one grid step down and right, on top and selected.
    Q_INVOKABLE void duplicateSelected();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void bringForward();
    Q_INVOKABLE void sendBackward();
    Q_INVOKABLE void setCategory(const QString &category);
    // A tap: selects the element, locked or not; an empty id clears the selection.
    Q_INVOKABLE void select(const QString &id);
    // Tab on the canvas: selects the element after the selected one in stacking order (before
    // it with `forward` false; the first or the last when none is selected). Past the end it
    // clears the selection and answers false, so the key can move the focus on.
    Q_INVOKABLE bool selectNext(bool forward);
    Q_INVOKABLE void toggleSnap();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // A drag on an element's box (`resize` false) or on its resize handle. Starting a move
    // selects an unlocked element. Each update gives the gesture's whole movement so far in
    // canvas fractions (dx of the width, dy of the height), so slow fingers still cross grid
    // lines. The end takes one snapshot, whether or not anything moved.
    Q_INVOKABLE void beginGesture(const QString &id, bool resize);
    Q_INVOKABLE void updateGesture(double dx, double dy);
    Q_INVOKABLE void endGesture();
    // Arrow keys: the selected, unlocked element by `dx`, `dy` grid steps, or by fine steps
    // without snapping; one snapshot.
    Q_INVOKABLE void nudge(int dx, int dy, bool fine);

    // A panel row reports a new value (see ElementPropertiesModel::apply); the category is an
    // undoable step, everything else changes the selected element without a snapshot.
    Q_INVOKABLE void setProperty(const QString &key, const QVariant &value);

    // Whether Back would lose anything: the copy differs from what was opened or last saved.
    Q_INVOKABLE bool hasUnsavedChanges() const;
    // Stores the copy in place of the stored layout with its id, or at the end. Emits `saved`;
    // on failure, `message` says why and the copy stays as it is.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void exportJson();
    Q_INVOKABLE void importFromClipboard();

Q_SIGNALS:
    void nameChanged();
    void selectionChanged();
    void lockedIdsChanged();
    void historyChanged();
    void snapEnabledChanged();
    // The layout was stored; the screen closes.
    void saved();
    // A short message for the snack bar.
    void message(const QString &text);

private:
    struct Gesture {
        qsizetype position;
        QRectF start;
        bool resize;
    };

    qsizetype positionOf(const QString &id) const;
    ControlElement *selected();
    const ControlElement *selected() const;
    double snap(double value) const;
    qint64 now() const;
    QString snapshot() const;
    // Runs `change` on the copy, takes a snapshot and shows the result.
    void mutate(const std::function<void()> &change);
    void pushUndo();
    void restore(const QString &snapshot);
    // Shows the whole copy again: canvas rows, panel rows, locks.
    void refresh();
    void showElements();
    void updateLockedIds();
    void setSelected(std::optional<QString> id);

    Services m_services;
    ControllerLayout m_layout;
    LayoutElementsModel m_elements;
    ElementPropertiesModel m_properties;
    std::optional<QString> m_selectedId;
    int m_elementCounter = 0;
    bool m_snapEnabled = true;
    SnapshotHistory m_history{kEditorHistoryLimit};
    // The copy as last opened or saved, for the question on Back.
    QString m_savedSnapshot;
    std::optional<Gesture> m_gesture;
    QStringList m_lockedIds;
};

} // namespace qvo
