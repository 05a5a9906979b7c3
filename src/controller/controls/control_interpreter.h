#pragma once

#include "models/control_element.h"
#include "protocol/input_event.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace qvo {

// The pointer id a mouse drives a control with; touch points use the platform's ids, which are
// never negative.
inline constexpr int kMousePointId = -1;

// `event` as it happened at `ts` (wall-clock milliseconds).
inline InputEvent stamped(InputEvent event, qint64 ts)
{
    event.ts = ts;
    return event;
}

// What one on-screen control does with the fingers (or the mouse) that started on it. Points are
// in the control's own box (logical points, origin top-left, y downward), `size` is the box,
// `ts` the wall-clock time in milliseconds that the events carry. Each call returns the events to
// send, in order; an empty list sends nothing.
//
// A point belongs to the control it went down on for its whole life, so moves and lifts arrive
// here even when the point has slid off the box. A lift and a cancel are the same to every kind.
class ControlInterpreter {
public:
    virtual ~ControlInterpreter() = default;

    virtual QList<InputEvent> press(int pointId, QPointF pos, QSizeF size, qint64 ts) = 0;
    virtual QList<InputEvent> move(int pointId, QPointF pos, QSizeF size, qint64 ts) = 0;
    virtual QList<InputEvent> release(int pointId, qint64 ts) = 0;
    // Lets go of every point at once (a cancelled touch, the window losing focus, the screen
    // being left, the link dropping): whatever the control holds goes up.
    virtual QList<InputEvent> releaseAll(qint64 ts) = 0;
    // The events that bring a host knowing nothing of this control (a new session after the link
    // came back) to what the control holds now; nothing for a control at rest.
    virtual QList<InputEvent> restate(qint64 ts) const;
    // Whether the control is steered by the device's tilt, and its answer to one tilt sample
    // (−1…1); a control that does not follow tilt sends nothing.
    virtual bool followsTilt() const { return false; }
    virtual QList<InputEvent> tilt(double value, qint64 ts);
    // Whether the device has a working motion sensor; a control made for tilt falls back to
    // touch without one. True until told otherwise.
    virtual void setTiltAvailable(bool) {}

    // Changes whenever what the control draws changes, so its item repaints only then.
    quint64 revision() const { return m_revision; }

protected:
    // The element's target; none when its text names no target, in which case the control
    // still moves and shows its state but sends nothing.
    static std::optional<InputTarget> targetOf(const ControlElement &element);
    void changed() { ++m_revision; }

private:
    quint64 m_revision = 0;
};

// A control that follows one finger (button, d-pad, stick, dragged wheel): the first point down
// owns it, and other fingers on it change nothing until that one lifts. A kind says what the
// owning point means where it goes down (`down`) and where it moves (`follow`), what letting go
// sends (`rest`), and whether it is at rest already (`atRest`: letting go of everything then
// sends nothing).
class OneFingerInterpreter : public ControlInterpreter {
public:
    QList<InputEvent> press(int pointId, QPointF pos, QSizeF size, qint64 ts) final;
    QList<InputEvent> move(int pointId, QPointF pos, QSizeF size, qint64 ts) final;
    QList<InputEvent> release(int pointId, qint64 ts) final;
    QList<InputEvent> releaseAll(qint64 ts) final;

protected:
    // Whether a point going down may take the control now.
    virtual bool canTake() const { return true; }
    virtual QList<InputEvent> down(QPointF pos, QSizeF size, qint64 ts)
    {
        return follow(pos, size, ts);
    }
    virtual QList<InputEvent> follow(QPointF pos, QSizeF size, qint64 ts) = 0;
    virtual QList<InputEvent> rest(qint64 ts) = 0;
    virtual bool atRest() const = 0;

private:
    std::optional<int> m_owner;
};

} // namespace qvo
