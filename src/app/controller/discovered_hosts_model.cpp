/*
 * Offers the scanned hosts to a QML list as named roles, and keeps the count property current by
 * tying its signal to the model's own row signals.
 */
#include "app/controller/discovered_hosts_model.h"

namespace qvo {

DiscoveredHostsModel::DiscoveredHostsModel(QObject *parent) : RowListModel(parent)
{
    QObject::connect(this, &QAbstractItemModel::rowsInserted, this,
                     &DiscoveredHostsModel::countChanged);
    QObject::connect(this, &QAbstractItemModel::rowsRemoved, this,
                     &DiscoveredHostsModel::countChanged);
}

QVariant DiscoveredHostsModel::data(const QModelIndex &index, int role) const
{
    const DiscoveredHost *host = rowAt(index);
    if (!host)
        return {};
    switch (role) {
    case NameRole:
        return host->name;
    case AddressRole:
        return host->address;
    case PortRole:
        return host->port;
    case SubtitleRole:
        // Joined on each read, not stored: address "pc" with port 5000 gives "pc:5000".
        return host->address + QLatin1Char(':') + QString::number(host->port);
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoveredHostsModel::roleNames() const
{
    // Delegates bind to these names, so renaming one here breaks them.
    return {{NameRole, "name"},
            {AddressRole, "address"},
            {PortRole, "port"},
            {SubtitleRole, "subtitle"}};
}

} // namespace qvo
