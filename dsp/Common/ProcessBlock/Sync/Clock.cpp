#include "Common/ProcessBlock/Sync/Clock.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>

namespace
{
// Largest magnitude at which doubles still hold every integer; sample and tick counts beyond it are
// meaningless, and the conversions to int64 below stay far from overflow.
constexpr double kMaxExactInteger = 9007199254740992.0; // 2^53

bool isExactInteger(double value)
{
    return std::fabs(value) < kMaxExactInteger;
}

// floor() for values within the exact-integer range; std::floor is a library call on baseline x86-64,
// and this runs for every sample.
std::int64_t floorToInt(double value)
{
    const auto truncated = static_cast<std::int64_t>(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

// True with `percent` chance: round(percent x 10) >= draw % 1001. At 100 % (the usual setting) the
// answer is known and no draw is spent. At 0 % it is not: a draw of 0 still fires, about one due tick
// in a thousand.
bool chance(double percent, RandomSource& random)
{
    const double threshold = std::round(percent * 10.0);
    if (threshold >= 1000.0)
        return true;
    if (threshold < 0.0)
        return false;
    return threshold >= static_cast<double>(random.next() % 1001);
}
} // namespace

void Clock::updateContext(MusicalContextStruct context, TransportStateStruct transport)
{
    if (!playing && transport.playing)
    {
        lastTick = -1;
        skipped.drop();
    }
    playing = transport.playing;
    tempo = context.tempo;
    if (!playing)
        armed = false;
    position = context.positionInQuarterNotes;
    skippedOwnsPosition = false;
}

void Clock::settleSkipped()
{
    if (!skipped.isPending())
        return;
    const double end = skipped.settle();
    lastTick = floorToInt(static_cast<double>(skippedTicksPerBeat) * end);
    if (skippedOwnsPosition)
        position = end;
    skippedOwnsPosition = false;
}

bool Clock::skipsBoundaries(double now, double beatsPerSample, std::int64_t ticksPerBeat,
                            std::int64_t ticksPerStep, std::int64_t boundaryRemainder, unsigned long n) const
{
    // Slices this long hold several boundaries anyway.
    constexpr std::int64_t kMostTicks = 64;
    if (armed || n == 0)
        return false;
    // Ticks only grow within a slice, so every tick of it lies between the first sample's (the same
    // addition as the loop's) and the tick of an upper bound on the last sample's position: the sum of
    // the steps plus the rounding of n additions, each at most 2^-53 of a magnitude below
    // |now| + span, taken 8 times over.
    const auto tpb = static_cast<double>(ticksPerBeat);
    const std::int64_t first = floorToInt(tpb * (now + beatsPerSample));
    const double span = static_cast<double>(n) * beatsPerSample;
    const double rounding = (std::fabs(now) + span) * static_cast<double>(n + 1) * 0x1p-50;
    const std::int64_t last = floorToInt(tpb * (now + span + rounding));
    if (last - first > kMostTicks)
        return false;
    for (std::int64_t tick = first; tick <= last; ++tick)
    {
        if (tick % ticksPerStep == boundaryRemainder)
            return false;
    }
    return true;
}

void Clock::process(float* out, unsigned long n, unsigned long offset, float* trigger)
{
    SignalProcessing::clear(out, n);
    if (synchronised.load(std::memory_order_relaxed))
        processSynchronised(out, n, offset);
    else
        processFreeRunning(out, n, trigger);
}

float Clock::getSignal()
{
    return chance(probability.load(std::memory_order_relaxed), random) ? 1.0f : 0.0f;
}

void Clock::setGroove(double value)
{
    groove.store(std::isnan(value) ? 0.0 : std::clamp(value, -1.0, 1.0), std::memory_order_relaxed);
}

void Clock::setProbability(double value)
{
    probability.store(std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0), std::memory_order_relaxed);
}

void Clock::setStepsPerBeat(double value)
{
    if (std::isfinite(value) && value > 0.0)
        stepsPerBeat.store(value, std::memory_order_relaxed);
}

void Clock::setResolution(std::int64_t value)
{
    resolution.store(std::clamp<std::int64_t>(value, 1, 1000000), std::memory_order_relaxed);
}

void Clock::setFreePeriod(float milliseconds)
{
    freePeriod.store(std::isnan(milliseconds) ? 0.0f : std::clamp(milliseconds, 0.0f, 3600000.0f),
                     std::memory_order_relaxed);
}

void Clock::setStepOffset(std::int64_t value)
{
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    stepOffset.store(std::clamp(value, -limit, limit), std::memory_order_relaxed);
}

void Clock::processSynchronised(float* out, unsigned long n, unsigned long offset)
{
    const double steps = stepsPerBeat.load(std::memory_order_relaxed);
    const double swing = groove.load(std::memory_order_relaxed);
    const double percent = probability.load(std::memory_order_relaxed);
    const std::int64_t ticksPerBeat = resolution.load(std::memory_order_relaxed);
    const std::int64_t tickPhase = stepOffset.load(std::memory_order_relaxed);
    const double sr = sampleRate;
    if (skippedOwnsPosition)
        settleSkipped();

    // Without a usable grid there is nothing to divide by: emit no tick and leave the state alone.
    if (!std::isfinite(tempo) || !(tempo > 0.0) || !std::isfinite(position) || !std::isfinite(sr) ||
        !(sr > 0.0))
        return;
    const double beatLength = std::trunc(60.0 / tempo * sr);
    if (!isExactInteger(beatLength))
        return;
    const auto samplesPerBeat = static_cast<std::int64_t>(beatLength);
    const double tickSpan = std::round(static_cast<double>(ticksPerBeat) / steps);
    const double stepSpan = std::floor(static_cast<double>(samplesPerBeat) / steps);
    // A step shorter than one tick or one sample has no boundary to find (and would divide by 0).
    if (!(tickSpan >= 1.0) || !(stepSpan >= 1.0) || !isExactInteger(tickSpan) || !isExactInteger(stepSpan))
        return;
    const auto ticksPerStep = static_cast<std::int64_t>(tickSpan);
    const auto samplesPerStep = static_cast<std::int64_t>(stepSpan);
    const double beatsPerSample = (tempo / 60.0) * (1.0 / sr);

    // The slice must keep its sample index and its ticks within exact integers from start to end.
    const double blockSamplePosition = std::trunc(position * static_cast<double>(samplesPerBeat));
    const double endPosition = position + static_cast<double>(offset + n + 1) * beatsPerSample;
    if (!isExactInteger(blockSamplePosition) ||
        !isExactInteger(static_cast<double>(ticksPerBeat) *
                        std::max(std::fabs(position), std::fabs(endPosition))))
        return;
    const auto blockSample = static_cast<std::int64_t>(blockSamplePosition);

    position += static_cast<double>(offset) * beatsPerSample;
    // A jump back by more than a sample (a locate, a loop's start): the ticks from here on are still to
    // come, so the tick to compare with is the new timeline's own at the sample before. Without this,
    // a jump that lands less than a sample before the tick the clock stood in would show it no change
    // of tick, and the step there would not fire again.
    if (position < reached - beatsPerSample)
    {
        settleSkipped();
        const double previous = std::floor(static_cast<double>(ticksPerBeat) * (position - beatsPerSample));
        if (isExactInteger(previous))
            lastTick = static_cast<std::int64_t>(previous);
    }
    reached = position + static_cast<double>(n) * beatsPerSample;
    const auto grooveDelay =
        static_cast<std::int64_t>(std::floor(swing * static_cast<double>(samplesPerStep)));
    const double dropLimit = 0.95 * static_cast<double>(samplesPerStep);
    const std::int64_t boundaryRemainder = (tickPhase + ticksPerStep) % ticksPerStep;

    if (skipsBoundaries(position, beatsPerSample, ticksPerBeat, ticksPerStep, boundaryRemainder, n))
    {
        skipped.defer(position, beatsPerSample, n);
        skippedTicksPerBeat = ticksPerBeat;
        skippedOwnsPosition = true;
        return;
    }
    settleSkipped();

    // posInStep is the sample index modulo the step length, in unsigned arithmetic (a negative position
    // wraps around 2^64). It is advanced incrementally instead of dividing every sample; the index's own
    // wrap to 0 restarts it, as the modulo of the wrapped index would.
    const auto stepLength = static_cast<std::uint64_t>(samplesPerStep);
    std::uint64_t sampleIndex = static_cast<std::uint64_t>(blockSample) + offset;
    std::uint64_t posInStep = sampleIndex % stepLength;

    // The state lives in locals for the loop: written through `this`, every store to out[] could alias
    // it and the position would round-trip through memory on every sample.
    double now = position;
    std::int64_t previousTick = lastTick;
    bool pending = armed;
    const bool rolling = playing;
    for (unsigned long i = 0; i < n; ++i)
    {
        // Advanced before use: sample i sees the position of the following sample.
        now += beatsPerSample;
        const std::int64_t tick = floorToInt(static_cast<double>(ticksPerBeat) * now);
        if (tick != previousTick)
        {
            if (tick % ticksPerStep == boundaryRemainder)
                pending = true;
            previousTick = tick;
        }
        if (pending)
        {
            const std::int64_t step =
                floorToInt(static_cast<double>(tick) / static_cast<double>(ticksPerStep));
            // Odd steps wait for the swing delay; a delay that reaches 95 % of the step drops the odd
            // step, which then fires at the next boundary in place of that step's own tick.
            const bool due = step % 2 != 1 || swing < 0.0 ||
                             (grooveDelay <= static_cast<std::int64_t>(posInStep) &&
                              static_cast<double>(posInStep) < dropLimit);
            if (due)
            {
                pending = false;
                out[i] = rolling && chance(percent, random) ? 1.0f : 0.0f;
            }
        }
        ++sampleIndex;
        if (++posInStep == stepLength || sampleIndex == 0)
            posInStep = 0;
    }
    position = now;
    lastTick = previousTick;
    armed = pending;
}

void Clock::processFreeRunning(float* out, unsigned long n, const float* trigger)
{
    const double swing = groove.load(std::memory_order_relaxed);
    const double percent = probability.load(std::memory_order_relaxed);
    const double periodSamples = (static_cast<double>(freePeriod.load(std::memory_order_relaxed)) / 1000.0) *
                                 (std::isfinite(sampleRate) ? std::max(sampleRate, 0.0) : 0.0);
    // The interval alternates between (1 + groove) and (1 - groove) periods.
    const auto interval = [periodSamples](double g)
    { return static_cast<std::int64_t>(std::trunc((1.0 + g) * periodSamples)); };
    const std::int64_t intervals[2] = {interval(swing), interval(-swing)};

    for (unsigned long i = 0; i < n; ++i)
    {
        bool evaluate = freeCounter == 0;
        if (trigger != nullptr && trigger[i] > 0.0f)
        {
            freeCounter = 0;
            evaluate = true;
        }
        if (evaluate)
            out[i] = chance(percent, random) ? 1.0f : 0.0f;
        ++freeCounter;
        // Reaching or passing the interval restarts it, also when a groove change shortened it.
        if (freeCounter >= intervals[freeHalf ? 1 : 0])
        {
            freeCounter = 0;
            freeHalf = !freeHalf;
        }
    }
}
