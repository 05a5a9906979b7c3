/*
 * Turns gallery layouts and card menu entries into roles that QML delegates can read. Both models
 * fetch a row through rowAt and then answer one role at a time, while roleNames ties each role to
 * the name a delegate binds to, so data and roleNames have to change together. entriesFor picks
 * the menu entries from a layout's preset flag alone, and toName gives each action a fixed,
 * untranslated name.
 */
#include "app/gallery/gallery_list_models.h"

namespace qvo {

bool LayoutCard::operator==(const LayoutCard &other) const
{
    // The preset flag is compared on its own because the card menu depends on it. It comes first,
    // so layouts that differ there are not serialised.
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

QString toName(CardAction::Value action)
{
    switch (action) {
    case CardAction::Play:
        return QStringLiteral("play");
    case CardAction::DuplicateAndEdit:
        return QStringLiteral("duplicateAndEdit");
    case CardAction::Edit:
        return QStringLiteral("edit");
    case CardAction::Duplicate:
        return QStringLiteral("duplicate");
    case CardAction::ExportJson:
        return QStringLiteral("exportJson");
    case CardAction::ExportFile:
        return QStringLiteral("exportFile");
    case CardAction::Remove:
        return QStringLiteral("remove");
    }
    // Reached only for a value outside the enum; without a default case the compiler can warn
    // about an action left out above.
    return {};
}

// A preset yields three entries (Play, Duplicate & edit, Duplicate), the user's own layout six.
// The labels are translated, so entries have to be told apart by action, not by text.
QList<CardMenuEntry> CardMenuModel::entriesFor(const ControllerLayout &layout)
{
    QList<CardMenuEntry> entries{{CardAction::Play, tr("Play"), QStringLiteral("play_arrow")}};
    if (layout.isPreset) {
        entries.append(
            {CardAction::DuplicateAndEdit, tr("Duplicate & edit"), QStringLiteral("edit")});
    } else {
        entries.append({CardAction::Edit, tr("Edit layout"), QStringLiteral("edit")});
    }
    entries.append({CardAction::Duplicate, tr("Duplicate"), QStringLiteral("content_copy")});
    if (!layout.isPreset) {
        entries.append({CardAction::ExportJson, tr("Export JSON"), QStringLiteral("upload")});
        entries.append({CardAction::ExportFile, tr("Export to file…"), QStringLiteral("save")});
        entries.append({CardAction::Remove, tr("Delete"), QStringLiteral("delete")});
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
        // Wrapped as the enum type, so QML can compare it with the CardAction values.
        return QVariant::fromValue(entry->action);
    case NameRole:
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
    return {{CommandRole, "command"},
            {NameRole, "name"},
            {LabelRole, "label"},
            {IconNameRole, "iconName"}};
}

} // namespace qvo
