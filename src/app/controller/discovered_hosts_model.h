#pragma once

#include "network/lan_scanner.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// The hosts of the last LAN scan, in the order in which they first answered, as the connect
// screen lists them.
class DiscoveredHostsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the connect screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, AddressRole, PortRole, SubtitleRole };

    using QAbstractListModel::QAbstractListModel;

    void setHosts(QList<DiscoveredHost> hosts);
    const QList<DiscoveredHost> &hosts() const { return m_hosts; }
    int count() const { return int(m_hosts.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<DiscoveredHost> m_hosts;
};

} // namespace qvo
