#include "models/grid_snap.h"

#include <cmath>

namespace qvo {

namespace {

constexpr double kStepsPerUnit = 1.0 / kSnapGrid;
// Fractions such as 0.31 are not exact in binary: 0.31 / 0.02 is 15.499999999999998, which
// would round down although the decimal value lies half-way. Steps are counted after dropping
// what lies below this tolerance.
constexpr double kStepTolerance = 1e-9;

} // namespace

double snapToGrid(double value)
{
    const double steps = value * kStepsPerUnit;
    const double cleaned = std::round(steps / kStepTolerance) * kStepTolerance;
    // Dividing the whole step count keeps the result the nearest double to the decimal line.
    return std::round(cleaned) / kStepsPerUnit;
}

} // namespace qvo
