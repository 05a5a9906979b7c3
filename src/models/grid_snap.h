#pragma once

namespace qvo {

// The editor's grid: 0.02 of the canvas (of its width for x and w, of its height for y and h).
inline constexpr double kSnapGrid = 0.02;

// `value` (a canvas fraction) on the nearest grid line, half-way values away from zero. The
// result is the double nearest to the grid line's decimal value (0.7, not 0.7000000000000001),
// so stored layouts read as the user placed them.
double snapToGrid(double value);

} // namespace qvo
