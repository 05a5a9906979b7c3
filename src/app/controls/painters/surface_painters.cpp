/*
 * Paints the larger control surfaces and the two device shells behind them from values the caller
 * has set, keeping no state of their own. Each method scales its shapes to the box and layers them
 * back to front, so the order of the fills matters: later ones cover the inner parts of earlier
 * ones. The directional cross takes its geometry from the controller's own grid and arm functions,
 * while the others work out theirs here.
 */
#include "app/controls/painters/surface_painters.h"

#include "app/controls/painters/painter_support.h"
#include "controller/controls/dpad.h"

#include <QConicalGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvo {

namespace {

constexpr QRgb kWheelOpening = 0xFF0A0C10;
constexpr QRgb kShellTop = 0xFF1E2228;
constexpr QRgb kShellBottom = 0xFF12151A;
constexpr QRgb kRemoteFrom = 0xFF2A2F38;
constexpr QRgb kRemoteTo = 0xFF151820;

// The point at `radius` from `centre` in the direction `degrees` (0 right, clockwise positive).
QPointF polar(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return centre + QPointF(std::cos(a), std::sin(a)) * radius;
}

} // namespace

void DpadCrossPainter::paint(QPainter &painter, QSizeF size) const
{
    const QRectF grid = dpadGrid(size);
    const double cell = grid.width() / 3;
    painter.fillPath(paint::roundedRect(grid, 2 * skin.cornerRadius), withAlpha(base, 0.35));
    for (const QStringView name : {u"up", u"down", u"left", u"right"}) {
        // The four names differ, so at most one arm is lit; any other value leaves them all at
        // rest.
        const bool isHeld = held == name;
        const QRectF rect = dpadArmRect(name, size);
        const QPainterPath shape = paint::roundedRect(rect, skin.cornerRadius);
        painter.fillPath(shape, isHeld ? paint::vertical(rect, withAlpha(accent, 1.0),
                                                         withAlpha(accent, 0.75))
                                       : paint::vertical(rect, withAlpha(base, 0.90),
                                                         withAlpha(base, 0.55)));
        painter.strokePath(shape, QPen(isHeld ? accent : outline,
                                       isHeld ? skin.activeBorderWidth : skin.borderWidth));
    }
    // Drawn after the arms so that it covers where they meet. On a grid 150 wide a cell is 50 and
    // the radius 27.5, slightly more than half a cell.
    const QPainterPath centre = paint::circlePath(grid.center(), 0.55 * cell);
    painter.fillPath(centre, withAlpha(base, 0.95));
    painter.strokePath(centre, QPen(outline, skin.borderWidth));
}

void JoystickWellPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = std::min(size.width(), size.height()) / 2;
    QRadialGradient wellGradient(c, r);
    wellGradient.setColorAt(0.35, withAlpha(well, 0.25));
    wellGradient.setColorAt(0.78, withAlpha(well, 0.65));
    wellGradient.setColorAt(1.0, withAlpha(Qt::black, 0.55));
    painter.fillPath(paint::circlePath(c, r), wellGradient);
    painter.strokePath(paint::circlePath(c, 0.92 * r), QPen(withAlpha(well, 0.35), skin.borderWidth));

    const double k = 0.34 * r;
    // For a deflection of length 1 the knob's edge stops 4 pixels inside the well: r = 50 gives k
    // = 17 and a travel of 29, and 29 + 17 = 46. In a very small box the travel would turn
    // negative and reverse the movement, so it stops at 0.
    const QPointF p = c + knob * std::max(0.0, r - k - 4);
    paint::shadow(painter, paint::circlePath(p + QPointF(0, 3), k), 0.40, 6);
    QRadialGradient knobGradient(p, k);
    knobGradient.setColorAt(0, active ? accent : knobColor);
    knobGradient.setColorAt(1, withAlpha(active ? accent : knobColor, active ? 0.70 : 0.65));
    painter.fillPath(paint::circlePath(p, k), knobGradient);
    painter.fillPath(paint::circlePath(p, 0.55 * k), withAlpha(Qt::white, active ? 0.12 : 0.18));
}

void TouchpadSurfacePainter::paint(QPainter &painter, QSizeF size) const
{
    const QRectF surface = QRectF(QPointF(), size).adjusted(2, 2, -2, -2);
    const QPainterPath shape = paint::roundedRect(surface, 1.5 * skin.cornerRadius);
    painter.fillPath(shape, active ? paint::diagonal(surface, withAlpha(body, 0.55),
                                                     withAlpha(body, 0.35))
                                   : paint::diagonal(surface, withAlpha(body, 0.45),
                                                     withAlpha(body, 0.28)));
    painter.strokePath(shape, active ? QPen(outline, skin.activeBorderWidth)
                                     : QPen(withAlpha(outline, 0.5), skin.borderWidth));
    const QRectF guide = QRectF(QPointF(), size).adjusted(12, 12, -12, -12);
    // A box 24 pixels or less in either direction leaves no room for the guide, which is then
    // skipped.
    if (guide.isValid())
        painter.strokePath(paint::roundedRect(guide, skin.cornerRadius),
                           QPen(withAlpha(Qt::white, 0.06), 1));
}

void SteeringWheelRimPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = std::min(size.width(), size.height()) / 2;
    painter.save();
    painter.translate(c);
    // Turns all that follows about the wheel's centre rather than the box's corner. An angle of 1
    // is a quarter turn clockwise, and -0.5 is 45 degrees anticlockwise. The restore at the end
    // keeps the turn from reaching later drawing.
    painter.rotate(angle * 90);
    painter.translate(-c);

    // Qt's sweep runs anticlockwise; these stops give the clockwise order from 0°.
    QConicalGradient sweep(c, 0);
    // Position 2/3 lies 240 degrees anticlockwise, which is 120 clockwise. Positions 1.0 and 0.0
    // share the same direction, so the opacity steps from 0.95 to 0.85 there instead of blending.
    sweep.setColorAt(1.0, withAlpha(rim, 0.85));
    sweep.setColorAt(2.0 / 3, rim);
    sweep.setColorAt(1.0 / 3, withAlpha(rim, 0.70));
    sweep.setColorAt(0.0, withAlpha(rim, 0.95));
    painter.fillPath(paint::circlePath(c, r), sweep);
    // Covers the middle of the disc and leaves a ring from 0.62 r to r, on which the grips are
    // then drawn.
    painter.fillPath(paint::circlePath(c, 0.62 * r), QColor::fromRgba(kWheelOpening));

    QPen grip(withAlpha(rim, 0.75), 0.09 * r, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(grip);
    // The grips sit 120 degrees apart: at the top, lower right and lower left. Their round caps
    // reach 0.045 r past both ends.
    for (const double degrees : {-90.0, 30.0, 150.0})
        painter.drawLine(polar(c, 0.62 * r, degrees), polar(c, 0.92 * r, degrees));

    painter.fillPath(paint::circlePath(c, 0.12 * r), accent);
    // A dot inside the opening, 34.1 pixels above the centre for r = 100. It turns with the wheel
    // and so shows which way its top points.
    painter.fillPath(paint::circlePath(c - QPointF(0, 0.55 * 0.62 * r), 0.06 * r),
                     withAlpha(accent, 0.90));
    painter.restore();
}

void ControllerShellPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath outline;
    outline.moveTo(0.08 * w, 0.22 * h);
    outline.quadTo(0.02 * w, 0.5 * h, 0.1 * w, 0.82 * h);
    outline.lineTo(0.9 * w, 0.82 * h);
    outline.quadTo(0.98 * w, 0.5 * h, 0.92 * w, 0.22 * h);
    // The edge does not reach the control point: its middle lies at the mean of 0.22 and 0.08,
    // which is 0.15 of the height.
    outline.quadTo(0.5 * w, 0.08 * h, 0.08 * w, 0.22 * h);
    outline.closeSubpath();

    // The fill colours are fixed; only the outline colour follows the theme's brightness.
    painter.fillPath(outline, paint::vertical(QRectF(QPointF(), size), QColor::fromRgba(kShellTop),
                                              QColor::fromRgba(kShellBottom)));
    painter.strokePath(outline,
                       QPen(withAlpha(QvoNeutralColors::of(tokens.brightness).mutedText, 0.15), 2));
    for (const double x : {0.06 * w, 0.94 * w}) {
        // Centred on x and on 0.52 of the height. In a box of 1000 by 500 the left grip spans 40
        // to 80 across and 172.5 to 347.5 down.
        const QRectF grip(x - 0.02 * w, 0.52 * h - 0.175 * h, 0.04 * w, 0.35 * h);
        painter.fillPath(paint::roundedRect(grip, 8), withAlpha(Qt::black, 0.25));
    }
}

void MediaRemoteShellPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const double b = 0.72 * w;
    const QRectF body((w - b) / 2, 0.06 * h, b, 0.88 * h);
    const QPainterPath shape = paint::roundedRect(body, 0.12 * b);
    paint::shadow(painter, shape.translated(0, 6), 0.45, 12);
    painter.fillPath(shape, paint::diagonal(body, QColor::fromRgba(kRemoteFrom),
                                            QColor::fromRgba(kRemoteTo)));
    painter.strokePath(shape,
                       QPen(withAlpha(QvoNeutralColors::of(tokens.brightness).mutedText, 0.20), 1.5));
    // Placed relative to the body, whose height is 0.88 h: the window starts 8 % down it and is
    // 3.5 % as high. For a box of 200 by 500 the body is 144 wide, and the window is 50.4 by 15.4
    // with its top at 65.2.
    const QRectF window((w - 0.35 * b) / 2, 0.06 * h + 0.08 * 0.88 * h, 0.35 * b, 0.035 * 0.88 * h);
    painter.fillPath(paint::roundedRect(window, 4), withAlpha(Qt::black, 0.55));
}

} // namespace qvo
