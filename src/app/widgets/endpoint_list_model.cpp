/*
 * Serves network endpoints to QML as rows, composing their texts on each data() call. The port
 * belongs to the model rather than to a row, so setPort() changes the manual entry of all rows at
 * once.
 */
#include "app/widgets/endpoint_list_model.h"

#include "app/widgets/network_labels.h"

namespace qvo {

void EndpointListModel::setPort(quint16 port)
{
    if (port == m_port)
        return;
    m_port = port;
    // An empty list has no last row to name. Only the manual entry contains the port, so the other
    // roles need no update.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {ManualEntryRole});
}

QVariant EndpointListModel::data(const QModelIndex &index, int role) const
{
    const NetworkEndpoint *endpoint = rowAt(index);
    if (!endpoint)
        return {};
    const auto subtitle = [endpoint] {
        return kindLabel(endpoint->kind) + QStringLiteral(" · ") + endpoint->interfaceName;
    };
    switch (role) {
    case IconRole:
        return kindIcon(endpoint->kind);
    case AddressRole:
        return endpoint->address;
    case SubtitleRole:
        return subtitle();
    case ManualEntryRole:
        return endpoint->address + QStringLiteral(" : ") + QString::number(m_port) +
               QLatin1Char('\n') + subtitle();
    default:
        return {};
    }
}

QHash<int, QByteArray> EndpointListModel::roleNames() const
{
    return {{IconRole, "icon"},
            {AddressRole, "address"},
            {SubtitleRole, "subtitle"},
            {ManualEntryRole, "manualEntry"}};
}

} // namespace qvo
