/*
 * Builds the rows of the property panel from a layout and its selected element, and writes an
 * edited row back into the element. rowsFor starts with the category, adds the rows shared by all
 * elements, then turns each property of the element's kind into a row through kindRow. apply goes
 * the other way by key: shared keys go to the element's setters, the others into its JSON config
 * in the shape their editor calls for. The rows are copies of values, so show has to be called
 * again after a change.
 */
#include "app/editor/element_properties_model.h"

#include "app/controls/control_kinds.h"
#include "protocol/input_codes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace qvo {

namespace {

using Editor = ControlProperty::Editor;

// The ends of the opacity slider. rowsFor clamps only the slider's position to them; the caption
// gives the number the element reports.
constexpr double kOpacityMin = 0.1;
constexpr double kOpacityMax = 1.0;
// The sensitivity range holds on writing as well as on showing: apply stores a requested 5 as 3.0.
constexpr double kSensitivityMin = 0.3;
constexpr double kSensitivityMax = 3.0;
// Percentages round halves upward; 0.855 × 100 is 85.49999… in binary, and shows as 86.
constexpr double kPercentTolerance = 1e-9;

// These texts are both shown and stored, and codesFor compares against them exactly, so a change
// here must be made there too.
const QStringList kTargets{QStringLiteral("gamepad"), QStringLiteral("keyboard"),
                           QStringLiteral("mouse")};
// The order matters: kindRow takes the first entry as tilt and the last as drag, and its
// translated labels are matched by position.
const QStringList kWheelModes{QStringLiteral("tilt"), QStringLiteral("drag")};
// The first entry is the one ringed for an element without a colour. A colour that is not in the
// list, even if only its letter case differs, has index -1 and rings none.
const QStringList kSwatches{QString(),
                            QStringLiteral("#2DD4BF"),
                            QStringLiteral("#38BDF8"),
                            QStringLiteral("#818CF8"),
                            QStringLiteral("#FB7185"),
                            QStringLiteral("#FBBF24"),
                            QStringLiteral("#FFFFFF")};

// The helpers in this namespace are outside the class and cannot use its inherited tr, so they
// name the translation context themselves.
QString tr(const char *text)
{
    return QCoreApplication::translate("ElementPropertiesModel", text);
}

// Keeps the order of the table, which matters because the first entry is the fallback of
// codeChoice and axisChoice.
template <size_t N>
QStringList listOf(const std::array<QLatin1String, N> &table)
{
    QStringList list;
    list.reserve(qsizetype(N));
    for (const QLatin1String code : table)
        list.append(code);
    return list;
}

// `options` are the texts that come back to apply; `optionLabels` are only for display, must match
// them one for one, and default to the options themselves. A `shown` text that is not offered
// gives index -1, so nothing is marked as current.
PropertyRow choice(const QString &key, const QString &label, const QStringList &options,
                   const QString &shown, const QStringList &optionLabels = {})
{
    return {.key = key,
            .label = label,
            .kind = PropertyRowKind::Choice,
            .options = options,
            .optionLabels = optionLabels.isEmpty() ? options : optionLabels,
            .current = int(options.indexOf(shown))};
}

PropertyRow toggle(const QString &key, const QString &label, bool on)
{
    return {.key = key, .label = label, .kind = PropertyRowKind::Switch, .value = on};
}

// A code choice shows the stored code when it is offered, else the first code offered.
PropertyRow codeChoice(const QString &key, const QString &label, const QString &target,
                       const QString &stored)
{
    // An unknown target has no codes. value(0) then yields an empty text where first() would fail
    // on the empty list, and the row ends up with no options and index -1.
    const QStringList codes = ElementPropertiesModel::codesFor(target);
    return choice(key, label, codes,
                  codes.contains(stored) ? stored : codes.value(0));
}

// Works like codeChoice, but the axes do not depend on the target, so the list is the fixed table
// and taking its first entry needs no guard.
PropertyRow axisChoice(const QString &key, const QString &label, const QString &stored)
{
    const QStringList axes = listOf(codes::axes);
    return choice(key, label, axes, axes.contains(stored) ? stored : axes.first());
}

// The property's editor decides the kind of row and which getter supplies the value; key and label
// come from the control-kind table.
PropertyRow kindRow(const ControlElement &element, const ControlProperty &property)
{
    switch (property.editor) {
    case Editor::target:
        return choice(property.key, property.label, kTargets, element.target());
    case Editor::code:
        return codeChoice(property.key, property.label, element.target(), element.code());
    // The property's key is itself the direction, so it serves as the row key and as the lookup
    // into the stored directions.
    case Editor::directionCode:
        return codeChoice(property.key, property.label, element.target(),
                          element.dpadCodes().value(property.key));
    case Editor::analog:
        return toggle(property.key, property.label, element.analog());
    // One editor serves several axis properties, told apart by key; a key other than the two stick
    // axes reads the wheel's axis.
    case Editor::axis:
        return axisChoice(property.key, property.label,
                          property.key == u"axisCodeX"   ? element.axisCodeX()
                          : property.key == u"axisCodeY" ? element.axisCodeY()
                                                         : element.wheelAxisCode());
    // The slider needs a position within its range, but the caption tells the unclamped value: a
    // sensitivity of 5 puts the slider at 3.0 and writes 5.0. The label is joined to the number
    // directly, so it must bring its own separator.
    case Editor::sensitivity: {
        const double sensitivity = element.sensitivity();
        return {.key = property.key,
                .label = property.label,
                .kind = PropertyRowKind::Slider,
                .value = std::clamp(sensitivity, kSensitivityMin, kSensitivityMax),
                .caption = property.label + QString::number(sensitivity, 'f', 1),
                .minimum = kSensitivityMin,
                .maximum = kSensitivityMax};
    }
    // Shown as one comma-separated text, which keysFrom splits again on writing. A key that
    // contains a comma would therefore come back as two.
    case Editor::keys:
        return {.key = property.key,
                .label = property.label,
                .kind = PropertyRowKind::Text,
                .value = element.keys().join(QLatin1Char(','))};
    case Editor::wheelMode:
        // Any mode but "tilt" steers with the finger, so that is what the drop-down shows.
        return choice(property.key, property.label, kWheelModes,
                      element.wheelMode() == u"tilt" ? kWheelModes.first() : kWheelModes.last(),
                      {tr("Tilt (gyroscope)"), tr("Drag (touch)")});
    }
    return {};
}

// Finds the entry for `key` among the properties of the element's kind. Null means the kind does
// not offer it, which makes apply refuse the key.
const ControlProperty *propertyOf(const ControlElement &element, const QString &key)
{
    for (const ControlProperty &property : controlKind(element.type()).properties) {
        if (property.key == key)
            return &property;
    }
    return nullptr;
}

// The d-pad's directions as stored, in their stored order, with `direction` set to `code`;
// the four defaults when nothing usable is stored.
Json dpadCodesWith(const ControlElement &element, const QString &direction, const QString &code)
{
    // Works on a copy, so the element stays as it was until apply assigns the result. With nothing
    // stored, setting "left" returns all four directions, three of them defaults; an entry that is
    // not an object counts as nothing stored.
    const auto stored = element.config().find("dpadCodes");
    Json codes = stored != element.config().end() && stored->is_object()
                     ? *stored
                     : Json::parse(R"({"up":"DPAD_UP","down":"DPAD_DOWN",)"
                                   R"("left":"DPAD_LEFT","right":"DPAD_RIGHT"})");
    codes[toStdString(direction)] = toStdString(code);
    return codes;
}

// Splits at commas, trims each piece and drops empty ones, so "a, ,b," becomes ["a","b"]. Order
// and duplicates are kept.
Json keysFrom(const QString &text)
{
    // Starts as an explicit array so that an empty text is stored as [] and not as null.
    Json keys = Json::array();
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString key = piece.trimmed();
        if (!key.isEmpty())
            keys.push_back(toStdString(key));
    }
    return keys;
}

} // namespace

