#include "Ducker.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>

Ducker::Ducker() : meter(true), gainBuffer(Buffer<float>::kMaxSamples, 0.0f) {}

void Ducker::init(int channelCount, double rate)
{
    ProcessBlock::init(channelCount, rate);
    meter.init(channelCount, rate);
    // A fresh ducker starts fully closed and opens at the release speed.
    gainState.assign(static_cast<std::size_t>(std::max(channelCount, 0)), 0.0f);
    gainBuffer.assign(Buffer<float>::kMaxSamples, 0.0f);
}

void Ducker::clear()
{
    std::fill(gainBuffer.begin(), gainBuffer.end(), 0.0f);
    std::fill(gainState.begin(), gainState.end(), 0.0f);
}

void Ducker::process(const float* detector, const float* audio, float* out, unsigned long n,
                     unsigned long channel, LegacyCompressorParameters p)
{
    if (n > 0)
    {
        duck(detect(detector, n), audio, out, n, channel, p);
    }
}

float Ducker::detect(const float* detector, unsigned long n) const
{
    float level = 0.0f;
    if (detectorMode == kDetectorPeak)
    {
        SignalProcessing::peak(detector, level, n);
    }
    else if (detectorMode == kDetectorRms)
    {
        SignalProcessing::rms(detector, level, n);
    }
    return level;
}

void Ducker::duck(float level, const float* audio, float* out, unsigned long n, unsigned long channel,
                  LegacyCompressorParameters p)
{
    if (n == 0)
    {
        return;
    }

    const float attackMs = p.attack[0];
    const float releaseMs = p.release[0];
    const float ratio = p.ratio[0];

    // Decibels to amplitude; the +100/-100 round trip in single precision keeps
    // the figure identical to the other decibel conversions of the engine.
    if (p.threshold[0] != lastThresholdDecibels)
    {
        lastThreshold = static_cast<float>(
            std::exp((static_cast<double>(p.threshold[0] + 100.0f) - 100.0) * 0.11512925464970002));
        lastThresholdDecibels = p.threshold[0];
    }
    const float threshold = lastThreshold;

    // Gain computer on linear amplitudes: the excess over the threshold is divided
    // by the ratio. std::max(0.001, x) also maps a NaN x to 0.001.
    const double l = level;
    const double t = threshold;
    const double target = (l - t) / static_cast<double>(ratio) + t;
    const double g = std::max(0.001, target) / std::max(0.001, l);
    const float goal = std::clamp(static_cast<float>(g), 0.0f, 1.0f);

    float& state = gainState[channel];
    const float distance = goal - state;
    const float time = distance < 0.0f ? attackMs : releaseMs;
    const float rate =
        time == 0.0f ? 1.0f : static_cast<float>(1000.0 / (std::max(time, 0.01f) * sampleRate));
    const float step = distance * rate;

    float* gain = gainBuffer.data();
    if (step == 0.0f)
    {
        // A settled gain (the usual case between kicks): every sample gets the factor that the
        // ramp, clip and square below would give each of them, worked out once.
        float settled = state + 0.0f * step;
        settled = settled < 0.0f ? 0.0f : settled;
        settled = 1.0f < settled ? 1.0f : settled;
        state = std::clamp(settled + step, 0.0f, 1.0f);
        const float applied = settled * settled;
        SignalProcessing::mul_s(audio, applied, out, n);
        if (metering)
        {
            SignalProcessing::fill(gain, applied, n);
            meter.process(gain, n, channel, ProcessBlockParameters{});
        }
        return;
    }
    SignalProcessing::ramp(state, step, gain, n);
    SignalProcessing::clip(gain, 0.0f, 1.0f, gain, n);
    state = std::clamp(gain[n - 1] + step, 0.0f, 1.0f);

    // The applied gain is the square of the slewed one.
    SignalProcessing::mul(gain, gain, gain, n);
    SignalProcessing::mul(audio, gain, out, n);

    if (metering)
    {
        meter.process(gain, n, channel, ProcessBlockParameters{});
    }
}
