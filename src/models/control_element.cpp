/*
 * Holds one control of a layout and converts it to and from JSON. fromJson checks the fields and
 * takes over the settings map whole, unknown keys included; toJson writes it back. The getters
 * look into m_config on each call, so a setter's change shows at once and there is no second copy
 * to keep in step. Defaults are supplied on reading and are not written into the map.
 */
#include "models/control_element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qvo {

namespace {

// The order must match the enumerators of ControlElementType, since toName and elementTypeFromName
// convert by position. A new type needs its name at the same place here.
constexpr std::array typeNames{QLatin1String("button"),      QLatin1String("dpad"),
                               QLatin1String("joystick"),    QLatin1String("touchpad"),
                               QLatin1String("keyboardRow"), QLatin1String("steeringWheel")};

// These bounds apply when setElementOpacity stores a value, so 0.05 is stored as 0.1;
// elementOpacity does not use them.
constexpr double kMinOpacity = 0.1;
constexpr double kMaxOpacity = 1.0;

// Copying and writing JSON recurse once per level, so a pasted text nested a hundred thousand
// levels deep would overflow the stack long after it decoded. Real settings nest two levels.
constexpr int kMaxConfigDepth = 64;

// Looks no deeper than `levels` below `value`, so the check itself stays shallow.
bool nestedDeeperThan(const Json &value, int levels)
{
    if (!value.is_structured())
        return false;
    // The budget is spent, so one more array or object is too deep, even an empty one. The config
    // object itself is tested with 64 and its children with 63, so 64 nested containers pass,
    // config counted, and a 65th is refused.
    if (levels == 0)
        return true;
    return std::any_of(value.begin(), value.end(),
                       [levels](const Json &child) { return nestedDeeperThan(child, levels - 1); });
}

double requireNumber(const Json &object, const char *key)
{
    if (const auto number = json::optionalNumber(object, key))
        return *number;
    throw FormatError(std::string("Missing required field '") + key + "'");
}

} // namespace

QLatin1String toName(ControlElementType type)
{
    // The index is not checked, so the type must be one of the declared enumerators.
    return typeNames[size_t(type)];
}

ControlElementType elementTypeFromName(QStringView name)
{
    const auto it = std::find(typeNames.begin(), typeNames.end(), name);
    if (it == typeNames.end())
        throw FormatError("Unknown element type: " + name.toUtf8().toStdString());
    // The distance from the start is the enumerator's value: "joystick" is found at index 2 and
    // gives the third enumerator.
    return ControlElementType(it - typeNames.begin());
}

ControlElement::ControlElement(QString id, ControlElementType type, double x, double y, double w,
                               double h, QString label, Json config)
    : m_id(std::move(id)), m_type(type), m_x(x), m_y(y), m_w(w), m_h(h), m_label(std::move(label)),
      m_config(std::move(config))
{}

ControlElement ControlElement::fromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("An element must be a JSON object");
    QString id = json::requireString(object, "id");
    const ControlElementType type = elementTypeFromName(json::requireString(object, "type"));
    const double x = requireNumber(object, "x");
    const double y = requireNumber(object, "y");
    const double w = requireNumber(object, "w");
    const double h = requireNumber(object, "h");
    QString label = json::optionalString(object, "label", QString());
    // An absent or null "config" leaves this empty object, so the accessors have a map to search
    // and every setting takes its default.
    Json config = Json::object();
    const auto stored = object.find("config");
    if (stored != object.end() && !stored->is_null()) {
        if (!stored->is_object())
            throw FormatError("Field 'config' must be an object");
        // Must run before the assignment below, because copying the value already recurses through
        // all its levels.
        if (nestedDeeperThan(*stored, kMaxConfigDepth))
            throw FormatError("Field 'config' is nested too deeply");
        config = *stored;
    }
    return ControlElement(std::move(id), type, x, y, w, h, std::move(label), std::move(config));
}

Json ControlElement::toJson() const
{
    const QLatin1String typeName = toName(m_type);
    Json object = Json::object();
    object["id"] = toStdString(m_id);
    object["type"] = std::string_view(typeName.data(), size_t(typeName.size()));
    object["x"] = m_x;
    object["y"] = m_y;
    object["w"] = m_w;
    object["h"] = m_h;
    object["label"] = toStdString(m_label);
    object["config"] = m_config;
    return object;
}

