#pragma once

#include "controller/controls/control_interpreter.h"

#include <QMap>
#include <QRectF>
#include <QString>

#include <optional>

namespace qvo {

// The square the cross of a d-pad box `size` is drawn in and read from: side min(width, height),
// centred in the box, so all four arms fit whatever the box's aspect ratio. It is a 3 × 3 grid of
// cells of side / 3.
QRectF dpadGrid(QSizeF size);

// The cell of one arm ("up", "down", "left" or "right") in box coordinates.
QRectF dpadArmRect(QStringView direction, QSizeF size);

// The direction under a point of a d-pad box `size`: the middle cells of the grid's top row,
// bottom row, left and right column are "up", "down", "left" and "right"; the centre and the
// corners give none. Points outside the grid count as the nearest row or column, so a finger
// dragged far past an arm still holds it.
std::optional<QString> dpadDirectionAt(QPointF pos, QSizeF size);

// A four-way pad: the finger's cell decides the one direction held; sliding to another arm sends
// the old direction's up before the new one's down, sliding into the centre or a corner lets go.
// A direction the element does not map is neither sent nor held.
class DpadInterpreter final : public OneFingerInterpreter {
public:
    explicit DpadInterpreter(const ControlElement &element);

    QList<InputEvent> restate(qint64 ts) const override;

    // The held direction, if any.
    const std::optional<QString> &held() const { return m_held; }

private:
    QList<InputEvent> follow(QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> rest(qint64 ts) override { return moveTo(std::nullopt, ts); }
    bool atRest() const override { return !m_held; }
    QList<InputEvent> moveTo(const std::optional<QString> &direction, qint64 ts);

    const QMap<QString, QString> m_codes;
    const std::optional<InputTarget> m_target;
    std::optional<QString> m_held;
};

} // namespace qvo
