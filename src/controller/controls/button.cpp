/*
 * Turns one finger on a button into down and up events and decides which look the button takes.
 * The kind is settled once, at construction; after that down() and follow() both go through
 * pressWith(), which records the press before building its event, and rest() clears that record.
 * restate() repeats the recorded press with its last value. Without a target the press is still
 * recorded and the revision still rises, but no event is returned.
 */
#include "controller/controls/button.h"

#include <algorithm>

namespace qvo {

namespace {

const QString kGamepad = QStringLiteral("gamepad");

} // namespace

bool isFaceCode(const QString &code)
{
    const QString upper = code.toUpper();
    return upper == u"A" || upper == u"B" || upper == u"X" || upper == u"Y";
}

HardwareButtonKind buttonKindFor(bool analog, const QString &code,
                                 const std::optional<QString> &category, const QString &target)
{
    const bool gamepad = target == kGamepad;
    if (gamepad && isFaceCode(code))
        return HardwareButtonKind::face;
    if (gamepad && (code == u"LB" || code == u"RB"))
        return HardwareButtonKind::shoulder;
    // A gamepad "LT" or "RT" that is not analog falls past this rule and ends as generic, unless
    // the category makes it a media key.
    if (gamepad && analog && (code == u"LT" || code == u"RT"))
        return HardwareButtonKind::trigger;
    if (target == u"mouse")
        return HardwareButtonKind::mouse;
    if (category && category->contains(u"media", Qt::CaseInsensitive))
        return HardwareButtonKind::media;
    if (target == u"keyboard")
        return HardwareButtonKind::keycap;
    return HardwareButtonKind::generic;
}

double triggerLevelFromDy(double dy, double height)
{
    // Avoids dividing by zero before layout. With a height of 120, a finger at dy 30 gives 1 -
    // 30/120 = 0.75.
    const double h = height > 0 ? height : 1.0;
    return std::clamp(1.0 - dy / h, 0.0, 1.0);
}

// The kind is computed from m_code and m_analog, so both must stay declared before m_kind in the
// class. It takes the raw target text, while m_target is the parsed one and may be none.
ButtonInterpreter::ButtonInterpreter(const ControlElement &element,
                                     const std::optional<QString> &category)
    : m_code(element.code()),
      m_analog(element.analog()),
      m_target(targetOf(element)),
      m_kind(buttonKindFor(m_analog, m_code, category, element.target()))
{
}

QList<InputEvent> ButtonInterpreter::down(QPointF pos, QSizeF size, qint64 ts)
{
    return pressWith(m_analog ? std::optional(triggerLevelFromDy(pos.y(), size.height()))
                              : std::nullopt,
                     ts);
}

QList<InputEvent> ButtonInterpreter::follow(QPointF pos, QSizeF size, qint64 ts)
{
    // A plain button has nothing new to say while the finger moves; its down event was sent on
    // touch.
    if (!m_analog)
        return {};
    return pressWith(triggerLevelFromDy(pos.y(), size.height()), ts);
}

QList<InputEvent> ButtonInterpreter::restate(qint64 ts) const
{
    if (!m_pressed || !m_target)
        return {};
    return {stamped(InputEvent::button(m_code, ButtonState::down, *m_target, m_value), ts)};
}

QList<InputEvent> ButtonInterpreter::pressWith(std::optional<double> value, qint64 ts)
{
    m_pressed = true;
    m_value = value;
    // Other analog buttons keep their pressure in m_value alone, so their triggerLevel() stays 0.
    if (m_kind == HardwareButtonKind::trigger && value)
        m_triggerLevel = *value;
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::button(m_code, ButtonState::down, *m_target, value), ts)};
}

QList<InputEvent> ButtonInterpreter::rest(qint64 ts)
{
    if (!m_pressed)
        return {};
    m_pressed = false;
    m_value.reset();
    m_triggerLevel = 0.0;
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::button(m_code, ButtonState::up, *m_target), ts)};
}

} // namespace qvo
