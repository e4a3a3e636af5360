#pragma once

#include <algorithm>
#include <cmath>

// Clamps v to [low, high]. A NaN goes to the upper bound: a value that arrives broken from a host
// or a file must still land inside the range, and every caller here prefers the top of it.
inline float clampOrHigh(float v, float low, float high)
{
    if (std::isnan(v))
    {
        return high;
    }
    return std::min(std::max(v, low), high);
}