// The first entry doubles as the fallback: rowsFor shows it for a category that is not in this
// list.
QStringList ElementPropertiesModel::categories()
{
    // Stored in layouts as they stand, so never translated.
    return {QStringLiteral("Custom"),   QStringLiteral("Game Controller"),
            QStringLiteral("Keyboard"), QStringLiteral("Touchpad"),
            QStringLiteral("Media Remote"), QStringLiteral("Driving")};
}

// The comparison is exact, including letter case.
QStringList ElementPropertiesModel::codesFor(const QString &target)
{
    if (target == u"gamepad")
        return listOf(codes::gamepadButtons);
    if (target == u"keyboard")
        return listOf(codes::keyboardKeys);
    if (target == u"mouse")
        return listOf(codes::mouseButtons);
    return {};
}

// The order in which rows are added is their order in the panel. Without a selection the category
// is the only row.
QList<PropertyRow> ElementPropertiesModel::rowsFor(const ControllerLayout &layout,
                                                   const ControlElement *selected)
{
    const QStringList categoryList = categories();
    QList<PropertyRow> rows{choice(QStringLiteral("category"), tr("Category"), categoryList,
                                   categoryList.contains(layout.category) ? layout.category
                                                                          : categoryList.first())};
    if (!selected)
        return rows;
    const ControlElement &element = *selected;
    const double opacity = element.elementOpacity();
    // For 0.855 the sum before the tolerance is 85.99999…, which floor would cut to 85; the
    // tolerance lifts it just past 86. A value such as 0.5 is not affected: 50.500000001 still
    // gives 50.
    const int percent = int(std::floor(opacity * 100 + 0.5 + kPercentTolerance));
    rows << PropertyRow{.key = QStringLiteral("element"),
                        .label = tr("Element"),
                        .kind = PropertyRowKind::Section}
         << PropertyRow{.key = QStringLiteral("label"),
                        .label = tr("Label"),
                        .kind = PropertyRowKind::Text,
                        .value = element.label()}
         << toggle(QStringLiteral("showLabel"), tr("Show label"), element.showLabel())
         << toggle(QStringLiteral("locked"), tr("Locked"), element.locked())
         << PropertyRow{.key = QStringLiteral("opacity"),
                        .label = tr("Opacity"),
                        .kind = PropertyRowKind::Slider,
                        .value = std::clamp(opacity, kOpacityMin, kOpacityMax),
                        .caption = tr("Opacity: %1%").arg(percent),
                        .minimum = kOpacityMin,
                        .maximum = kOpacityMax}
         << PropertyRow{.key = QStringLiteral("color"),
                        .label = tr("Color"),
                        .kind = PropertyRowKind::Swatches,
                        .options = kSwatches,
                        .current = int(kSwatches.indexOf(element.elementColor().value_or(QString())))}
         << PropertyRow{.key = QStringLiteral("stacking"),
                        .label = QString(),
                        .kind = PropertyRowKind::Stacking};
    // The kind's own settings come last, in the order of the control-kind table.
    for (const ControlProperty &property : controlKind(element.type()).properties)
        rows << kindRow(element, property);
    return rows;
}

