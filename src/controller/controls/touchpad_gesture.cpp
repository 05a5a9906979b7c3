/*
 * Tracks the fingers on a touchpad and turns their movement into pointer, scroll and click events.
 * A press only records state; a move sends pointer motion for one finger or scrolling for more,
 * and clicks are decided when the last finger lifts. m_twoFinger stays set until the pad is empty,
 * so the last finger of a two-finger gesture cannot also count as a left tap. Without a target the
 * fingers are still tracked, but no event comes out.
 */
#include "controller/controls/touchpad_gesture.h"

#include <algorithm>
#include <cmath>

namespace qvo {

namespace {

const QString kLeft = QStringLiteral("MOUSE_LEFT");
const QString kRight = QStringLiteral("MOUSE_RIGHT");

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

// The straight line between the ends, not the path covered: a finger that wanders off and comes
// back can still be a tap.
double TouchpadGesture::Finger::travel() const
{
    return distance(start, last);
}

TouchpadGesture::TouchpadGesture(const ControlElement &element)
    : m_target(targetOf(element)), m_sensitivity(element.sensitivity())
{
}

// The pointer leads into m_fingers and holds only until that list changes.
TouchpadGesture::Finger *TouchpadGesture::finger(int pointId)
{
    const auto it = std::find_if(m_fingers.begin(), m_fingers.end(),
                                 [pointId](const Finger &f) { return f.id == pointId; });
    return it == m_fingers.end() ? nullptr : &*it;
}

// Needs at least one finger down, since it divides by their number.
QPointF TouchpadGesture::midpoint() const
{
    QPointF sum;
    for (const Finger &f : m_fingers)
        sum += f.last;
    return sum / double(m_fingers.size());
}

QList<InputEvent> TouchpadGesture::press(int pointId, QPointF pos, QSizeF, qint64)
{
    // A repeated press of a known finger is ignored, so its start point stays the one travel is
    // measured from.
    if (finger(pointId))
        return {};
    const bool wasActive = active();
    m_fingers.append({pointId, pos, pos});
    if (!wasActive)
        changed();
    if (m_fingers.size() == 2) {
        m_twoFinger = true;
        m_twoFingerMoved = false;
        m_lastMidpoint = midpoint();
        // A second finger breaks the tap sequence, so a tap before this gesture cannot pair with
        // one after it.
        m_lastTapTime.reset();
        m_lastTapPosition.reset();
    }
    return {};
}

QList<InputEvent> TouchpadGesture::move(int pointId, QPointF pos, QSizeF, qint64 ts)
{
    Finger *moved = finger(pointId);
    if (!moved)
        return {};
    const QPointF delta = pos - moved->last;
    moved->last = pos;

    // Even movement within the tap limit is sent, so a tap that slides 5 points moves the pointer
    // and still clicks.
    if (m_fingers.size() == 1) {
        const QPointF d = delta * m_sensitivity;
        if (d.isNull() || !m_target)
            return {};
        return {stamped(InputEvent::pointer(*m_target, d.x(), d.y()), ts)};
    }

    // Once set, this lasts even if the fingers return to their start points, so a scroll does not
    // end in a right click.
    if (std::any_of(m_fingers.cbegin(), m_fingers.cend(),
                    [](const Finger &f) { return f.travel() > kTapTravelLimit; }))
        m_twoFingerMoved = true;
    const QPointF m = midpoint();
    if (!m_lastMidpoint) {
        m_lastMidpoint = m;
        return {};
    }
    // Each call moves one finger, so with two down the midpoint shifts by half: two fingers moving
    // 10 points each give two scrolls of 5, at sensitivity 1.
    const QPointF s = (m - *m_lastMidpoint) * m_sensitivity;
    m_lastMidpoint = m;
    if (s.isNull() || !m_target)
        return {};
    // Fingers moving up scroll up: the wheel's dy is positive upward.
    return {stamped(InputEvent::scroll(*m_target, s.x(), -s.y()), ts)};
}

QList<InputEvent> TouchpadGesture::release(int pointId, qint64 ts)
{
    const Finger *lifted = finger(pointId);
    if (!lifted)
        return {};
    // Copied out before the removal below, which invalidates `lifted`.
    const double travel = lifted->travel();
    const QPointF start = lifted->start;
    m_fingers.removeIf([pointId](const Finger &f) { return f.id == pointId; });
    const bool wasTwo = m_twoFinger;
    const bool moved = m_twoFingerMoved;

    if (!m_fingers.isEmpty()) {
        if (m_fingers.size() == 1)
            m_lastMidpoint.reset();
        return {};
    }
    changed();
    m_lastMidpoint.reset();
    m_twoFinger = false;
    m_twoFingerMoved = false;

    if (wasTwo && !moved) {
        m_lastTapTime.reset();
        m_lastTapPosition.reset();
        return click(kRight, ts);
    }
    if (wasTwo || travel > kTapTravelLimit)
        return {};
    // After a tap released at 1000 ms, one released at 1320 still pairs with it, while one at 1321
    // starts a new sequence.
    if (m_lastTapTime && m_lastTapPosition && ts - *m_lastTapTime <= kDoubleTapIntervalMs &&
        distance(start, *m_lastTapPosition) <= kDoubleTapDistance) {
        // Forgetting the tap keeps a third quick tap from pairing with the second.
        m_lastTapTime.reset();
        m_lastTapPosition.reset();
        return click(kLeft, ts) + click(kLeft, ts);
    }
    m_lastTapTime = ts;
    m_lastTapPosition = start;
    return click(kLeft, ts);
}

QList<InputEvent> TouchpadGesture::releaseAll(qint64)
{
    // Nothing of a touchpad stays pressed on the host: its clicks go down and up together. The
    // fingers are forgotten without a click, since the gesture did not end by a lift.
    if (m_fingers.isEmpty())
        return {};
    m_fingers.clear();
    m_lastMidpoint.reset();
    m_twoFinger = false;
    m_twoFingerMoved = false;
    changed();
    return {};
}

QList<InputEvent> TouchpadGesture::click(const QString &code, qint64 ts) const
{
    if (!m_target)
        return {};
    return {stamped(InputEvent::button(code, ButtonState::down, *m_target), ts),
            stamped(InputEvent::button(code, ButtonState::up, *m_target), ts)};
}

} // namespace qvo
