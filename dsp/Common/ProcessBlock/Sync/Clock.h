#pragma once

#include "Common/Math/RandomSource.h"
#include "Common/MusicalContextStruct.h"
#include "Common/ProcessBlock/ProcessBlock.h"
#include "Common/ProcessBlock/Sync/DeferredWalk.h"
#include "Common/TransportStateStruct.h"

#include <atomic>
#include <cstdint>
#include <limits>

// Emits a one-sample tick (1.0) at every step boundary of the host's beat grid, with optional swing on
// the odd steps, or, when not synchronised, at a fixed period of its own.
//
// Threads: the settings (setters below) may be changed from any thread while the audio thread
// processes; each is a single relaxed atomic that process() reads once per call. Everything else,
// including the public state fields, belongs to the audio thread.
class Clock : public ProcessBlock
{
public:
    Clock() = default;

    // Takes the host tempo and position for the next slice. Starting playback forgets the last tick, so
    // the tick at the current position can arm a step again; stopping drops an armed step.
    void updateContext(MusicalContextStruct context, TransportStateStruct transport);

    // Zeroes out[0 ... n) and writes 1 where a tick fires. `offset` is the slice's start in the host
    // block (synchronised mode); `trigger`, optional, restarts the free-running period where it is
    // above 0 (free-running mode).
    //
    // In synchronised mode a host context without a usable beat grid fires nothing: a tempo that is
    // not a positive finite number, a non-finite position, or a tempo so high that a step is shorter
    // than one sample.
    virtual void process(float* out, unsigned long n, unsigned long offset, float* trigger);

    // 1 with the configured probability (percent), else 0. Draws from the clock's own generator.
    float getSignal();

    // Restarts the clock's random generator, which decides whether a due tick fires at a
    // probability below 100 %. Clocks seeded alike decide alike. Call it while audio is stopped.
    void seedRandom(std::uint64_t seed) { random.setSeed(seed); }

    void clear() override {}

    // true: ticks follow the host grid; false: free-running.
    void setSynchronised(bool value) { synchronised.store(value, std::memory_order_relaxed); }
    bool isSynchronised() const { return synchronised.load(std::memory_order_relaxed); }

    // Swing, -1 ... 1 (clamped; NaN counts as 0). Positive values delay the odd steps by that fraction
    // of a step; negative values have no effect on the host grid. In free-running mode the periods
    // alternate between (1 + groove) and (1 - groove) times the free period.
    void setGroove(double value);
    double getGroove() const { return groove.load(std::memory_order_relaxed); }

    // Percent chance, 0 ... 100 (clamped), that a due tick is emitted.
    void setProbability(double value);
    double getProbability() const { return probability.load(std::memory_order_relaxed); }

    // Steps per beat; values that are not positive and finite are ignored.
    void setStepsPerBeat(double value);
    double getStepsPerBeat() const { return stepsPerBeat.load(std::memory_order_relaxed); }

    // Ticks per beat of the internal grid, 1 ... 1000000 (clamped).
    void setResolution(std::int64_t value);
    std::int64_t getResolution() const { return resolution.load(std::memory_order_relaxed); }

    // Milliseconds between free-running ticks, 0 ... 3600000 (clamped; NaN counts as 0).
    void setFreePeriod(float milliseconds);
    float getFreePeriod() const { return freePeriod.load(std::memory_order_relaxed); }

    // Tick phase of the step boundaries, -2^31 ... 2^31 (clamped).
    void setStepOffset(std::int64_t value);
    std::int64_t getStepOffset() const { return stepOffset.load(std::memory_order_relaxed); }

    // Audio-thread state.
    double tempo = 120.0;       // beats per minute, from the host
    double position = 0.0;      // quarter notes, from the host, advanced sample by sample
    bool playing = false;       // from the host transport
    std::int64_t lastTick = -1; // grid tick of the previous sample
    std::int64_t freeCounter = 0;
    bool freeHalf = false; // the free-running interval uses the negated groove
    bool armed = false;    // a step boundary has passed and its tick is not yet emitted

private:
    void processSynchronised(float* out, unsigned long n, unsigned long offset);
    // True when the slice of n samples from `now` cannot meet a step boundary, so it fires nothing and
    // changes no state but the position and the last tick, which are then left to `skipped`.
    bool skipsBoundaries(double now, double beatsPerSample, std::int64_t ticksPerBeat,
                         std::int64_t ticksPerStep, std::int64_t boundaryRemainder, unsigned long n) const;
    // Brings position (unless the host has given a new one since) and lastTick up to date after
    // skipped slices.
    void settleSkipped();

    // The walk of the last skipped slice; lastTick is the tick at its end, on the grid it had.
    DeferredWalk skipped;
    RandomSource random;
    std::int64_t skippedTicksPerBeat = 0;
    bool skippedOwnsPosition = false;
    // Where the last slice left the timeline (the position of the sample after it), to tell a jump
    // back from a slice that carries on; NaN before the first.
    double reached = std::numeric_limits<double>::quiet_NaN();

    void processFreeRunning(float* out, unsigned long n, const float* trigger);

    std::atomic<bool> synchronised{true};
    std::atomic<double> groove{0.0};
    std::atomic<double> probability{100.0};
    std::atomic<double> stepsPerBeat{4.0};
    std::atomic<std::int64_t> resolution{96};
    std::atomic<float> freePeriod{250.0f};
    std::atomic<std::int64_t> stepOffset{0};

    static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
                  "settings are handed to the audio thread without locks");
};
