#pragma once

// Settings of one Gain call. The per-sample buffer, when used, replaces the constant.
struct GainParameters
{
    // Constant gain in decibels.
    float gain = 0.0f;
    // Per-sample gain in decibels, at least as long as the processed slice.
    float* buffer = nullptr;
    // Whether `buffer` is read instead of `gain`.
    bool useBuffer = false;
};
