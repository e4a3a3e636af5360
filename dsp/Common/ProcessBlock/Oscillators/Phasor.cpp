/*
 * Generates a per-channel phase by accumulating frequency over the sample rate. process splits a
 * call into chunks the size of the accumulation buffer. With a frequency buffer, processChunk
 * builds a running sum of hertz values, restarting it at triggers in trigger mode, and scales the
 * sum by 1 / sampleRate. Without one, it ramps by frequency / sampleRate. Either path stores the
 * wrapped end state in phaseState, and postProcessPhase then adds the offsets and wraps the
 * result.
 */
#include "Common/ProcessBlock/Oscillators/Phasor.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>

namespace
{
// Moves an optional buffer to a chunk's start but keeps null as null, so later null checks still
// skip it.
const float* offsetBy(const float* buffer, unsigned long start)
{
    return buffer != nullptr ? buffer + start : nullptr;
}
} // namespace

// There is at least one phase slot, so channel 0 has state even before init.
Phasor::Phasor() : phaseState(static_cast<unsigned long>(std::max(channels, 1)), 0.0f) {}

void Phasor::init(int channelCount, double rate)
{
    ProcessBlock::init(channelCount, rate);
    // A negative count becomes 0. resize keeps existing channels' state and starts new channels at
    // 0.
    phaseState.resize(static_cast<unsigned long>(std::max(channelCount, 0)), 0.0f);
}

void Phasor::clear()
{
    std::fill(phaseState.begin(), phaseState.end(), 0.0f);
}

void Phasor::resync(unsigned long channel)
{
    if (channel < phaseState.size())
        phaseState[channel] = 0.0f;
}

void Phasor::setTrigger(bool enabled)
{
    triggerMode = enabled;
    // The finder is created only once; switching trigger mode off keeps it for a later switch on.
    if (enabled && !triggerFinder)
        triggerFinder = std::make_unique<TriggerFinder>(TriggerFinder::MaximumIndex);
}

float Phasor::getState(unsigned long channel) const
{
    return channel < phaseState.size() ? phaseState[channel] : 0.0f;
}

void Phasor::process(float* out, unsigned long n, unsigned long channel, PhasorParameters p)
{
    if (channel >= phaseState.size())
    {
        SignalProcessing::clear(out, n);
        return;
    }
    const float* channelOffset = p.phaseOffsets != nullptr ? p.phaseOffsets[channel] : nullptr;
    // The accumulation buffer bounds one pass; longer calls are split, carrying the state across.
    const unsigned long chunk = accumulation.size();
    for (unsigned long start = 0; start < n; start += chunk)
        processChunk(out + start, std::min(chunk, n - start), channel, p, start,
                     offsetBy(channelOffset, start));
}

void Phasor::processChunk(float* out, unsigned long n, unsigned long channel, const PhasorParameters& p,
                          unsigned long start, const float* channelOffset)
{
    float& state = phaseState[channel];
    if (p.useFrequencyBuffer && p.frequencyBuffer != nullptr)
    {
        const float* freq = p.frequencyBuffer + start;
        float lowest = 0.0f;
        float highest = 0.0f;
        SignalProcessing::minMax(freq, lowest, highest, n);
        // A constant frequency takes the cheap ramp instead of the running sum.
        const bool constant = lowest == highest;

        if (triggerMode && triggerFinder)
        {
            const float* trigger = offsetBy(p.trigger, start);
            const auto& indices = triggerFinder->processTriggerIndices(trigger, n);
            // A trigger on the first sample restarts from 0 even when the finder reports a later index
            // first.
            float base = trigger != nullptr && trigger[0] > 0.0f ? 0.0f : state;
            unsigned long from = 0;
            // Each trigger index ends one segment, and the next segment restarts from 0.
            for (const unsigned long index : indices)
            {
                if (index >= n)
                    break;
                accumulate(from, index, base, freq, constant);
                from = index;
                base = 0.0f;
            }
            accumulate(from, n, base, freq, constant);
        }
        else
        {
            accumulate(0, n, state, freq, constant);
        }

        const float* acc = accumulation.get();
        SignalProcessing::mul_s(acc, static_cast<float>(1.0 / sampleRate), out, n);
        // n is at least 1 here. The state after the last sample is acc[n-1] + freq[n-1], and its
        // whole cycles are dropped. For example, at 48000 Hz a sum of 72000 is 1.5 cycles, which
        // leaves a state of 24000.
        const auto cycles = static_cast<float>(static_cast<double>(acc[n - 1] + freq[n - 1]) / sampleRate);
        state = static_cast<float>(static_cast<double>(cycles - std::trunc(cycles)) * sampleRate);
    }
    else
    {
        const auto increment = static_cast<float>(static_cast<double>(p.frequency) / sampleRate);
        SignalProcessing::ramp(state, increment, out, n);
        // The next sample's phase keeps only its fractional part: 0.99 + 0.02 = 1.01 keeps 0.01.
        const float next = out[n - 1] + increment;
        state = next - std::trunc(next);
    }
    postProcessPhase(out, n, offsetBy(p.phaseModulation, start), channelOffset);
}

void Phasor::accumulate(unsigned long from, unsigned long to, float base, const float* freq, bool constant)
{
    if (from >= to)
        return;
    float* acc = accumulation.get();
    if (constant)
    {
        // With a constant frequency the sum is a ramp from base in steps of freq[0].
        SignalProcessing::ramp(base, freq[0], acc + from, to - from);
        return;
    }
    // Each sample adds the previous sample's frequency, so acc[from] equals base exactly.
    acc[from] = base;
    for (unsigned long i = from; i + 1 < to; ++i)
        acc[i + 1] = acc[i] + freq[i];
}

void Phasor::postProcessPhase(float* out, unsigned long n, const float* modulation,
                              const float* channelOffset)
{
    // All offsets are summed before the single wrap at the end, so their size does not matter.
    if (phaseOffset != 0.0f)
        SignalProcessing::add_s(out, phaseOffset, out, n);
    if (modulation != nullptr)
        SignalProcessing::add(out, modulation, out, n);
    if (channelOffset != nullptr)
        SignalProcessing::add(out, channelOffset, out, n);
    // No shaping stage: a shape buffer is ignored and the phase stays linear.
    SignalProcessing::frac(out, n);
}
