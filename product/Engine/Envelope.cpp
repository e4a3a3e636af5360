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

unsigned long Envelope::fall(float* out, const float* triggers, unsigned long from, unsigned long n,
                             float& current, float decayStep, bool& wasHigh) const
{
    // Falling from at most the ceiling by a step of at most 0, the level cannot pass the ceiling, so
    // until a rising edge, 0 or the floor the clamp of the general loop changes nothing: one addition
    // per sample is the whole chain that the next sample waits on. The rest is left to that loop.
    unsigned long i = from;
    float falling = current;
    bool before = wasHigh;
    for (; i < n; ++i)
    {
        const bool high = triggers[i] > 0.0f;
        const float next = falling + decayStep;
        if ((high && !before) || falling == 0.0f || !(next >= minimum))
        {
            break;
        }
        before = high;
        falling = next;
        out[i] = falling;
    }
    current = falling;
    wasHigh = before;
    return i;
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
    // The state lives in locals for the loop: kept in members, every store to
    // out[] could alias it, and the level would round-trip through memory on
    // every sample, lengthening the chain each sample waits on.
    float current = level;
    float target = peak;
    bool wasHigh = gate;
    int phase = stage;
    const float lowest = minimum;
    for (unsigned long i = 0; i < n; ++i)
    {
        if (phase == kDecay && decayStep <= 0.0f && current <= upper)
        {
            i = fall(out, triggers, i, n, current, decayStep, wasHigh);
            if (i == n)
            {
                break;
            }
        }
        const bool high = triggers[i] > 0.0f;
        if (high && !wasHigh)
        {
            phase = kAttack;
            target = peaks[i];
            attackStep = attackStepFor(target);
            decayStep = decayStepFor(target);
        }
        float step = 0.0f;
        if (phase == kAttack)
        {
            if (target > current)
            {
                // A zero attack jumps straight to the peak.
                step = attackStep;
                upper = target;
            }
            else
            {
                phase = kDecay;
            }
        }
        if (phase == kDecay && current != 0.0f)
        {
            step = decayStep;
        }
        wasHigh = high;
        current = std::clamp(current + step, lowest, upper);
        out[i] = current;
    }
    level = current;
    peak = target;
    gate = wasHigh;
    stage = phase;
    SignalProcessing::powTwo(out, n);
}
