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

float Envelope::decayStepFor(float p, float decayMs) const
{
    // step = -peak * 1000 / (sr * time), in double precision.
    const double decaySamples = sampleRate * std::max(decayMs, 0.01f);
    return decayMs == 0.0f ? -p : static_cast<float>(-p * 1000.0 / decaySamples);
}

namespace
{
// The falls of `lanes` envelopes in lockstep, until the first sample at which any of them reaches 0
// or its floor (which the general loop then handles). Returns the samples rendered.
template <std::size_t lanes>
unsigned long fallSideBySide(float* level, const float* step, const float* floor, float* const* out,
                             unsigned long n)
{
    unsigned long i = 0;
    for (; i < n; ++i)
    {
        float next[lanes];
        bool plain = true;
        for (std::size_t j = 0; j < lanes; ++j)
        {
            next[j] = level[j] + step[j];
            plain = plain && level[j] != 0.0f && next[j] >= floor[j];
        }
        if (!plain)
        {
            break;
        }
        for (std::size_t j = 0; j < lanes; ++j)
        {
            level[j] = next[j];
            out[j][i] = next[j];
        }
    }
    return i;
}
} // namespace

void Envelope::processTogether(const Call* calls, std::size_t count, const float* triggers, unsigned long n)
{
    // The lanes: envelopes falling plainly into a slice that no trigger interrupts, as the general
    // loop of process() would find them at its first sample. Envelopes beyond the lanes' number are
    // simply rendered on their own.
    float level[kMostTogether] = {};
    float step[kMostTogether] = {};
    float floor[kMostTogether] = {};
    float* out[kMostTogether] = {};
    bool inLane[kMostTogether] = {};
    std::size_t lanes = 0;
    const bool noTrigger = untriggered(triggers, n);
    if (noTrigger)
    {
        for (std::size_t c = 0; c < std::min(count, kMostTogether); ++c)
        {
            const Envelope& e = *calls[c].envelope;
            const float s = e.decayStepFor(e.peak, calls[c].decayMs);
            if (e.stage == kDecay && e.level != 0.0f && e.level <= e.maximum && s <= 0.0f)
            {
                level[lanes] = e.level;
                step[lanes] = s;
                floor[lanes] = e.minimum;
                out[lanes] = calls[c].out;
                inLane[c] = true;
                ++lanes;
            }
        }
    }

    unsigned long together = 0;
    switch (lanes)
    {
    case 1:
        together = fallSideBySide<1>(level, step, floor, out, n);
        break;
    case 2:
        together = fallSideBySide<2>(level, step, floor, out, n);
        break;
    case 3:
        together = fallSideBySide<3>(level, step, floor, out, n);
        break;
    case 4:
        together = fallSideBySide<4>(level, step, floor, out, n);
        break;
    default:
        break;
    }

    // Each envelope renders the rest of the slice on its own; the lanes continue where they stopped,
    // as one call of process() would have (no attack has raised their ceiling meanwhile).
    std::size_t lane = 0;
    for (std::size_t c = 0; c < count; ++c)
    {
        const Call& call = calls[c];
        unsigned long from = 0;
        if (c < kMostTogether && inLane[c])
        {
            from = together;
            call.envelope->level = level[lane++];
            if (from > 0)
            {
                call.envelope->gate = false;
                SignalProcessing::powTwo(call.out, from);
            }
        }
        if (from < n)
        {
            call.envelope->render(call.out + from, triggers + from, call.peaks + from, n - from,
                                  call.attackMs, call.decayMs, noTrigger);
        }
    }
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
    render(out, triggers, peaks, n, attack[0], decay[0], untriggered(triggers, n));
}

bool Envelope::untriggered(const float* triggers, unsigned long n)
{
    // The largest trigger, in one vector pass: NaN is ignored by it as by the comparison with 0.
    float strongest = 0.0f;
    SignalProcessing::max(triggers, strongest, n);
    return !(strongest > 0.0f);
}

void Envelope::render(float* out, const float* triggers, const float* peaks, unsigned long n, float attackMs,
                      float decayMs, bool noTrigger)
{
    // At rest and not triggered: the whole call is silent.
    if (isIdle() && noTrigger)
    {
        SignalProcessing::clear(out, n);
        gate = false;
        return;
    }

    const double attackSamples = sampleRate * std::max(attackMs, 0.01f);
    const auto attackStepFor = [&](float p)
    { return attackMs == 0.0f ? p : static_cast<float>(p * 1000.0 / attackSamples); };

    float attackStep = attackStepFor(peak);
    float decayStep = decayStepFor(peak, decayMs);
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
            decayStep = decayStepFor(target, decayMs);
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
