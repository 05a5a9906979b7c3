#pragma once

#include "app/widgets/row_list_model.h"
#include "models/controller_layout.h"

#include <QtQml/qqmlregistration.h>

namespace qvo {

// One card of the gallery: a layout as the grid shows it.
struct LayoutCard {
    ControllerLayout layout;

    // Same content and flag: a reload that finds a layout unchanged keeps its delegate.
    bool operator==(const LayoutCard &other) const;
};

// The gallery's cards: the presets, then the stored layouts, in the order the store gives.
// Roles: `layoutId`, `name`, `category` and `preset`.
class LayoutCardsModel : public RowListModel<LayoutCard> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { LayoutIdRole = Qt::UserRole + 1, NameRole, CategoryRole, PresetRole };

    using RowListModel::RowListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// What a card's menu can do. The keys are capitalised so QML can name them (CardAction.Play).
namespace CardAction {
Q_NAMESPACE
QML_ELEMENT

enum Value { Play, DuplicateAndEdit, Edit, Duplicate, ExportJson, ExportFile, Remove };
Q_ENUM_NS(Value)

} // namespace CardAction

// One entry of a card's menu.
struct CardMenuEntry {
    CardAction::Value action;
    QString text;
    // Material Icons ligature.
    QString icon;

    bool operator==(const CardMenuEntry &) const = default;
};

// The entries of the card menu that is open, top to bottom. Roles: `command` (a
// CardAction::Value), `name` (the action's name, "play", "duplicateAndEdit", …, for an entry's
// object name), `label` and `iconName`.
class CardMenuModel : public RowListModel<CardMenuEntry> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { CommandRole = Qt::UserRole + 1, NameRole, LabelRole, IconNameRole };

    using RowListModel::RowListModel;

    // Every layout can be played and duplicated; a preset is edited through a copy; only the
    // user's own layouts are exported and deleted, and deleting comes last.
    static QList<CardMenuEntry> entriesFor(const ControllerLayout &layout);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

QString toName(CardAction::Value action);

} // namespace qvo
