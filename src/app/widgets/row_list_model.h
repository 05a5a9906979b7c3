#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

namespace qvo {

// A list model over plain row values, for the rows that screens repeat. `setRows` tells views
// only what changed: rows whose value differs are reported as changed, rows past the old end as
// inserted, rows past the new end as removed, so a delegate is rebuilt only when its row comes
// or goes. Subclasses name the roles and read them from a row.
template <typename Row>
class RowListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Row> &rows() const { return m_rows; }

    void setRows(QList<Row> rows)
    {
        const qsizetype common = std::min(m_rows.size(), rows.size());
        if (rows.size() < m_rows.size()) {
            beginRemoveRows({}, int(common), int(m_rows.size() - 1));
            m_rows.resize(common);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < common; ++i) {
            if (m_rows[i] == rows[i])
                continue;
            m_rows[i] = rows[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        if (rows.size() > m_rows.size()) {
            beginInsertRows({}, int(common), int(rows.size() - 1));
            m_rows.append(rows.mid(common));
            endInsertRows();
        }
    }

protected:
    // The row at `index`, or null for an index out of range.
    const Row *rowAt(const QModelIndex &index) const
    {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows[index.row()] : nullptr;
    }

private:
    QList<Row> m_rows;
};

} // namespace qvo
