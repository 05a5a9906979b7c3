/*
 * Turns an availability into three tiles and serves them to QML by role. A row stores its kind,
 * chip text and offered flag; data() derives icon, title and subtitle from the kind on each call.
 * New chip texts therefore need a fresh tilesFor() list passed to setRows(), as the picker does
 * after a successful probe.
 */
#include "app/transport_tile_list_model.h"

#include "app/widgets/network_labels.h"

namespace qvo {

QList<TransportTile> TransportTileListModel::tilesFor(const TransportAvailability &availability)
{
    // With lanAvailable true and cableAvailable false the chips read "Online", "Not detected" and
    // "Coming soon"; the bluetooth tile does not depend on the availability.
    return {
        {TransportKind::lan, availability.lanAvailable ? tr("Online") : tr("Offline"), true},
        {TransportKind::cable, availability.cableAvailable ? tr("Detected") : tr("Not detected"),
         true},
        {TransportKind::bluetooth, tr("Coming soon"), false},
    };
}

QVariant TransportTileListModel::data(const QModelIndex &index, int role) const
{
    const TransportTile *tile = rowAt(index);
    if (!tile)
        return {};
    switch (role) {
    case KindRole:
        return QString(toName(tile->kind));
    case IconRole:
        switch (tile->kind) {
        case TransportKind::lan:
            return QStringLiteral("wifi");
        case TransportKind::cable:
            return QStringLiteral("usb");
        case TransportKind::bluetooth:
            return QStringLiteral("bluetooth");
        }
        // Keeps a kind outside the three cases from falling through into TitleRole.
        return {};
    case TitleRole:
        return transportLabel(tile->kind);
    case SubtitleRole:
        switch (tile->kind) {
        case TransportKind::lan:
            return tr("Same Wi‑Fi or local network");
        case TransportKind::cable:
            return tr("USB tether / Ethernet link");
        case TransportKind::bluetooth:
            return tr("Nearby without Wi‑Fi");
        }
        return {};
    case ChipRole:
        return tile->chip;
    case OfferedRole:
        return tile->offered;
    default:
        return {};
    }
}

QHash<int, QByteArray> TransportTileListModel::roleNames() const
{
    return {{KindRole, "kind"},         {IconRole, "icon"}, {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {ChipRole, "chip"}, {OfferedRole, "offered"}};
}

} // namespace qvo
