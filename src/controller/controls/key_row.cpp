/*
 * Lets several fingers hold different keys of one row at once. press() finds the key and records
 * two things: which code the finger took, in m_points, and that the code is down, in m_held.
 * release() goes from the finger back to its code, so where the finger has slid to does not
 * matter, and up() ends the hold.
 */
#include "controller/controls/key_row.h"

#include <cmath>

namespace qvo {

// `count` must be above zero, which keyRowKeyAt() checks before calling. Three keys across 300
// points get cells of 100, so key 1 spans x 102 to 198.
QRectF keyRowKeyRect(int index, int count, QSizeF size)
{
    const double cell = size.width() / count;
    return QRectF(index * cell, 0, cell, size.height())
        .adjusted(kKeyRowKeyGap, kKeyRowKeyGap, -kKeyRowKeyGap, -kKeyRowKeyGap);
}

std::optional<int> keyRowKeyAt(QPointF pos, int count, QSizeF size)
{
    if (count <= 0 || size.width() <= 0 || pos.x() < 0)
        return std::nullopt;
    const int index = int(std::floor(pos.x() / (size.width() / count)));
    // The cell index alone would accept the gaps: with those three keys x = 101 falls in cell 1
    // but before its box begins at 102, so it hits no key.
    if (index >= count || !keyRowKeyRect(index, count, size).contains(pos))
        return std::nullopt;
    return index;
}

QString keyRowShortLabel(QString code)
{
    if (const qsizetype at = code.indexOf(QLatin1String("KEY_")); at >= 0)
        code.remove(at, 4);
    if (const qsizetype at = code.indexOf(QLatin1String("ARROW_")); at >= 0)
        code.remove(at, 6);
    return code;
}

KeyRowInterpreter::KeyRowInterpreter(const ControlElement &element)
    : m_keys(element.keys()), m_target(targetOf(element))
{
}

QList<InputEvent> KeyRowInterpreter::press(int pointId, QPointF pos, QSizeF size, qint64 ts)
{
    const std::optional<int> index = keyRowKeyAt(pos, int(m_keys.size()), size);
    if (!index || m_points.contains(pointId))
        return {};
    const QString &code = m_keys.at(*index);
    // Recorded before the held check, so a finger landing on a code that is already down is still
    // known by its id, though it sends no second down.
    m_points.insert(pointId, code);
    if (m_held.contains(code))
        return {};
    m_held.append(code);
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::button(code, ButtonState::down, *m_target), ts)};
}

QList<InputEvent> KeyRowInterpreter::move(int, QPointF, QSizeF, qint64)
{
    return {};
}

QList<InputEvent> KeyRowInterpreter::release(int pointId, qint64 ts)
{
    const auto point = m_points.constFind(pointId);
    if (point == m_points.cend())
        return {};
    // Copied because erasing the entry invalidates the iterator and the string it refers to.
    const QString code = *point;
    m_points.erase(point);
    return up(code, ts);
}

QList<InputEvent> KeyRowInterpreter::releaseAll(qint64 ts)
{
    m_points.clear();
    QList<InputEvent> events;
    // Walks a copy, since up() removes codes from m_held during the loop. The ups go out in the
    // order the keys went down.
    for (const QString &code : QStringList(m_held))
        events += up(code, ts);
    return events;
}

QList<InputEvent> KeyRowInterpreter::restate(qint64 ts) const
{
    QList<InputEvent> events;
    if (m_target) {
        for (const QString &code : m_held)
            events.append(stamped(InputEvent::button(code, ButtonState::down, *m_target), ts));
    }
    return events;
}

QList<InputEvent> KeyRowInterpreter::up(const QString &code, qint64 ts)
{
    // A code that has already gone up is no longer listed, so it sends no second up event.
    if (!m_held.removeOne(code))
        return {};
    changed();
    if (!m_target)
        return {};
    return {stamped(InputEvent::button(code, ButtonState::up, *m_target), ts)};
}

} // namespace qvo
