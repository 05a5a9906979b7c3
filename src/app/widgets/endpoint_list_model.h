#pragma once

#include "app/widgets/row_list_model.h"
#include "network/network_status.h"

#include <QtQml/qqmlregistration.h>

namespace qvo {

// Local addresses as screen rows, in the order given. Roles: `icon` (the link's icon), `address`,
// `subtitle` ("Wi‑Fi / LAN · wlan0"), and `manualEntry`, what a person types on the other device:
// "192.168.1.20 : 47632", a line break, then the subtitle.
class EndpointListModel : public RowListModel<NetworkEndpoint> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { IconRole = Qt::UserRole + 1, AddressRole, SubtitleRole, ManualEntryRole };

    using RowListModel::RowListModel;

    // The port that `manualEntry` names; 0 until known.
    void setPort(quint16 port);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    quint16 m_port = 0;
};

} // namespace qvo
