#pragma once

#include "app/widgets/row_list_model.h"
#include "network/lan_scanner.h"

#include <QtQml/qqmlregistration.h>

namespace qvo {

// The hosts of the last LAN scan, in the order in which they first answered, as the connect
// screen lists them.
class DiscoveredHostsModel : public RowListModel<DiscoveredHost> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the connect screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, AddressRole, PortRole, SubtitleRole };

    explicit DiscoveredHostsModel(QObject *parent = nullptr);

    int count() const { return rowCount(); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
};

} // namespace qvo
