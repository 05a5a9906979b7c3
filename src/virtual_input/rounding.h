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

// Whole units (pixels, wheel lines) out of amounts that arrive in fractions. What rounding leaves
// over is carried into the next amount, so slow finger movements that each come to less than one
// unit still add up.
class FractionCarry {
public:
    // The whole units of the carried rest plus `amount`, rounded halves away from zero and held
    // within ±`limit`; the rest, within half a unit, is kept. Whatever lies beyond the limit is
    // dropped rather than carried, and an amount that is not a finite number counts as 0.
    int take(double amount, int limit = INT_MAX)
    {
        if (std::isfinite(amount))
            m_rest += amount;
        const int rounded = roundToInt(m_rest);
        const int whole = std::clamp(rounded, -limit, limit);
        // After rounding the rest lies within half a unit; the clamp only bites when the amount
        // saturated the conversion, which must not leave a huge rest behind either.
        m_rest = whole == rounded ? std::clamp(m_rest - whole, -0.5, 0.5) : 0.0;
        return whole;
    }

private:
    double m_rest = 0.0;
};

} // namespace qvo
