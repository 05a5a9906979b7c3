#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace qvo {

// Nearest whole number, halves away from zero. Out-of-range amounts saturate instead of
// overflowing the conversion, and a non-number counts as 0.
inline int roundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::round(value), -double(INT_MAX), double(INT_MAX)));
}

} // namespace qvo
