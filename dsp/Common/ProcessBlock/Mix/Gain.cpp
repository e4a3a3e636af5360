#include "Common/ProcessBlock/Mix/Gain.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>

void Gain::process(float* audio, unsigned long n, GainParameters p)
{
    if (!p.useBuffer)
    {
        // The float round trip through +100 snaps the decibel value to the float grid near 100 dB
        // (steps of about 8e-6 dB), as the buffer path does; the rest is computed in double.
        const double exponent =
            (static_cast<double>(static_cast<float>(p.gain + 100.0f)) - 100.0) * kDecibelToExponentDouble;
        SignalProcessing::mul_s(audio, static_cast<float>(std::exp(exponent)), audio, n);
        return;
    }

    // The scratch buffer bounds one pass; longer input is handled in scratch-sized pieces.
    for (unsigned long pos = 0; pos < n; pos += scratch.size())
    {
        const unsigned long count = std::min(scratch.size(), n - pos);
        const float* decibels = p.buffer + pos;

        // A gain buffer is usually flat (its parameter is not ramping): then one exp serves the whole
        // piece, with exactly the factor every sample would get. NaN compares unequal, so a buffer
        // holding one takes the per-sample path.
        const float first = decibels[0];
        unsigned int differs = 0;
        for (unsigned long i = 0; i < count; ++i)
            differs |= decibels[i] != first ? 1u : 0u;
        if (differs == 0)
        {
            if (first != lastFlatDecibels)
            {
                const float exponent = ((first + 100.0f) - 100.0f) * kDecibelToExponent;
                SignalProcessing::exp(&exponent, &lastFlatFactor, 1);
                lastFlatDecibels = first;
            }
            SignalProcessing::mul_s(audio + pos, lastFlatFactor, audio + pos, count);
            continue;
        }

        float* factor = scratch.get();
        SignalProcessing::add_s(decibels, 100.0f, factor, count);
        SignalProcessing::add_s(factor, -100.0f, factor, count);
        SignalProcessing::mul_s(factor, kDecibelToExponent, factor, count);
        SignalProcessing::exp(factor, factor, count);
        SignalProcessing::mul(audio + pos, factor, audio + pos, count);
    }
}

void Gain::process(float* audio, unsigned long n, float* gainBuffer)
{
    GainParameters p;
    p.gain = 0.0f;
    p.buffer = gainBuffer;
    p.useBuffer = gainBuffer != nullptr;
    process(audio, n, p);
}
