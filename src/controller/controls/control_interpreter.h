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

    // Whether a point going down at `pos` is taken by this control; a point not taken falls
    // through to whatever lies beneath.
    virtual bool takes(QPointF pos, QSizeF size) const;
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

// The single point a one-gesture control (button, d-pad, stick, dragged wheel) follows: the first
// one down; other fingers on the same control are taken but change nothing until it lifts.
class GestureOwner {
public:
    bool claim(int pointId);
    bool owns(int pointId) const { return m_pointId == pointId; }
    bool active() const { return m_pointId.has_value(); }
    // True when `pointId` was the owner, which is then let go.
    bool letGo(int pointId);
    void reset() { m_pointId.reset(); }

private:
    std::optional<int> m_pointId;
};

} // namespace qvo
