#pragma once

#include "models/play_skin.h"

#include <QColor>
#include <QPainter>
#include <QSizeF>
#include <QString>

// The looks of a button, each drawn in the control's own box (origin top-left, y downward).
// Painters keep no state: the control builds one from its current state for every frame.
namespace qvo {

// A round button: a radial body, an outline that thickens while pressed, a bold caption.
struct GenericButtonPainter {
    QColor body;
    QColor outline;
    bool pressed = false;
    QString text;
    QColor textColor;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A domed gamepad face button in its own colour; the cap sinks while pressed.
struct FaceButtonPainter {
    QColor faceColor;
    bool pressed = false;
    QString text;

    void paint(QPainter &painter, QSizeF size) const;
};

// A bumper with a curved top.
struct ShoulderButtonPainter {
    bool pressed = false;
    QString text;
    QColor body;
    QColor outline;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A trigger or pedal that fills from the bottom with its pressure (0…1).
struct TriggerButtonPainter {
    bool pressed = false;
    QString text;
    double level = 0.0;
    QColor body;
    QColor outline;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// A keyboard key (also the look of mouse buttons); it shrinks by 2 on every side while pressed.
struct KeycapPainter {
    bool pressed = false;
    QString text;
    QColor body;
    QColor outline;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

// The icon a media key shows, picked from its caption.
enum class MediaIcon { none, play, volumeUp, volumeDown, volumeOff, fullScreen, previous, next };

// The first of "play"/"pause", "vol +"/"vol+", "vol -"/"vol-", "mute", "full", "⏮", "⏭" that the
// caption contains (ignoring case) names the icon; none without a match.
MediaIcon mediaIconForLabel(const QString &text);

// A remote-control key: round when nearly square, else a rounded bar; the accent shows the press.
struct MediaButtonPainter {
    bool pressed = false;
    QString text;
    MediaIcon icon = MediaIcon::none;
    QColor body;
    QColor outline;
    QColor accent;
    QvoPlaySkin skin;

    void paint(QPainter &painter, QSizeF size) const;
};

} // namespace qvo
