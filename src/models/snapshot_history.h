#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qvo {

// An undo history of whole snapshots (a layout's JSON text, say). The last snapshot taken is the
// current state; undo steps back to the one before it and keeps the undone one for redo, until a
// new snapshot is taken. At most `limit` snapshots are kept, counting undone ones: the oldest go
// first.
class SnapshotHistory {
public:
    explicit SnapshotHistory(int limit) : m_limit(limit < 1 ? 1 : limit) {}

    // Records `snapshot` as the current state; what was undone can no longer be redone.
    void take(QString snapshot);
    bool canUndo() const { return m_past.size() >= 2; }
    bool canRedo() const { return !m_undone.isEmpty(); }
    // The snapshot to go back to, which is now the current one; none when there is nothing to undo.
    std::optional<QString> undo();
    // The snapshot undone last, which is the current one again; none when there is nothing to redo.
    std::optional<QString> redo();

    // Every snapshot up to the current one, oldest first; and the undone ones, most recently
    // undone last.
    const QStringList &past() const { return m_past; }
    const QStringList &undone() const { return m_undone; }

    friend bool operator==(const SnapshotHistory &, const SnapshotHistory &) = default;

private:
    int m_limit;
    QStringList m_past;
    QStringList m_undone;
};

} // namespace qvo
