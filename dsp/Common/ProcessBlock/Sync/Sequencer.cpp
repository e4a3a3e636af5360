#include "Common/ProcessBlock/Sync/Sequencer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
// Step indices are taken from positions only while the floor of position x steps per beat is an exact
// integer well inside int64.
constexpr double kMaxStepIndex = 9007199254740992.0; // 2^53

// The step count is an int elsewhere (length, step position).
unsigned long usableStepCount(unsigned long stepCount)
{
    return std::clamp<unsigned long>(stepCount, 1, static_cast<unsigned long>(INT_MAX));
}
} // namespace

Sequencer::Sequencer(unsigned long stepCount)
    : steps(usableStepCount(stepCount)), length(static_cast<int>(usableStepCount(stepCount)))
{
}

void Sequencer::updateContext(MusicalContextStruct context, TransportStateStruct /*transport*/)
{
    tempo = context.tempo;
    position = context.positionInQuarterNotes;
    skipped.drop();
}

void Sequencer::process(float* ticks, float* out, unsigned long n, unsigned long offset)
{
    const bool followHost = synchronised.load(std::memory_order_relaxed);
    const double perBeat = stepsPerBeat.load(std::memory_order_relaxed);
    // Read once: a length changed meanwhile applies from the next slice, never halfway through a step
    // computation.
    const int cycle = length.load(std::memory_order_relaxed);
    const int advance = advanceEvery.load(std::memory_order_relaxed);
    const float deviation = humanise.load(std::memory_order_relaxed);

    if (skipped.isPending())
        position = skipped.settle();
    const bool usableContext = std::isfinite(tempo) && tempo > 0.0 && std::isfinite(position);
    const double beatsPerSample = (tempo / 60.0) * (1.0 / sampleRate);

    // Without a tick the slice holds the last value throughout, whatever the position.
    if (std::none_of(ticks, ticks + n, [](float tick) { return tick > 0.0f; }))
    {
        std::fill(out, out + n, lastValue);
        skipped.defer(position + static_cast<double>(offset) * beatsPerSample, beatsPerSample, n);
        return;
    }

    // The state lives in locals for the loop: written through `this`, every store to out[] could alias
    // it and the position would round-trip through memory on every sample.
    double now = position + static_cast<double>(offset) * beatsPerSample;
    float held = lastValue;
    int current = stepPosition.load(std::memory_order_relaxed);
    for (unsigned long i = 0; i < n; ++i)
    {
        now += beatsPerSample;
        if (ticks[i] > 0.0f)
        {
            bool chosen = true;
            if (followHost)
            {
                const double index = std::floor(now * perBeat);
                chosen = usableContext && std::fabs(index) < kMaxStepIndex;
                if (chosen)
                    current = static_cast<int>(static_cast<std::int64_t>(index) % cycle);
            }
            else if (++counter >= advance)
            {
                current = (current + 1) % cycle;
                counter = 0;
            }

            if (chosen)
            {
                // Without humanise the offset is 0 whatever the draw, so none is spent.
                if (deviation != 0.0f)
                {
                    const double r = (static_cast<double>(random.next()) * (1.0 / 2147483648.0) - 0.5) * 2.0;
                    randomOffset = static_cast<float>(static_cast<double>(deviation) / 100.0 * r);
                }
                else
                {
                    randomOffset = 0.0f;
                }
                // A negative step (pre-roll) plays silence. The upper check only matters for a reset
                // position beyond a length that has since been shortened.
                const bool inside = current >= 0 && static_cast<unsigned long>(current) < steps.size();
                held = inside ? randomOffset +
                                    steps[static_cast<unsigned long>(current)].load(std::memory_order_relaxed)
                              : 0.0f;
            }
        }
        out[i] = held;
    }
    position = now;
    lastValue = held;
    stepPosition.store(current, std::memory_order_relaxed);
}

void Sequencer::setStep(unsigned long index, float value)
{
    if (index < steps.size())
        steps[index].store(value, std::memory_order_relaxed);
}

float Sequencer::getStep(unsigned long index) const
{
    return index < steps.size() ? steps[index].load(std::memory_order_relaxed) : 0.0f;
}

void Sequencer::setLength(unsigned long value)
{
    length.store(static_cast<int>(std::clamp<unsigned long>(value, 1, steps.size())),
                 std::memory_order_relaxed);
}

void Sequencer::setStepsPerBeat(double value)
{
    if (std::isfinite(value) && value > 0.0)
        stepsPerBeat.store(value, std::memory_order_relaxed);
}

void Sequencer::setHumanise(float percent)
{
    humanise.store(std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f), std::memory_order_relaxed);
}

void Sequencer::setAdvanceEvery(int ticksPerStep)
{
    advanceEvery.store(std::max(ticksPerStep, 1), std::memory_order_relaxed);
}

void Sequencer::setResetPosition(int value)
{
    resetPosition.store(std::clamp(value, -1, static_cast<int>(steps.size()) - 1), std::memory_order_relaxed);
}

void Sequencer::reset()
{
    stepPosition.store(resetPosition.load(std::memory_order_relaxed), std::memory_order_relaxed);
    lastValue = 0.0f;
    randomOffset = 0.0f;
    counter = 0;
}
