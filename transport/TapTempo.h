#pragma once

#include <array>
#include <optional>

// The tempo of a player's taps: the mean interval of the last taps (up to eight). A pause of more
// than two seconds starts a new count, so a fresh start is never averaged with an old one.
class TapTempo
{
public:
    static constexpr int mostTaps = 8;
    static constexpr double pauseSeconds = 2.0;

    // A tap at `seconds` (any steady clock). The tempo the taps so far give, clamped into
    // slowestBpm ... fastestBpm, or nothing when this tap starts a new count.
    std::optional<double> tap(double seconds);
    void reset() { count = 0; }

    static constexpr double slowestBpm = 20.0;
    static constexpr double fastestBpm = 300.0;

private:
    // The last taps in ring order: the newest at (next - 1).
    std::array<double, mostTaps> taps{};
    int next = 0;
    int count = 0;
};
