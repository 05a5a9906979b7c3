#pragma once

#include "controller/controls/touch_geometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The tap grids of the play surface's tests (the app's window and the page in a browser): where
// the taps go over a control, and what each tap should reach, judged from what the controls draw.
namespace qvo::test {

// A hundred taps spread evenly over `box` and the touch margin around it.
inline QList<QPointF> tapGridPoints(const QRectF &box)
{
    const QRectF area = box.adjusted(-kTouchMargin, -kTouchMargin, kTouchMargin, kTouchMargin);
    QList<QPointF> points;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            points << QPointF(area.left() + (column + 0.5) / 10 * area.width(),
                              area.top() + (row + 0.5) / 10 * area.height());
    return points;
}

// How far `p` is from what a control draws; 0 on it.
inline double distanceToDrawing(const QList<DrawnShape> &shapes, QPointF p)
{
    double d = std::numeric_limits<double>::infinity();
    for (const DrawnShape &s : shapes) {
        if (s.round) {
            const QPointF v = p - s.bounds.center();
            d = std::min(d, std::max(0.0, std::hypot(v.x(), v.y()) - s.bounds.width() / 2));
        } else {
            const double dx = std::max({s.bounds.left() - p.x(), 0.0, p.x() - s.bounds.right()});
            const double dy = std::max({s.bounds.top() - p.y(), 0.0, p.y() - s.bounds.bottom()});
            d = std::min(d, std::hypot(dx, dy));
        }
    }
    return d;
}

// What a tap should reach.
struct TapExpectation {
    enum Kind {
        // On a drawing: the topmost control drawing there.
        onDrawing,
        // 1 to 8 points from one drawing and at least a point nearer to it than to any other.
        nearMiss,
        // More than 8 points from every drawing and from the surface's edges: no control.
        freeSpace,
        // Anything else (a hair from a drawing, between two, by an edge): not judged.
        unjudged,
    } kind = unjudged;
    std::optional<qsizetype> control;
};

// What a tap at `p` should reach among controls drawing `drawn` (back to front) on `surface`.
inline TapExpectation expectedTap(const QList<QList<DrawnShape>> &drawn, QPointF p,
                                  const QRectF &surface)
{
    for (qsizetype i = drawn.size() - 1; i >= 0; --i)
        if (distanceToDrawing(drawn.at(i), p) <= 0)
            return {TapExpectation::onDrawing, i};
    qsizetype nearest = -1;
    double d1 = std::numeric_limits<double>::infinity();
    double d2 = d1;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const double d = distanceToDrawing(drawn.at(i), p);
        if (d < d1) {
            d2 = d1;
            d1 = d;
            nearest = i;
        } else {
            d2 = std::min(d2, d);
        }
    }
    if (d1 >= 1 && d1 <= kTouchMargin && d2 - d1 >= 1)
        return {TapExpectation::nearMiss, nearest};
    const bool nearEdge =
        !surface.adjusted(kTouchMargin, kTouchMargin, -kTouchMargin, -kTouchMargin).contains(p);
    if (d1 > kTouchMargin && !nearEdge)
        return {TapExpectation::freeSpace, std::nullopt};
    return {};
}

// Taps counted by what they should reach, and how many did.
struct TapTally {
    int onDrawing = 0;
    int onDrawingRight = 0;
    int nearMiss = 0;
    int nearMissRight = 0;
    int freeSpace = 0;
    int freeSpaceRight = 0;

    void count(TapExpectation::Kind kind, bool right)
    {
        int &all = kind == TapExpectation::onDrawing ? onDrawing
                   : kind == TapExpectation::nearMiss ? nearMiss
                                                       : freeSpace;
        int &good = kind == TapExpectation::onDrawing ? onDrawingRight
                    : kind == TapExpectation::nearMiss ? nearMissRight
                                                        : freeSpaceRight;
        ++all;
        if (right)
            ++good;
    }
};

} // namespace qvo::test
