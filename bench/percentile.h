#pragma once

#include <algorithm>
#include <vector>

namespace qvo::bench {

// The value below which a fraction `p` (0…1) of `values` lies, by nearest rank; 0 for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at =
        size_t(std::clamp(p * double(values.size() - 1), 0.0, double(values.size() - 1)));
    return values[at];
}

} // namespace qvo::bench
