/*
 * Turns tap times into a tempo: each tap enters a ring of the last eight, and the mean interval
 * since the oldest counted tap gives the beats per minute.
 */
#include "TapTempo.h"

#include <algorithm>
#include <cmath>

std::optional<double> TapTempo::tap(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const double previous = taps[static_cast<size_t>((next + mostTaps - 1) % mostTaps)];
    // A long pause, or a clock that went backwards, begins a new count.
    if (count > 0 && (seconds - previous > pauseSeconds || seconds <= previous))
        count = 0;

    taps[static_cast<size_t>(next)] = seconds;
    next = (next + 1) % mostTaps;
    count = std::min(count + 1, mostTaps);
    if (count < 2)
        return std::nullopt;

    const double oldest = taps[static_cast<size_t>((next + mostTaps - count) % mostTaps)];
    // Taps at 0, 0.5, 1.0 and 1.5 s: (1.5 - 0) / 3 = 0.5 s between taps, so 120 bpm.
    const double interval = (seconds - oldest) / static_cast<double>(count - 1);
    return std::clamp(60.0 / interval, slowestBpm, fastestBpm);
}
