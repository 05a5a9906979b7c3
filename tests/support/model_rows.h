#pragma once

#include <QAbstractItemModel>
#include <QStringList>

namespace qvo::test {

// The values of one role, by its QML name, down a list model, as text.
inline QStringList column(const QAbstractItemModel &model, const QByteArray &roleName)
{
    const int role = model.roleNames().key(roleName, -1);
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, 0).data(role).toString();
    return values;
}

} // namespace qvo::test
