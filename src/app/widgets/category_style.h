#pragma once

#include <QColor>
#include <QString>

namespace qvo {

// The Material Icons ligature that stands for a layout category: the first word of "game",
// "controller", "keyboard", "touch", "mouse", "media", "remote", "wheel", "drive" that the
// category contains, ignoring case, or a generic shapes icon.
QString categoryIcon(const QString &category);

// The colour that stands for a layout category: the first of "game", "keyboard", "touch",
// "media", "wheel" that it contains, ignoring case, or `fallback`. Fewer words than the icons
// know: "controller", "mouse", "remote" and "drive" keep the fallback.
QColor categoryAccentColor(const QString &category, const QColor &fallback);

// A status chip's colour: `color` when valid, else green when ok and red when not.
QColor statusChipColor(bool ok, const QColor &color);

} // namespace qvo
