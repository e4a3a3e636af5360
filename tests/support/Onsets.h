#pragma once

#include <cmath>
#include <vector>

// Indices of the samples at which `signal` first rises above `threshold` after at least `gap`
// samples at or below it: the onsets of separate hits. Shared by the hosts of every plug-in format,
// so that each finds a kick where the others do.
inline std::vector<int> onsets(const std::vector<float>& signal, float threshold, int gap)
{
    std::vector<int> result;
    int quiet = gap;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        if (std::abs(signal[i]) > threshold)
        {
            if (quiet >= gap)
                result.push_back(static_cast<int>(i));
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return result;
}
