/*
 * Keeps two stacks, m_past ending in the current snapshot and m_undone in the one undone last;
 * undo and redo move one entry across, so their total stays the same.
 */
#include "models/snapshot_history.h"

namespace qvo {

void SnapshotHistory::take(QString snapshot)
{
    m_past.append(std::move(snapshot));
    m_undone.clear();
    // The limit is at least 1, so the snapshot just added always survives.
    while (m_past.size() > m_limit)
        m_past.removeFirst();
}

std::optional<QString> SnapshotHistory::undo()
{
    if (!canUndo())
        return std::nullopt;
    // canUndo() requires two entries, so one is left to return.
    m_undone.append(m_past.takeLast());
    return m_past.constLast();
}

std::optional<QString> SnapshotHistory::redo()
{
    if (!canRedo())
        return std::nullopt;
    m_past.append(m_undone.takeLast());
    return m_past.constLast();
}

} // namespace qvo
