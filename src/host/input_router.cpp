/*
 * Carries a controller's input events to the mouse, keyboard and gamepad of one device set. A
 * message comes in through the list overload, which passes its events in order to the single-event
 * overload and flushes the devices once at the end; button events go on to routeButton. The
 * single-event overload does not flush, so a caller using it alone gets no flush from here.
 */
#include "host/input_router.h"

#include "virtual_input/injection_error.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRouter, "qvo.host.router", QtWarningMsg)

namespace qvo {

InputRouter::InputRouter(VirtualDeviceSet devices) : m_devices(std::move(devices)) {}

void InputRouter::route(const InputEvent &event) const
{
    try {
        switch (event.kind) {
        case InputKind::button:
            routeButton(event);
            break;
        case InputKind::axis:
            // The code must be present, but a missing value counts as 0.0.
            if (event.target == InputTarget::gamepad && event.code)
                m_devices.gamepad().setAxis(*event.code, event.value.value_or(0.0));
            break;
        case InputKind::pointer:
            if (event.target == InputTarget::mouse)
                m_devices.mouse().moveRelative(event.dx.value_or(0.0), event.dy.value_or(0.0));
            break;
        case InputKind::scroll:
            if (event.target == InputTarget::mouse)
                m_devices.mouse().scroll(event.dy.value_or(0.0));
            break;
        case InputKind::motion:
            break;
        }
    } catch (const InjectionError &error) {
        // Caught per event, so one failed injection does not keep the later events of the same
        // message from being applied.
        qCWarning(lcRouter) << "Could not inject" << event.toString() << ":" << error.what();
    }
}

void InputRouter::route(const QList<InputEvent> &events) const
{
    for (const InputEvent &event : events)
        route(event);
    m_devices.flush();
}

void InputRouter::routeButton(const InputEvent &event) const
{
    // Both are optional; without a code or a state it is unknown what to press or whether to
    // release it.
    if (!event.code || !event.state)
        return;
    const QString &code = *event.code;
    const bool pressed = *event.state == ButtonState::down;
    switch (event.target) {
    case InputTarget::mouse:
        pressed ? m_devices.mouse().buttonDown(code) : m_devices.mouse().buttonUp(code);
        break;
    case InputTarget::keyboard:
        pressed ? m_devices.keyboard().keyDown(code) : m_devices.keyboard().keyUp(code);
        break;
    case InputTarget::gamepad:
        // An analog trigger's pressure travels as the value; a press without one is full.
        if (pressed)
            m_devices.gamepad().buttonDown(code, event.value.value_or(1.0));
        else
            m_devices.gamepad().buttonUp(code);
        break;
    }
}

} // namespace qvo
