#pragma once

#include "app/widgets/row_list_model.h"
#include "models/controller_layout.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// One line of the editor's property panel. The panel's QML picks a delegate by `kind`:
//   "section"  a divider and the caption `label`;
//   "choice"   a drop-down over `options`, showing `optionLabels` (`current` is the shown entry,
//              -1 for none);
//   "text"     a text field labelled `label`, holding `value`;
//   "switch"   a switch `label`, on when `value` is true;
//   "slider"   the line `caption` and a slider from `minimum` to `maximum` at `value`;
//   "swatches" the caption `label` and one swatch per colour text of `options` ("" is no
//              colour); `current` is the swatch with the ring;
//   "stacking" the send-backward and bring-forward buttons.
struct PropertyRow {
    QString key;
    QString label;
    QString kind;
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
