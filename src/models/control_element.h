#pragma once

#include "protocol/json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qvo {

// Which control the play surface builds for an element. Enumerators are spelled as their JSON
// names.
enum class ControlElementType { button, dpad, joystick, touchpad, keyboardRow, steeringWheel };

QLatin1String toName(ControlElementType type);
// Exact, case-sensitive; raises FormatError("Unknown element type: …").
ControlElementType elementTypeFromName(QStringView name);

// One control on a layout: a rectangle on the play canvas, a caption and an open map of settings.
// Geometry is in fractions of the canvas: x and w of its width, y and h of its height, origin at
// the top-left corner, y downward; nominally 0…1 but never clamped here.
//
// The settings map keeps its insertion order, and keys that no accessor knows are kept as they
// are through decoding, copying and encoding. Getters read one key with its default; an absent
// key, a JSON null or a value of another JSON type than the key's gives the default.
class ControlElement {
public:
    ControlElement(QString id, ControlElementType type, double x, double y, double w, double h,
                   QString label = QString(), Json config = Json::object());

    // Raises FormatError for a missing or non-text "id", a missing or unknown "type", a missing
    // or non-numeric coordinate, a non-text "label", a non-object "config", or a "config" whose
    // values nest arrays and objects more than 64 levels deep.
    static ControlElement fromJson(const Json &object);
    // Keys "id", "type", "x", "y", "w", "h", "label", "config", always all eight.
    Json toJson() const;

    const QString &id() const { return m_id; }
    ControlElementType type() const { return m_type; }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double w() const { return m_w; }
    double h() const { return m_h; }
    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }
    void setW(double w) { m_w = w; }
    void setH(double h) { m_h = h; }

    // "" when the element has no caption.
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

    const Json &config() const { return m_config; }
    Json &config() { return m_config; }

    // The wire name of the input target: "gamepad" (default), "keyboard" or "mouse".
    QString target() const;
    void setTarget(const QString &target);
    // A button's input code; "" by default.
    QString code() const;
    void setCode(const QString &code);
    // A button reports pressure only when "analog" holds the JSON value true.
    bool analog() const;
    QString axisCodeX() const;
    QString axisCodeY() const;
    // Factor on a touchpad's finger movement; 1.0 by default.
    double sensitivity() const;
    // "tilt" (default) steers with the device's tilt; any other text with the finger.
    QString wheelMode() const;
    QString wheelAxisCode() const;
    // A key row's codes, left to right; non-text items are left out.
    QStringList keys() const;
    // Direction ("up", "down", "left", "right") to code. A direction missing from a stored
    // object sends nothing; non-text codes are left out.
    QMap<QString, QString> dpadCodes() const;

    // The element's own colour text ("#RRGGBB" or "#AARRGGBB"), or none for the theme colour.
    std::optional<QString> elementColor() const;
    // None or "" removes the colour.
    void setElementColor(const std::optional<QString> &color);
    // The element's own opacity factor as stored (1.0 when absent); not clamped on reading,
    // since imported JSON may hold any number.
    double elementOpacity() const;
    // Stores the value clamped to 0.1…1.0.
    void setElementOpacity(double opacity);
    bool showLabel() const;
    void setShowLabel(bool show);
    // Stacking order, higher above lower; a real number is truncated toward zero.
    int zOrder() const;
    void setZOrder(int zOrder);
    // The editor leaves the element in place only when "locked" holds the JSON value true.
    bool locked() const;
    void setLocked(bool locked);

private:
    // The stored value, or null when the key is absent or holds null.
    const Json *setting(const char *key) const;
    QString textSetting(const char *key, const QString &fallback) const;
    bool isTrue(const char *key) const;

    QString m_id;
    ControlElementType m_type;
    double m_x;
    double m_y;
    double m_w;
    double m_h;
    QString m_label;
    Json m_config;
};

} // namespace qvo
