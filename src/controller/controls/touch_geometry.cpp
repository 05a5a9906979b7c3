/*
 * Turns layout elements into drawn shapes, decides which control a touch belongs to, and finds
 * free places for chrome along the top and bottom edges. The shapes from drawnShapes are what
 * touchTargetAt searches: first for a direct hit, then for the nearest reach, whose touch is moved
 * just inside the drawing. placeChrome works on whole boxes instead, and feeds each touchable
 * piece it places back in as an obstacle for the next. No state is kept between calls.
 */
#include "controller/controls/touch_geometry.h"

#include "controller/controls/button.h"
#include "controller/controls/dpad.h"
#include "controller/controls/key_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvo {

namespace {

// How far inside a drawing a touch from its margin is handed over, so that a control reading
// cells by their edges (the d-pad's arms, a row's keys) finds the cell the touch was nearest.
constexpr double kInside = 0.01;
// Distances closer than this count as equal, so that rounding in the boxes' arithmetic never
// decides a tie.
constexpr double kTie = 1e-9;

QRectF circleBounds(QPointF centre, double radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

// Zero inside the box and on its border. Beyond a corner both gaps count: for a box from (10, 10)
// to (20, 20) and a touch at (23, 24), dx is 3, dy is 4 and the distance 5.
double distanceToRect(const QRectF &r, QPointF p)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// For a round shape the width alone gives the diameter, so `bounds` has to be square. The max
// turns the negative values inside the circle into 0.
double distanceTo(const DrawnShape &shape, QPointF p)
{
    if (!shape.round)
        return distanceToRect(shape.bounds, p);
    const QPointF d = p - shape.bounds.center();
    return std::max(0.0, std::hypot(d.x(), d.y()) - shape.bounds.width() / 2);
}

// Borders belong to the shape, so a touch on an edge shared by two shapes is on both, and the
// order in which the caller searches decides.
bool isOn(const DrawnShape &shape, QPointF p)
{
    if (!shape.round)
        return p.x() >= shape.bounds.left() && p.x() <= shape.bounds.right() &&
               p.y() >= shape.bounds.top() && p.y() <= shape.bounds.bottom();
    return distanceTo(shape, p) <= 0.0;
}

// The distance from a touch to a shape's reach: the shape, and the strips between it and every
// surface edge it lies within kTouchMargin of.
double reachDistance(const DrawnShape &shape, QPointF p, QSizeF surface)
{
    const QRectF b = shape.bounds;
    double d = distanceTo(shape, p);
    // Lowers `d` when the touch is nearer to this strip than to anything measured before.
    const auto strip = [&](QPointF from, QPointF to) {
        d = std::min(d, distanceToRect(QRectF(from, to).normalized(), p));
    };
    // With the left edge at 6, a touch at x = 1 beside the shape is 5 away from the drawing but
    // inside the strip from 0 to 6, so its reach distance is 0. A circle's strip is as high as its
    // bounding square. The min keeps the strip from turning inside out when the box already hangs
    // over the surface edge.
    if (b.left() <= kTouchMargin)
        strip({std::min(0.0, b.left()), b.top()}, {b.left(), b.bottom()});
    if (b.top() <= kTouchMargin)
        strip({b.left(), std::min(0.0, b.top())}, {b.right(), b.top()});
    if (surface.width() - b.right() <= kTouchMargin)
        strip({b.right(), b.top()}, {std::max(surface.width(), b.right()), b.bottom()});
    if (surface.height() - b.bottom() <= kTouchMargin)
        strip({b.left(), b.bottom()}, {b.right(), std::max(surface.height(), b.bottom())});
    return d;
}

double clampInside(double v, double low, double high)
{
    // A span this narrow has no room for the inset on both sides, and std::clamp needs its low
    // bound not to exceed its high one, so the middle is used.
    if (high - low <= 2 * kInside)
        return (low + high) / 2;
    return std::clamp(v, low + kInside, high - kInside);
}

// The point of `shape` nearest to `p`, just inside it.
QPointF handedPoint(const DrawnShape &shape, QPointF p)
{
    const QRectF b = shape.bounds;
    if (!shape.round)
        return {clampInside(p.x(), b.left(), b.right()), clampInside(p.y(), b.top(), b.bottom())};
    const QPointF c = b.center();
    const QPointF d = p - c;
    const double length = std::hypot(d.x(), d.y());
    // For a circle of radius 50 around (50, 50), a touch at (105, 50) is 55 from the centre;
    // scaling by 49.99 / 55 hands over (99.99, 50).
    const double radius = std::max(0.0, b.width() / 2 - kInside);
    // Past this return the length is greater than a radius of at least 0, so the division below
    // cannot be by zero.
    if (length <= radius)
        return p;
    return c + d * (radius / length);
}

// The horizontal stretch that one obstacle blocks in a band.
struct Span {
    double from;
    double to;
};

// Where a piece of `size` can sit along a band from `y` down, between `inset` and the surface's
// width less `inset`, clear of `obstacles`: the free place nearest a corner, if any.
std::optional<QRectF> nearestCornerSpot(const QList<QRectF> &obstacles, QSizeF surface,
                                        QSizeF size, double y, double inset, double &bestDistance)
{
    // Sweeps the band from left to right over the blocked spans and offers each gap between them
    // to `consider`. The strict comparisons let an obstacle that merely touches the band's border
    // pass as clear.
    QList<Span> blocked;
    for (const QRectF &o : obstacles)
        if (o.top() < y + size.height() && o.bottom() > y && o.width() > 0)
            blocked.append({o.left(), o.right()});
    std::sort(blocked.begin(), blocked.end(),
              [](const Span &a, const Span &b) { return a.from < b.from; });
    std::optional<QRectF> best;
    const double end = surface.width() - inset;
    double from = inset;
    // Tries the piece at both ends of the free stretch from `a` to `b`. On a surface 400 wide with
    // a free stretch from 150 to 388, a piece 100 wide scores 150 at the left end and 12 at the
    // right, so it goes to x = 288. A candidate must beat the best by more than kTie, so the one
    // tried first wins a tie.
    const auto consider = [&](double a, double b) {
        if (b - a < size.width())
            return;
        if (a < bestDistance - kTie) {
            bestDistance = a;
            best = QRectF(QPointF(a, y), size);
        }
        if (surface.width() - b < bestDistance - kTie) {
            bestDistance = surface.width() - b;
            best = QRectF(QPointF(b - size.width(), y), size);
        }
    };
    for (const Span &span : blocked) {
        if (span.from > from)
            consider(from, std::min(span.from, end));
        // Spans may overlap or contain one another: after one from 0 to 200, a span from 50 to 80
        // must not pull the start back to 80.
        from = std::max(from, span.to);
        if (from >= end)
            break;
    }
    if (from < end)
        consider(from, end);
    return best;
}

// The free place for `size` on the top or bottom band nearest a corner.
std::optional<QRectF> spotFor(const QList<QRectF> &boxes, QSizeF surface, QSizeF size,
                              double inset, double gap)
{
    // A piece 40 high with an inset of 12 needs a surface at least 64 high. Width needs no check
    // here, since `consider` turns down stretches that are too short.
    if (size.height() + 2 * inset > surface.height())
        return std::nullopt;
    // Growing the obstacles by the gap lets the sweep test for plain overlap and still keep the
    // distance.
    QList<QRectF> obstacles;
    for (const QRectF &box : boxes)
        obstacles.append(box.adjusted(-gap, -gap, gap, gap));
    double bestDistance = std::numeric_limits<double>::infinity();
    std::optional<QRectF> best;
    // `bestDistance` carries over from the top band to the bottom one, so a spot from the second
    // call is nearer than the first and may replace it.
    for (const double y : {inset, surface.height() - inset - size.height()})
        if (const auto spot = nearestCornerSpot(obstacles, surface, size, y, inset, bestDistance))
            best = spot;
    return best;
}

} // namespace

// A size of 100 by 90 gives 1.11 and is round; 100 by 80 gives 1.25 and is not. A zero height
// yields infinity or NaN, which fails the test.
bool mediaButtonIsRound(QSizeF size)
{
    const double ratio = size.width() / size.height();
    return ratio > 0.85 && ratio < 1.15;
}

QList<DrawnShape> drawnShapes(const ControlElement &element, const std::optional<QString> &category,
                              QRectF box)
{
    const QPointF origin = box.topLeft();
    const QPointF centre = box.center();
    // Circles fit the shorter side: a box of 120 by 80 gets a radius of 40 around its centre, and
    // the ends of the box stay undrawn.
    const double radius = std::min(box.width(), box.height()) / 2;
    switch (element.type()) {
    case ControlElementType::button:
        switch (buttonKindFor(element.analog(), element.code(), category, element.target())) {
        case HardwareButtonKind::generic:
        case HardwareButtonKind::face:
            return {{circleBounds(centre, radius), true}};
        case HardwareButtonKind::media:
            if (mediaButtonIsRound(box.size()))
                return {{circleBounds(centre, 0.94 * radius), true}};
            return {{box, false}};
        default:
            return {{box, false}};
        }
    case ControlElementType::dpad: {
        QList<DrawnShape> cross;
        // The arm rectangles are relative to the control's own corner, so they are shifted by
        // `origin` into surface coordinates.
        for (const QStringView arm : {u"up", u"left", u"centre", u"right", u"down"})
            cross.append({dpadArmRect(arm, box.size()).translated(origin), false});
        return cross;
    }
    case ControlElementType::joystick:
    case ControlElementType::steeringWheel:
        return {{circleBounds(centre, radius), true}};
    case ControlElementType::keyboardRow: {
        QList<DrawnShape> keys;
        const int count = int(element.keys().size());
        for (int i = 0; i < count; ++i)
            keys.append({keyRowKeyRect(i, count, box.size()).translated(origin), false});
        return keys;
    }
    case ControlElementType::touchpad:
        break;
    }
    return {{box, false}};
}

std::optional<TouchHit> touchTargetAt(const QList<QList<DrawnShape>> &controls, QPointF point,
                                      QSizeF surface)
{
    // Runs from the end because the list is ordered back to front, which makes the first hit the
    // topmost control.
    for (qsizetype i = controls.size() - 1; i >= 0; --i)
        for (const DrawnShape &shape : controls.at(i))
            if (isOn(shape, point))
                return TouchHit{i, point};
    std::optional<qsizetype> nearest;
    double nearestDistance = kTouchMargin;
    // Runs forwards and accepts equal distances, so among controls equally near the later, higher
    // one is kept.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (const DrawnShape &shape : controls.at(i))
            if (const double d = reachDistance(shape, point, surface); d <= nearestDistance + kTie) {
                nearest = i;
                nearestDistance = d;
            }
    if (!nearest)
        return std::nullopt;
    // Reach only chooses the control. The shape within it is chosen by distance to the drawing
    // itself, because a touch in an edge strip can have reach 0 for several shapes.
    const QList<DrawnShape> &shapes = controls.at(*nearest);
    const auto closest = std::min_element(
        shapes.begin(), shapes.end(), [&](const DrawnShape &a, const DrawnShape &b) {
            return distanceTo(a, point) < distanceTo(b, point) - kTie;
        });
    return TouchHit{*nearest, handedPoint(*closest, point)};
}

QList<std::optional<ChromePlace>> placeChrome(const QList<QRectF> &boxes, QSizeF surface,
                                              const QList<ChromePiece> &pieces)
{
    // A copy that grows with each piece placed, so earlier pieces get the better spots and later
    // ones keep clear of them.
    QList<QRectF> taken = boxes;
    QList<std::optional<ChromePlace>> places;
    for (const ChromePiece &piece : pieces) {
        std::optional<ChromePlace> place;
        // Without the inset a dot lies nearer the edge and can clear a control that blocked it.
        // With a control's top at 30, its grown box starts at 14: a dot 10 high is blocked in the
        // band from 12 to 22 but free from 0 to 10.
        if (const auto spot = spotFor(taken, surface, piece.size, kChromeInset, kChromeGap))
            place = ChromePlace{*spot, false, true};
        else if (!piece.dot)
            place = std::nullopt;
        else if (const auto dot = spotFor(taken, surface, *piece.dot, kChromeInset, kChromeGap))
            place = ChromePlace{*dot, true, true};
        else if (const auto tucked = spotFor(taken, surface, *piece.dot, 0, kChromeGap))
            place = ChromePlace{*tucked, true, true};
        else
            place = ChromePlace{QRectF(QPointF(kChromeInset, kChromeInset), *piece.dot), true,
                                false};
        // A dot that takes no touches is no obstacle for the pieces after it.
        if (place && place->touchable)
            taken.append(place->rect);
        // Pieces left out are appended too, so the result lines up with `pieces` index by index.
        places.append(place);
    }
    return places;
}

} // namespace qvo
