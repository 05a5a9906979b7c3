#pragma once

#include "models/control_element.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qvo {

// How far, in points, a control's touch area reaches past what it draws, into space where no
// other control draws.
inline constexpr double kTouchMargin = 8.0;

// One piece of what a control draws, in the coordinates of the surface it lies on: a box, or the
// circle inscribed in `bounds` (a square) when `round`.
struct DrawnShape {
    QRectF bounds;
    bool round = false;

    bool operator==(const DrawnShape &) const = default;
};

// Whether a media key of `size` is drawn round: width over height strictly between 0.85 and 1.15.
bool mediaButtonIsRound(QSizeF size);

// What the control of `element`, placed on `box` (surface coordinates) in a layout of
// `category`, draws, as its painter does: a d-pad its cross (the five middle cells of its grid), a
// joystick and a wheel their circle, round buttons (plain, face, round media keys) their circle,
// a key row its keys; every other control its box.
QList<DrawnShape> drawnShapes(const ControlElement &element, const std::optional<QString> &category,
                              QRectF box);

// Where a touch goes: the control (an index into the list given) and the point, in surface
// coordinates, it is handed: the touch itself when it lands on the control's drawing, else the
// nearest point just inside that drawing.
struct TouchHit {
    qsizetype index = -1;
    QPointF point;

    bool operator==(const TouchHit &) const = default;
};

// The control a touch at `point` on a surface of `surface` belongs to. `controls` holds what each
// control draws, back to front; a control that takes no touches now (a wheel steered by tilt)
// draws nothing here, so touches pass to what lies beneath it.
//
// A touch on a drawing goes to the topmost control drawing there. A touch on no drawing goes to
// the control whose drawing is nearest, when that is at most kTouchMargin away (the later one on a
// tie); a drawing within kTouchMargin of a surface edge also reaches out to that edge, so a
// touch between it and the edge counts as on its border. Elsewhere a touch reaches no control.
std::optional<TouchHit> touchTargetAt(const QList<QList<DrawnShape>> &controls, QPointF point,
                                      QSizeF surface);

// Where one piece of our own chrome (a status pill, a row of buttons) sits over a layout.
struct ChromePlace {
    QRectF rect;
    // Shrunk to its small status dot: no stretch of free edge was long enough for the piece.
    bool dot = false;
    // False when not even the dot found a place clear of every control: it is then only drawn
    // and takes no touches.
    bool touchable = true;

    bool operator==(const ChromePlace &) const = default;
};

// One piece of chrome to place: its size, and the size of the dot it shrinks to (none when the
// piece is left out instead).
struct ChromePiece {
    QSizeF size;
    std::optional<QSizeF> dot;
};

// Space kept between chrome and the surface's edges, in points.
inline constexpr double kChromeInset = 12.0;
// Space kept between chrome and every control's box: its touch margin, and as much again so that
// a browser that moves near misses onto the nearest button of ours finds none within reach.
inline constexpr double kChromeGap = 2 * kTouchMargin;

// Places `pieces` in turn over a surface of `surface` whose controls have the boxes `boxes`
// (surface coordinates), each kChromeGap clear of every box and of the pieces placed before it. A piece goes on a free stretch of the top or bottom edge, kChromeInset
// in from the edges, at the end nearest a corner of the surface (the top before the bottom and
// the left before the right on a tie); with no stretch long enough it shrinks to its dot, placed
// the same way, then tucked into a free stretch of an edge without the inset (still kChromeGap
// clear, so no near miss of a control lands on it).
// A dot that finds no free place at all sits at the top-left and takes no touches; a piece without
// a dot is left out (none).
QList<std::optional<ChromePlace>> placeChrome(const QList<QRectF> &boxes, QSizeF surface,
                                              const QList<ChromePiece> &pieces);

} // namespace qvo
