#pragma once

// The responses a two-pole filter section can have. The first four are shaped by a Q, the last
// three by a gain in decibels.
enum class BiquadFilterType
{
    lowPass,
    highPass,
    bandPass,
    notch,
    peak,
    lowShelf,
    highShelf
};
