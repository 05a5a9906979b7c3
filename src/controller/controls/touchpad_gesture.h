#pragma once

#include "controller/controls/control_interpreter.h"

#include <QList>

#include <optional>

namespace qvo {

// A finger that travelled further than this (points) is no tap, and two fingers of which one
// travelled further scroll rather than tap.
inline constexpr double kTapTravelLimit = 8.0;
// Two taps at most this far apart in time (release to release, ms) and space (down point to down
// point, points), both inclusive, are a double tap.
inline constexpr qint64 kDoubleTapIntervalMs = 320;
inline constexpr double kDoubleTapDistance = 24.0;

// A laptop-style touchpad fed with raw touch points: one finger moves the pointer (scaled by the
// sensitivity), two fingers moving together scroll, a tap clicks the left button, a second tap
// soon after at nearly the same place double-clicks, a two-finger tap clicks the right button.
// The down and up of one click come back from the same call, so they travel in one batch.
class TouchpadGesture final : public ControlInterpreter {
public:
    explicit TouchpadGesture(const ControlElement &element);

    QList<InputEvent> press(int pointId, QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> move(int pointId, QPointF pos, QSizeF size, qint64 ts) override;
    QList<InputEvent> release(int pointId, qint64 ts) override;
    QList<InputEvent> releaseAll(qint64 ts) override;

    // At least one finger is on the pad.
    bool active() const { return !m_fingers.isEmpty(); }

private:
    struct Finger {
        int id;
        QPointF start;
        QPointF last;
        double travel() const;
    };

    Finger *finger(int pointId);
    QPointF midpoint() const;
    QList<InputEvent> click(const QString &code, qint64 ts) const;

    const std::optional<InputTarget> m_target;
    const double m_sensitivity;
    // In the order the fingers went down.
    QList<Finger> m_fingers;
    bool m_twoFinger = false;
    bool m_twoFingerMoved = false;
    std::optional<QPointF> m_lastMidpoint;
    std::optional<qint64> m_lastTapTime;
    std::optional<QPointF> m_lastTapPosition;
};

} // namespace qvo
