#pragma once

#include "controller/controls/control_interpreter.h"

#include <QHash>
#include <QRectF>
#include <QStringList>

#include <optional>

namespace qvo {

// Space on every side of each key of a row, in points; a touch there is a near miss of the
// nearest key (the touch geometry hands it over).
inline constexpr double kKeyRowKeyGap = 2.0;

// The box of key `index` of `count` equal keys across a row of `size`, the gap taken off.
QRectF keyRowKeyRect(int index, int count, QSizeF size);
// The key under a point, or none in a gap or outside the row.
std::optional<int> keyRowKeyAt(QPointF pos, int count, QSizeF size);
// A key's caption: the code without its first "KEY_" and then its first "ARROW_" ("KEY_W" is
// "W", "KEY_ARROW_UP" is "UP", "MOUSE_LEFT" stays).
QString keyRowShortLabel(QString code);

// A row of keys, each an independent button under the finger that touched it; a finger that
// slides onto the next key keeps holding the first. A code listed twice is one key held once.
class KeyRowInterpreter final : public ControlInterpreter {
public:
    explicit KeyRowInterpreter(const ControlElement &element);

    QList<InputEvent> press(int pointId, QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> move(int pointId, QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> release(int pointId, qint64 ts) override;
    QList<InputEvent> releaseAll(qint64 ts) override;
    QList<InputEvent> restate(qint64 ts) const override;

    const QStringList &keys() const { return m_keys; }
    bool isHeld(const QString &code) const { return m_held.contains(code); }

private:
    QList<InputEvent> up(const QString &code, qint64 ts);

    const QStringList m_keys;
    const std::optional<InputTarget> m_target;
    // Which code each finger went down on.
    QHash<int, QString> m_points;
    // Held codes in the order they went down.
    QStringList m_held;
};

} // namespace qvo
