#pragma once

#include "models/play_skin.h"
#include "models/theme_tokens.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The looks of the controls that are not buttons, and of the bodies drawn behind a whole layout.
// Each draws in its own box (origin top-left, y downward) and keeps no state.
namespace qvo {

// A four-way cross on a 3 × 3 grid of cells a third of the width on both axes.
struct DpadCrossPainter {
    // "up", "down", "left" or "right"; empty when nothing is held.
    QString held;
    QColor base;
    QColor outline;
    QColor accent;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A stick in a round well; the knob's edge stays 4 inside the well at full deflection.
struct JoystickWellPainter {
    // Each component −1…1, length at most 1.
    QPointF knob;
    bool active = false;
    QColor well;
    QColor knobColor;
    QColor accent;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A glass pad that lights its outline while touched.
struct TouchpadSurfacePainter {
    bool active = false;
    QColor body;
    QColor outline;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A wheel turned by the angle: 1 is a quarter turn clockwise, −1 a quarter turn anticlockwise.
struct SteeringWheelRimPainter {
    double angle = 0.0;
    QColor rim;
    QColor accent;

    void paint(QPainter &painter, QSizeF size) const;
};

// A game console's body behind a game-controller layout.
struct ControllerShellPainter {
    QvoThemeTokens tokens;

    void paint(QPainter &painter, QSizeF size) const;
};

// A remote control's body behind a media layout.
struct MediaRemoteShellPainter {
    QvoThemeTokens tokens;

    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace qvo
