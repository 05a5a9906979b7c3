/*
 * Reads a finger's position as one of four directions and turns changes of direction into button
 * events. Hit testing and the arm rectangles share dpadGrid(), so what is drawn and what is
 * touched agree. Touches, moves and lifts all end in moveTo(), the one place that changes the held
 * direction.
 */
#include "controller/controls/dpad.h"

#include <algorithm>
#include <cmath>

namespace qvo {

namespace {

int cellIndex(double coordinate, double cell)
{
    // A box without area counts as the middle cell, which gives no direction and avoids dividing
    // by zero.
    if (cell <= 0)
        return 1;
    return std::clamp(int(std::floor(coordinate / cell)), 0, 2);
}

} // namespace

QRectF dpadGrid(QSizeF size)
{
    const double side = std::max(0.0, std::min(size.width(), size.height()));
    return QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QRectF dpadArmRect(QStringView direction, QSizeF size)
{
    const QRectF grid = dpadGrid(size);
    const double cell = grid.width() / 3;
    int column = 1;
    int row = 1;
    if (direction == u"up")
        row = 0;
    else if (direction == u"down")
        row = 2;
    else if (direction == u"left")
        column = 0;
    else if (direction == u"right")
        column = 2;
    // An unknown direction leaves row and column at 1, the centre cell. In a 240 × 120 box the
    // grid starts at x 60 with cells of 40, so "left" is the cell at (60, 40).
    return QRectF(grid.left() + column * cell, grid.top() + row * cell, cell, cell);
}

std::optional<QString> dpadDirectionAt(QPointF pos, QSizeF size)
{
    const QRectF grid = dpadGrid(size);
    const double cell = grid.width() / 3.0;
    // In a 240 × 120 box the point (110, 10) lies 50 into the grid: column 50/40 gives 1, row
    // 10/40 gives 0, so it is "up".
    const int column = cellIndex(pos.x() - grid.left(), cell);
    const int row = cellIndex(pos.y() - grid.top(), cell);
    if (column == 1 && row == 0)
        return QStringLiteral("up");
    if (column == 1 && row == 2)
        return QStringLiteral("down");
    if (column == 0 && row == 1)
        return QStringLiteral("left");
    if (column == 2 && row == 1)
        return QStringLiteral("right");
    return std::nullopt;
}

DpadInterpreter::DpadInterpreter(const ControlElement &element)
    : m_codes(element.dpadCodes()), m_target(targetOf(element))
{
}

QList<InputEvent> DpadInterpreter::follow(QPointF pos, QSizeF size, qint64 ts)
{
    return moveTo(dpadDirectionAt(pos, size), ts);
}

QList<InputEvent> DpadInterpreter::restate(qint64 ts) const
{
    if (!m_held || !m_target)
        return {};
    return {stamped(InputEvent::button(m_codes.value(*m_held), ButtonState::down, *m_target), ts)};
}

QList<InputEvent> DpadInterpreter::moveTo(const std::optional<QString> &direction, qint64 ts)
{
    // Unmapped directions count as none: nothing is held or drawn for them.
    const std::optional<QString> next =
        direction && m_codes.contains(*direction) ? direction : std::nullopt;
    // Moving within one arm, or between the centre and a corner, changes nothing and sends
    // nothing.
    if (next == m_held)
        return {};
    QList<InputEvent> events;
    if (m_held && m_target)
        events.append(stamped(InputEvent::button(m_codes.value(*m_held), ButtonState::up, *m_target), ts));
    if (next && m_target)
        events.append(stamped(InputEvent::button(m_codes.value(*next), ButtonState::down, *m_target), ts));
    // Updated only after the up event above has read the old direction, and even without a target
    // so that the pad still shows the press.
    m_held = next;
    changed();
    return events;
}

} // namespace qvo