// The shared keys are tested first and so take precedence over a kind's property of the same name.
// They must match the keys rowsFor gives its rows.
bool ElementPropertiesModel::apply(ControlElement &element, const QString &key,
                                   const QVariant &value)
{
    if (key == u"label") {
        element.setLabel(value.toString());
        return true;
    }
    if (key == u"showLabel") {
        element.setShowLabel(value.toBool());
        return true;
    }
    if (key == u"locked") {
        element.setLocked(value.toBool());
        return true;
    }
    if (key == u"opacity") {
        element.setElementOpacity(value.toDouble());
        return true;
    }
    if (key == u"color") {
        element.setElementColor(value.toString());
        return true;
    }
    // Only keys offered by the kind go further, so an unexpected key cannot add an entry to the
    // config.
    const ControlProperty *property = propertyOf(element, key);
    if (!property)
        return false;
    Json &config = element.config();
    // The editor fixes the JSON type that is stored: an object for directions, then a boolean, a
    // number, an array of texts or a single text.
    switch (property->editor) {
    // Directions are nested under "dpadCodes" rather than stored at the top level, so the whole
    // object is rebuilt with one entry changed.
    case Editor::directionCode:
        config["dpadCodes"] = dpadCodesWith(element, key, value.toString());
        return true;
    case Editor::analog:
        config[toStdString(key)] = value.toBool();
        return true;
    // A value that does not convert to a number becomes 0 and is therefore stored as 0.3.
    case Editor::sensitivity:
        config[toStdString(key)] = std::clamp(value.toDouble(), kSensitivityMin, kSensitivityMax);
        return true;
    case Editor::keys:
        config[toStdString(key)] = keysFrom(value.toString());
        return true;
    // The chosen option text is stored as it stands. A new target leaves the stored code alone; if
    // the code is not offered for that target, codeChoice shows the first one that is.
    case Editor::target:
    case Editor::code:
    case Editor::axis:
    case Editor::wheelMode:
        config[toStdString(key)] = toStdString(value.toString());
        return true;
    }
    return false;
}

void ElementPropertiesModel::show(const ControllerLayout &layout, const ControlElement *selected)
{
    setRows(rowsFor(layout, selected));
}

// An index without a row, or a role not listed here, gives an empty variant.
QVariant ElementPropertiesModel::data(const QModelIndex &index, int role) const
{
    const PropertyRow *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case KeyRole: return row->key;
    case LabelRole: return row->label;
    case KindRole: return QVariant::fromValue(row->kind);
    case OptionsRole: return row->options;
    case OptionLabelsRole: return row->optionLabels;
    case CurrentRole: return row->current;
    case ValueRole: return row->value;
    case CaptionRole: return row->caption;
    case MinimumRole: return row->minimum;
    case MaximumRole: return row->maximum;
    default: return {};
    }
}

// QML delegates bind to these names. A new role needs an entry here as well as a case in data.
QHash<int, QByteArray> ElementPropertiesModel::roleNames() const
{
    return {{KeyRole, "key"},         {LabelRole, "label"},       {KindRole, "kind"},
            {OptionsRole, "options"}, {OptionLabelsRole, "optionLabels"},
            {CurrentRole, "current"}, {ValueRole, "value"},       {CaptionRole, "caption"},
            {MinimumRole, "minimum"}, {MaximumRole, "maximum"}};
}

} // namespace qvo
