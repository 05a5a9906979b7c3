#pragma once

#include "app/widgets/row_list_model.h"
#include "network/network_status.h"

#include <QtQml/qqmlregistration.h>

namespace qvo {

// One transport tile of the picker: which transport, and what its status chip says.
struct TransportTile {
    TransportKind kind = TransportKind::lan;
    // "Online", "Offline", "Detected", "Not detected", "Coming soon".
    QString chip;
    // False for a transport that cannot be chosen yet (Bluetooth).
    bool offered = true;

    friend bool operator==(const TransportTile &, const TransportTile &) = default;
};

// The picker's tiles, lan, cable then bluetooth. Roles: `kind` ("lan", …), `icon`, `title`,
// `subtitle`, `chip`, `offered`.
class TransportTileListModel : public RowListModel<TransportTile> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { KindRole = Qt::UserRole + 1, IconRole, TitleRole, SubtitleRole, ChipRole, OfferedRole };

    using RowListModel::RowListModel;

    // The three tiles as they read for `availability`.
    static QList<TransportTile> tilesFor(const TransportAvailability &availability);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace qvo
