#pragma once

#include "controller/controls/control_interpreter.h"
#include "models/control_element.h"
#include "models/control_style.h"

#include <QPainter>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace qvo {

// Everything a control is drawn with besides its own state.
struct ControlLook {
    ControlStyle style;
    QvoThemeTokens tokens;
    QvoPlaySkin skin;
    // The layout's category; none outside a play screen.
    std::optional<QString> category;
    // Whether the device can report its tilt; a tilt-mode wheel says so when it cannot.
    bool tiltAvailable = true;
};

// One setting the property panel offers for a kind: the config key it writes, the caption it
// shows and how it is edited.
struct ControlProperty {
    enum class Editor { target, code, directionCode, analog, axis, sensitivity, keys, wheelMode };
    QString key;
    QString label;
    Editor editor;
};

// How one kind of control is edited and drawn: what the property panel offers for it and its
// painter. What a new element of it looks like and what turns its touches into input is
// controller/controls/control_behaviours.h. A new kind is one row of each table, an interpreter
// class and a painter class.
struct ControlKind {
    ControlElementType type;
    std::span<const ControlProperty> properties;
    // Draws the control in a box of `size` as `state` (made by its interpreter) now stands.
    void (*paint)(QPainter &painter, QSizeF size, const ControlInterpreter &state,
                  const ControlElement &element, const ControlLook &look);
};

const ControlKind &controlKind(ControlElementType type);
// Every kind, in the order of ControlElementType.
std::span<const ControlKind> controlKinds();

// Shown on a tilt-mode wheel on a device without a motion sensor.
QString tiltUnavailableHint();

} // namespace qvo
