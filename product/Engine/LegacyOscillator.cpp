/*
 * Shapes a phasor's ramp from 0 to 1 into the waveform selected by `waveform`, using angle, second
 * and third as scratch buffers. process runs the phasor into out, then rewrites out in place.
 * advance moves the phase without shaping it. clear resets only the phasor.
 */
#include "LegacyOscillator.h"

#include "Common/Math/SignalProcessing.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;

// out = 1 - 4 * min(phase, 1 - phase): +1 at phase 0, -1 at phase 0.5.
void triangle(const float* phase, float* scratch, float* out, unsigned long n)
{
    SignalProcessing::mul_s_add_s(phase, -1.0f, 1.0f, scratch, n);
    // Example: phase 0.25 gives min(0.25, 0.75) = 0.25, and then 1 - 4 * 0.25 = 0.
    SignalProcessing::min_compare(phase, scratch, scratch, n);
    // Phase is last read on the line above, so this works in place when out is also phase.
    SignalProcessing::mul_s_add_s(scratch, -4.0f, 1.0f, out, n);
}
} // namespace

void LegacyOscillator::init(int channelCount, double rate)
{
    ProcessBlock::init(channelCount, rate);
    phasor.init(channelCount, rate);
}

void LegacyOscillator::clear()
{
    phasor.clear();
}

void LegacyOscillator::runPhasor(float* out, unsigned long n, OscParameters p)
{
    PhasorParameters phasorParameters;
    phasorParameters.frequency = p.frequency;
    phasorParameters.frequencyBuffer = p.frequencyBuffer;
    phasorParameters.useFrequencyBuffer = p.useFrequencyBuffer;
    phasor.process(out, n, 0, phasorParameters);
}

void LegacyOscillator::advance(float* scratch, unsigned long n, OscParameters p)
{
    // Moves the phase on by n samples and leaves the raw ramp in scratch.
    runPhasor(scratch, n, p);
}

void LegacyOscillator::process(float* out, unsigned long n, unsigned long, OscParameters p)
{
    runPhasor(out, n, p);
    float* a = angle.get();

    switch (waveform)
    {
    case Sine:
        SignalProcessing::mul_s(out, kTwoPi, a, n);
        SignalProcessing::sin(a, out, n);
        break;
    case Cosine:
        SignalProcessing::mul_s(out, kTwoPi, a, n);
        SignalProcessing::cos(a, out, n);
        break;
    case Triangle:
        triangle(out, second.get(), out, n);
        break;
    case Saw:
        // Maps the ramp to -1 ... 1; for example, phase 0.25 gives -0.5.
        SignalProcessing::mul_s_add_s(out, 2.0f, -1.0f, out, n);
        break;
    case Square:
        SignalProcessing::limit(out, 0.5f, 1.0f, out, n);
        break;
    case CosineTriangleMorph:
    {
        // cos(angle) * (1 - w)^2 + triangle * w^2: the squared weights sum to
        // 0.5 at w = 0.5, so the middle of the morph is quieter.
        float* w = p.morph;
        float* cosineWeight = second.get();
        float* tri = third.get();
        SignalProcessing::mul_s(out, kTwoPi, a, n);
        // The cosine goes into a, because out still holds the phase that the triangle needs next.
        SignalProcessing::cos(a, a, n);
        triangle(out, tri, tri, n);
        // Example: w = 0.25 gives a cosine weight of 0.75² = 0.5625 and a triangle weight of
        // 0.0625.
        SignalProcessing::mul_s_add_s(w, -1.0f, 1.0f, cosineWeight, n);
        SignalProcessing::mul(cosineWeight, cosineWeight, cosineWeight, n);
        // The phase is no longer needed, so out now holds the triangle weight w².
        SignalProcessing::mul(w, w, out, n);
        SignalProcessing::mul_mul_add(a, cosineWeight, tri, out, out, n);
        break;
    }
    default:
        // Unknown waveforms pass the raw phase through.
        break;
    }
}
