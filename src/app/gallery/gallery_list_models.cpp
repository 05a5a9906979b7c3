#include "app/gallery/gallery_list_models.h"

namespace qvo {

bool LayoutCard::operator==(const LayoutCard &other) const
{
    return layout.isPreset == other.layout.isPreset && layout.toJson() == other.layout.toJson();
}

QVariant LayoutCardsModel::data(const QModelIndex &index, int role) const
{
    const LayoutCard *card = rowAt(index);
    if (!card)
        return {};
    switch (role) {
    case LayoutIdRole:
        return card->layout.id;
    case NameRole:
        return card->layout.name;
    case CategoryRole:
        return card->layout.category;
    case PresetRole:
        return card->layout.isPreset;
    default:
        return {};
    }
}

QHash<int, QByteArray> LayoutCardsModel::roleNames() const
{
    return {{LayoutIdRole, "layoutId"},
            {NameRole, "name"},
            {CategoryRole, "category"},
            {PresetRole, "preset"}};
}

QString toName(CardAction action)
{
    switch (action) {
    case CardAction::play:
        return QStringLiteral("play");
    case CardAction::duplicateAndEdit:
        return QStringLiteral("duplicateAndEdit");
    case CardAction::edit:
        return QStringLiteral("edit");
    case CardAction::duplicate:
        return QStringLiteral("duplicate");
    case CardAction::exportJson:
        return QStringLiteral("exportJson");
    case CardAction::exportFile:
        return QStringLiteral("exportFile");
    case CardAction::remove:
        return QStringLiteral("remove");
    }
    return {};
}

QList<CardMenuEntry> CardMenuModel::entriesFor(const ControllerLayout &layout)
{
    QList<CardMenuEntry> entries{{CardAction::play, tr("Play"), QStringLiteral("play_arrow")}};
    if (layout.isPreset) {
        entries.append(
            {CardAction::duplicateAndEdit, tr("Duplicate & edit"), QStringLiteral("edit")});
    } else {
        entries.append({CardAction::edit, tr("Edit layout"), QStringLiteral("edit")});
    }
    entries.append({CardAction::duplicate, tr("Duplicate"), QStringLiteral("content_copy")});
    if (!layout.isPreset) {
        entries.append({CardAction::exportJson, tr("Export JSON"), QStringLiteral("upload")});
        entries.append({CardAction::exportFile, tr("Export to file…"), QStringLiteral("save")});
        entries.append({CardAction::remove, tr("Delete"), QStringLiteral("delete")});
    }
    return entries;
}

QVariant CardMenuModel::data(const QModelIndex &index, int role) const
{
    const CardMenuEntry *entry = rowAt(index);
    if (!entry)
        return {};
    switch (role) {
    case CommandRole:
        return toName(entry->action);
    case LabelRole:
        return entry->text;
    case IconNameRole:
        return entry->icon;
    default:
        return {};
    }
}

QHash<int, QByteArray> CardMenuModel::roleNames() const
{
    return {{CommandRole, "command"}, {LabelRole, "label"}, {IconNameRole, "iconName"}};
}

} // namespace qvo
