#pragma once

#include "controller/controls/control_interpreter.h"
#include "models/control_element.h"
#include "protocol/json.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace qvo {

// What a control of one element type starts as and what drives it: a new element's box (in
// canvas fractions), caption and settings, and the interpreter of its touches. How a kind is drawn
// and edited is the app's (app/controls/control_kinds.h); this half needs no GUI library.
struct ControlBehaviour {
    ControlElementType type;
    QRectF defaultRect;
    QString defaultLabel;
    Json defaultConfig;
    std::unique_ptr<ControlInterpreter> (*interpreter)(const ControlElement &element,
                                                       const std::optional<QString> &category);
};

const ControlBehaviour &controlBehaviour(ControlElementType type);
// Every element type's behaviour, in the order of ControlElementType.
std::span<const ControlBehaviour> controlBehaviours();

// The interpreter that drives `element` in a layout of `category`.
std::unique_ptr<ControlInterpreter> makeInterpreter(const ControlElement &element,
                                                    const std::optional<QString> &category);

} // namespace qvo
