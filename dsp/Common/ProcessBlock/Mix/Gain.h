#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/Mix/GainParameters.h"
#include "Common/ProcessBlock/ProcessBlock.h"

#include <limits>

// Applies a decibel gain to a slice in place, as the amplitude factor 10^(dB / 20).
class Gain : public ProcessBlock
{
public:
    // ln(10) / 20: e^(dB * this) = 10^(dB / 20).
    static constexpr float kDecibelToExponent = 0.115129255f;
    static constexpr double kDecibelToExponentDouble = 0.11512925464970002;

    // Multiplies audio[0 ... n) by the gain of p: per sample from p.buffer when p.useBuffer is set,
    // otherwise one factor from p.gain.
    virtual void process(float* audio, unsigned long n, GainParameters p);

    // Per-sample gain from gainBuffer (decibels); a null buffer means 0 dB, which leaves audio as it is.
    void process(float* audio, unsigned long n, float* gainBuffer);

private:
    Buffer<float> scratch{Buffer<float>::kMaxSamples, 0.0f};
    // The factor of the last flat buffer: a held gain is converted once, not once per call. NaN
    // never compares equal, so a NaN gain is converted every time, as before.
    float lastFlatDecibels = std::numeric_limits<float>::quiet_NaN();
    float lastFlatFactor = 1.0f;
};
