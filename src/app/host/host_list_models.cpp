/*
 * Presents connected controllers and host readiness items as roles for QML lists. Each data() call
 * looks up its row and works out the value on the spot: the subtitle is joined from several
 * fields, the readiness texts come from ReadinessText, and the colour follows from the level.
 * These models keep no derived values, so the next read of a changed row gives the new ones.
 */
#include "app/host/host_list_models.h"

#include "app/theme/qvo_theme.h"
#include "host_text/readiness_text.h"

namespace qvo {

QVariant HostControllerListModel::data(const QModelIndex &index, int role) const
{
    const ConnectedControllerInfo *info = rowAt(index);
    if (!info)
        return {};
    switch (role) {
    case SlotNumberRole:
        // Slots count from 0 internally, so slot 0 is shown as 1.
        return info->slot + 1;
    case DeviceNameRole:
        return info->deviceName;
    case PlatformRole:
        return info->platform;
    case LayoutNameRole:
        return info->layoutName;
    case SubtitleRole:
        // With platform "Android" and layout "Racing", an encrypted link reads "Android · Racing ·
        // encrypted"; without a layout name its separator goes too, leaving "Android · encrypted".
        return (info->layoutName.isEmpty()
                    ? info->platform
                    : info->platform + QStringLiteral(" · ") + info->layoutName) +
               (info->encrypted ? tr(" · encrypted") : tr(" · not encrypted"));
    case EncryptedRole:
        return info->encrypted;
    default:
        return {};
    }
}

QHash<int, QByteArray> HostControllerListModel::roleNames() const
{
    return {{SlotNumberRole, "slotNumber"},
            {DeviceNameRole, "deviceName"},
            {PlatformRole, "platform"},
            {LayoutNameRole, "layoutName"},
            {SubtitleRole, "subtitle"},
            {EncryptedRole, "encrypted"}};
}

namespace {

QColor levelColor(HostCapabilityLevel::Value level)
{
    switch (level) {
    case HostCapabilityLevel::Ready:
        return QColor::fromRgba(kLevelReady);
    // Degraded leaves the switch for the attention colour below, which also covers a value outside
    // the enum.
    case HostCapabilityLevel::Degraded:
        break;
    case HostCapabilityLevel::Blocked:
        return QColor::fromRgba(kLevelBlocked);
    }
    return QColor::fromRgba(kLevelAttention);
}

} // namespace

QVariant ReadinessItemListModel::data(const QModelIndex &index, int role) const
{
    const HostCapabilityItem *item = rowAt(index);
    if (!item)
        return {};
    switch (role) {
    case TitleRole:
        return ReadinessText::title(item->id);
    case DetailRole:
        return ReadinessText::detail(*item);
    case LevelRole:
        return QVariant::fromValue(item->level);
    case LevelColorRole:
        return levelColor(item->level);
    case ShowActionRole:
        // The action needs a URL to open and is offered for blocked items only; a degraded item
        // shows none even if it has a URL.
        return !item->actionUrl.isEmpty() && item->level == HostCapabilityLevel::Blocked;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReadinessItemListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {DetailRole, "detail"},
            {LevelRole, "level"},
            {LevelColorRole, "levelColor"},
            {ShowActionRole, "showAction"}};
}

} // namespace qvo
