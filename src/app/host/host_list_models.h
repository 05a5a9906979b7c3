#pragma once

#include "app/widgets/row_list_model.h"
#include "host/host_capabilities.h"
#include "host/host_session_manager.h"

#include <QtQml/qqmlregistration.h>

namespace qvo {

// The controllers connected to the host, in the manager's order. Roles: `slotNumber` (1 to 4),
// `deviceName`, `platform`, `layoutName` ("" until reported), `encrypted` and `subtitle`: the
// platform, then " · " and the layout once there is one, then " · encrypted" or
// " · not encrypted" for the link.
class HostControllerListModel : public RowListModel<ConnectedControllerInfo> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        SlotNumberRole = Qt::UserRole + 1,
        DeviceNameRole,
        PlatformRole,
        LayoutNameRole,
        SubtitleRole,
        EncryptedRole
    };

    using RowListModel::RowListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The readiness items of the last probe, in order, worded by ReadinessText. Roles: `title`,
// `detail`, `level` (a HostCapabilityLevel::Value), `levelColor` (the status colour of the
// level: ready green, degraded amber, blocked red) and `showAction`: the item is blocked and has
// settings that fix it.
class ReadinessItemListModel : public RowListModel<HostCapabilityItem> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DetailRole,
        LevelRole,
        LevelColorRole,
        ShowActionRole
    };

    using RowListModel::RowListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace qvo
