#pragma once

#include "models/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Drawing steps that several hardware painters share. A colour "at N %" is the colour with its
// opacity replaced by N % (withAlpha), never multiplied.
namespace qvo::paint {

// `shape` filled with black at `alpha` through a Gaussian blur of standard deviation `sigma`,
// drawn before the shape itself. Blurred masks are kept between frames, keyed by the shape's
// bounds and `sigma`, so a repaint of an unchanged control costs a copy.
void shadow(QPainter &painter, const QPainterPath &shape, double alpha, double sigma);

// A circle and a rounded rectangle as paths, for filling, stroking and shadows alike.
QPainterPath circlePath(QPointF centre, double radius);
QPainterPath roundedRect(const QRectF &rect, double radius);

// Linear gradient from `top` at the top of `rect` to `bottom` at its bottom.
QLinearGradient vertical(const QRectF &rect, const QColor &top, const QColor &bottom);
// Linear gradient from the top-left corner of `rect` to its bottom-right one.
QLinearGradient diagonal(const QRectF &rect, const QColor &from, const QColor &to);

// The toolkit's default font at `pixelSize` and `weight` (100…900 as in CSS).
QFont font(double pixelSize, int weight);

// `text` centred across `width` (elided beyond it), its top at `top`; one line.
void textAcross(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                double left, double width, double top);
// `text` centred on `centre`, at most `maxWidth` wide, wrapped onto centred lines.
void textCentred(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                 QPointF centre, double maxWidth);

// The family of the app's icon font, drawn by ligature name.
QString iconFamily();

} // namespace qvo::paint