const Json *ControlElement::setting(const char *key) const
{
    // The result points into m_config and holds only until the map changes. The getters read it at
    // once and return values of their own.
    const auto it = m_config.find(key);
    if (it == m_config.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString ControlElement::textSetting(const char *key, const QString &fallback) const
{
    // The type is tested first because get_ref throws when the value is not a string.
    const Json *value = setting(key);
    if (!value || !value->is_string())
        return fallback;
    return toQString(value->get_ref<const std::string &>());
}

bool ControlElement::isTrue(const char *key) const
{
    const Json *value = setting(key);
    // Only a JSON true counts; the number 1 and the text "true" both give false.
    return value && value->is_boolean() && value->get<bool>();
}

QString ControlElement::target() const
{
    return textSetting("target", QStringLiteral("gamepad"));
}

void ControlElement::setTarget(const QString &target)
{
    m_config["target"] = toStdString(target);
}

QString ControlElement::code() const
{
    return textSetting("code", QString());
}

void ControlElement::setCode(const QString &code)
{
    m_config["code"] = toStdString(code);
}

bool ControlElement::analog() const
{
    return isTrue("analog");
}

QString ControlElement::axisCodeX() const
{
    return textSetting("axisCodeX", QStringLiteral("LEFT_STICK_X"));
}

QString ControlElement::axisCodeY() const
{
    return textSetting("axisCodeY", QStringLiteral("LEFT_STICK_Y"));
}

double ControlElement::sensitivity() const
{
    const Json *value = setting("sensitivity");
    // Integers and reals both count as numbers, but the text "2" gives 1.0. The range is not
    // checked.
    return value && value->is_number() ? value->get<double>() : 1.0;
}

QString ControlElement::wheelMode() const
{
    return textSetting("wheelMode", QStringLiteral("tilt"));
}

QString ControlElement::wheelAxisCode() const
{
    return textSetting("wheelAxisCode", QStringLiteral("LEFT_STICK_X"));
}

QStringList ControlElement::keys() const
{
    const Json *value = setting("keys");
    // The default row stands in only when no array is stored. A stored empty array gives an empty
    // list, and ["KEY_A", 5] gives KEY_A alone.
    if (!value || !value->is_array())
        return {QStringLiteral("KEY_W")};
    QStringList keys;
    for (const Json &item : *value) {
        if (item.is_string())
            keys.append(toQString(item.get_ref<const std::string &>()));
    }
    return keys;
}

QMap<QString, QString> ControlElement::dpadCodes() const
{
    const Json *value = setting("dpadCodes");
    if (!value || !value->is_object()) {
        return {{QStringLiteral("up"), QStringLiteral("DPAD_UP")},
                {QStringLiteral("down"), QStringLiteral("DPAD_DOWN")},
                {QStringLiteral("left"), QStringLiteral("DPAD_LEFT")},
                {QStringLiteral("right"), QStringLiteral("DPAD_RIGHT")}};
    }
    // A stored object replaces the four defaults as a whole instead of being merged with them:
    // {"up": "KEY_W"} gives a map with that one entry.
    QMap<QString, QString> codes;
    for (const auto &[direction, code] : value->items()) {
        if (code.is_string())
            codes.insert(toQString(direction), toQString(code.get_ref<const std::string &>()));
    }
    return codes;
}

std::optional<QString> ControlElement::elementColor() const
{
    const Json *value = setting("color");
    // A stored "" comes back as an empty text, not as none; ControlStyle treats both alike and
    // uses the theme's colours.
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get_ref<const std::string &>());
}

void ControlElement::setElementColor(const std::optional<QString> &color)
{
    // Removing the key, rather than storing null or "", leaves no trace of the colour in the
    // written JSON.
    if (color && !color->isEmpty())
        m_config["color"] = toStdString(*color);
    else
        m_config.erase("color");
}

double ControlElement::elementOpacity() const
{
    const Json *value = setting("opacity");
    return value && value->is_number() ? value->get<double>() : 1.0;
}

void ControlElement::setElementOpacity(double opacity)
{
    m_config["opacity"] = std::clamp(opacity, kMinOpacity, kMaxOpacity);
}

bool ControlElement::showLabel() const
{
    const Json *value = setting("showLabel");
    // Unlike isTrue, this falls back to true, so a caption is hidden only by a stored JSON false.
    return value && value->is_boolean() ? value->get<bool>() : true;
}

void ControlElement::setShowLabel(bool show)
{
    m_config["showLabel"] = show;
}

int ControlElement::zOrder() const
{
    const Json *value = setting("zOrder");
    if (!value || !value->is_number())
        return 0;
    // Imported JSON may hold any number; keep the conversion defined for values beyond int.
    const double truncated = std::trunc(value->get<double>());
    // Both limits of int are exact as doubles, so the clamp cannot round past them. A stored -2.7
    // gives -2, and 1e12 gives the largest int.
    return int(std::clamp(truncated, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

void ControlElement::setZOrder(int zOrder)
{
    m_config["zOrder"] = zOrder;
}

bool ControlElement::locked() const
{
    return isTrue("locked");
}

void ControlElement::setLocked(bool locked)
{
    m_config["locked"] = locked;
}

} // namespace qvo
