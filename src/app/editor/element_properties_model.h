#pragma once

#include "app/widgets/row_list_model.h"
#include "models/controller_layout.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// How the property panel draws a row (PropertyRowDelegate.qml picks its editor by it). The keys
// are capitalised so QML can name them (PropertyRowKind.Choice).
namespace PropertyRowKind {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    // A divider and the caption `label`.
    Section,
    // A drop-down over `options`, showing `optionLabels` (`current` is the shown entry, -1
    // for none).
    Choice,
    // A text field labelled `label`, holding `value`.
    Text,
    // A switch `label`, on when `value` is true.
    Switch,
    // The line `caption` and a slider from `minimum` to `maximum` at `value`.
    Slider,
    // The caption `label` and one swatch per colour text of `options` ("" is no colour);
    // `current` is the swatch with the ring.
    Swatches,
    // The send-backward and bring-forward buttons.
    Stacking,
};
Q_ENUM_NS(Value)

} // namespace PropertyRowKind

// One line of the editor's property panel, drawn as its `kind` says.
struct PropertyRow {
    QString key;
    QString label;
    PropertyRowKind::Value kind;
    QStringList options{};
    QStringList optionLabels{};
    int current = -1;
    QVariant value{};
    QString caption{};
    double minimum = 0;
    double maximum = 0;

    bool operator==(const PropertyRow &other) const = default;
};

// The rows of the property panel for a layout and its selected element: always the category,
// then, for a selected element, its label, style and stacking, and the settings its kind offers
// in the control-kind table. Values show what the element holds, or what it falls back to;
// showing a substitute never writes it.
class ElementPropertiesModel : public RowListModel<PropertyRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the layout editor")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        KindRole,
        OptionsRole,
        OptionLabelsRole,
        CurrentRole,
        ValueRole,
        CaptionRole,
        MinimumRole,
        MaximumRole,
    };

    using RowListModel::RowListModel;

    // The categories a layout can be filed under, in the order offered.
    static QStringList categories();
    // The codes offered for an input target: its table of input codes, none for another text.
    static QStringList codesFor(const QString &target);

    static QList<PropertyRow> rowsFor(const ControllerLayout &layout,
                                      const ControlElement *selected);
    // Writes the panel's `value` for `key` into `element`: a choice's option text, a switch's
    // boolean, a slider's number, a text field's text. False for a key the element's kind does
    // not offer. The category is the layout's, not the element's, and is not handled here.
    static bool apply(ControlElement &element, const QString &key, const QVariant &value);

    void show(const ControllerLayout &layout, const ControlElement *selected);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace qvo
