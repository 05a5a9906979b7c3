/*
 * Maps each element type to its starting box, caption and settings and to the factory for its
 * touch interpreter. One static table holds it all: controlBehaviour() indexes it by the enum's
 * numeric value, controlBehaviours() exposes it whole, and makeInterpreter() looks up the row and
 * calls its factory. Rows must therefore stand in the order of ControlElementType, since the
 * lookup never compares a row's own type field.
 */
#include "controller/controls/control_behaviours.h"

#include "controller/controls/button.h"
#include "controller/controls/dpad.h"
#include "controller/controls/joystick.h"
#include "controller/controls/key_row.h"
#include "controller/controls/steering_wheel.h"
#include "controller/controls/touchpad_gesture.h"

#include <array>

namespace qvo {

namespace {

// Adapts an interpreter that needs only the element to the table's factory signature; the category
// is accepted and ignored so that one function pointer type fits every row.
template <class Interpreter>
std::unique_ptr<ControlInterpreter> make(const ControlElement &element,
                                         const std::optional<QString> &)
{
    return std::make_unique<Interpreter>(element);
}

// Buttons need their own factory because the layout's category influences their kind.
std::unique_ptr<ControlInterpreter> makeButton(const ControlElement &element,
                                               const std::optional<QString> &category)
{
    return std::make_unique<ButtonInterpreter>(element, category);
}

const std::array<ControlBehaviour, 6> &table()
{
    // Built on the first call and shared from then on, so references and spans into it stay valid
    // until the program's static objects are destroyed. A new element type needs a row at its enum
    // position and a larger array size, both here and in the return type.
    static const std::array<ControlBehaviour, 6> behaviours{{
        {ControlElementType::button, QRectF(0.4, 0.4, 0.14, 0.18), QStringLiteral("BTN"),
         Json::parse(R"({"target":"gamepad","code":"A"})"), &makeButton},
        {ControlElementType::dpad, QRectF(0.4, 0.35, 0.24, 0.3), QString(),
         Json::parse(R"({"target":"gamepad","dpadCodes":{"up":"DPAD_UP","down":"DPAD_DOWN",)"
                     R"("left":"DPAD_LEFT","right":"DPAD_RIGHT"}})"),
         &make<DpadInterpreter>},
        {ControlElementType::joystick, QRectF(0.4, 0.35, 0.26, 0.4), QString(),
         Json::parse(
             R"({"target":"gamepad","axisCodeX":"LEFT_STICK_X","axisCodeY":"LEFT_STICK_Y"})"),
         &make<JoystickInterpreter>},
        {ControlElementType::touchpad, QRectF(0.3, 0.2, 0.4, 0.5), QStringLiteral("Touchpad"),
         Json::parse(R"({"target":"mouse","sensitivity":1.0})"), &make<TouchpadGesture>},
        {ControlElementType::keyboardRow, QRectF(0.25, 0.4, 0.5, 0.14), QString(),
         Json::parse(R"({"target":"keyboard","keys":["KEY_1","KEY_2","KEY_3"]})"),
         &make<KeyRowInterpreter>},
        {ControlElementType::steeringWheel, QRectF(0.3, 0.15, 0.4, 0.6), QString(),
         Json::parse(R"({"target":"gamepad","wheelMode":"tilt","wheelAxisCode":"LEFT_STICK_X"})"),
         &make<SteeringWheelInterpreter>},
    }};
    return behaviours;
}

} // namespace

const ControlBehaviour &controlBehaviour(ControlElementType type)
{
    // at() checks the bounds, so an enum value with no row throws std::out_of_range instead of
    // reading past the table.
    return table().at(size_t(type));
}

std::span<const ControlBehaviour> controlBehaviours()
{
    return table();
}

std::unique_ptr<ControlInterpreter> makeInterpreter(const ControlElement &element,
                                                    const std::optional<QString> &category)
{
    return controlBehaviour(element.type()).interpreter(element, category);
}

} // namespace qvo
