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
    // step = peak * 1000 / (sr * time), in double precision; the times are fixed for the call, so
    // the steps change only when a trigger brings a new peak.
    const double attackSamples = sampleRate * std::max(attackMs, 0.01f);
    const double decaySamples = sampleRate * std::max(decayMs, 0.01f);
    const auto attackStepFor = [&](float p)
    { return attackMs == 0.0f ? p : static_cast<float>(p * 1000.0 / attackSamples); };
    const auto decayStepFor = [&](float p)
    { return decayMs == 0.0f ? -p : static_cast<float>(-p * 1000.0 / decaySamples); };

    // At rest and not triggered: the whole call is silent.
    if (isIdle() && std::none_of(triggers, triggers + n, [](float t) { return t > 0.0f; }))
    {
        SignalProcessing::clear(out, n);
        gate = false;
        return;
    }

    float attackStep = attackStepFor(peak);
    float decayStep = decayStepFor(peak);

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
            attackStep = attackStepFor(peak);
            decayStep = decayStepFor(peak);
        }

        float step = 0.0f;
        if (stage == kAttack)
        {
            if (peak > level)
            {
                // A zero attack jumps straight to the peak.
                step = attackStep;
                upper = peak;
            }
            else
            {
                stage = kDecay;
            }
        }
        if (stage == kDecay && level != 0.0f)
        {
            step = decayStep;
        }

        gate = high;
        level = std::clamp(level + step, minimum, upper);
        out[i] = level;
    }

    SignalProcessing::powTwo(out, n);
}
