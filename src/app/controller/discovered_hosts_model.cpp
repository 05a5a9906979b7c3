#include "app/controller/discovered_hosts_model.h"

namespace qvo {

void DiscoveredHostsModel::setHosts(QList<DiscoveredHost> hosts)
{
    const bool countChanges = hosts.size() != m_hosts.size();
    beginResetModel();
    m_hosts = std::move(hosts);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int DiscoveredHostsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hosts.size());
}

QVariant DiscoveredHostsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DiscoveredHost &host = m_hosts.at(index.row());
    switch (role) {
    case NameRole:
        return host.name;
    case AddressRole:
        return host.address;
    case PortRole:
        return host.port;
    case SubtitleRole:
        return host.address + QLatin1Char(':') + QString::number(host.port);
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoveredHostsModel::roleNames() const
{
    return {{NameRole, "name"},
            {AddressRole, "address"},
            {PortRole, "port"},
            {SubtitleRole, "subtitle"}};
}

} // namespace qvo
