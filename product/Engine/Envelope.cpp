#include "Envelope.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>

void Envelope::init(int channelCount, double rate)
{
    ProcessBlock::init(channelCount, rate);
    level = 0.0f;
}

void Envelope::clear()
{
    level = 0.0f;
}

void Envelope::process(float* out, const float* triggers, const float* peaks, unsigned long n,
                       const float* attack, const float* decay, Curve)
{
    const float attackMs = attack[0];
    const float decayMs = decay[0];
    // Samples per millisecond-weighted unit: step = peak * 1000 / (sr * time).
    const double attackSamples = sampleRate * std::max(attackMs, 0.01f);
    const double decaySamples = sampleRate * std::max(decayMs, 0.01f);

    // The ceiling is the full-scale maximum until an attack in this call has
    // aimed at a peak; from then on the level may not pass that peak.
    float upper = maximum;

    for (unsigned long i = 0; i < n; ++i)
    {
        const bool high = triggers[i] > 0.0f;
        if (high && !gate)
        {
            stage = kAttack;
            peak = peaks[i];
        }

        float step = 0.0f;
        if (stage == kAttack)
        {
            if (peak > level)
            {
                // A zero attack jumps straight to the peak.
                step = attackMs == 0.0f ? peak : static_cast<float>(peak * 1000.0 / attackSamples);
                upper = peak;
            }
            else
            {
                stage = kDecay;
            }
        }
        if (stage == kDecay && level != 0.0f)
        {
            step = decayMs == 0.0f ? -peak : static_cast<float>(-peak * 1000.0 / decaySamples);
        }

        gate = high;
        level = std::clamp(level + step, minimum, upper);
        out[i] = level;
    }

    SignalProcessing::powTwo(out, n);
}
