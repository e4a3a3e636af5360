#pragma once

#include "Common/Math/RandomSource.h"
#include "Common/MusicalContextStruct.h"
#include "Common/ProcessBlock/ProcessBlock.h"
#include "Common/ProcessBlock/Sync/DeferredWalk.h"
#include "Common/TransportStateStruct.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A row of step values read at clock ticks. At each tick (a sample of the tick input above 0) it picks
// the step under the host position (synchronised) or the next step (free mode) and holds that step's
// value until the next tick.
//
// Threads: the step values and the settings (setters below) may be changed from any thread while the
// audio thread processes; each is a single relaxed atomic. The step position is written by the audio
// thread and may be polled from any thread with getStepPosition(). The public state fields belong to the
// audio thread.
class Sequencer : public ProcessBlock
{
public:
    // stepCount values, all 0; at least one step is always created.
    explicit Sequencer(unsigned long stepCount = 16);

    // Takes the host tempo and position for the next slice.
    void updateContext(MusicalContextStruct context, TransportStateStruct transport);

    // out[i] = the value of the step chosen at the latest tick up to sample i (held between ticks).
    // `offset` is the slice's start in the host block. In synchronised mode a context with a tempo that
    // is not a positive finite number or a non-finite position chooses no step: ticks keep the held
    // value.
    virtual void process(float* ticks, float* out, unsigned long n, unsigned long offset);

    // Index beyond the last step: ignored.
    void setStep(unsigned long index, float value);
    // Index beyond the last step: 0.
    float getStep(unsigned long index) const;
    unsigned long getStepCount() const { return static_cast<unsigned long>(steps.size()); }

    // Steps in the cycle, clamped to 1 ... step count. The step values themselves are kept.
    void setLength(unsigned long value);
    int getLength() const { return length.load(std::memory_order_relaxed); }

    // Values that are not positive and finite are ignored.
    void setStepsPerBeat(double value);
    double getStepsPerBeat() const { return stepsPerBeat.load(std::memory_order_relaxed); }

    // true: the step follows the host position; false: each tick (see setAdvanceEvery) moves one step on.
    void setSynchronised(bool value) { synchronised.store(value, std::memory_order_relaxed); }
    bool isSynchronised() const { return synchronised.load(std::memory_order_relaxed); }

    // Percent of random deviation added to a step's value at its tick, 0 ... 100 (clamped; NaN is 0).
    void setHumanise(float percent);
    float getHumanise() const { return humanise.load(std::memory_order_relaxed); }

    // Ticks per step in free mode, at least 1.
    void setAdvanceEvery(int ticksPerStep);
    int getAdvanceEvery() const { return advanceEvery.load(std::memory_order_relaxed); }

    // Step position that reset() returns to, -1 ... step count - 1 (clamped); negative means "before the
    // first step", so free mode starts at step 0.
    void setResetPosition(int value);
    int getResetPosition() const { return resetPosition.load(std::memory_order_relaxed); }

    // The step of the latest tick, -1 before the first; negative for a negative host position (pre-roll).
    // The name's spelling is the one the editor code uses.
    int getStepPosition() const { return stepPosition.load(std::memory_order_relaxed); }

    // Restarts the sequencer's random generator, which draws the humanise deviation. Sequencers
    // seeded alike deviate alike. Call it while audio is stopped.
    void seedRandom(std::uint64_t seed) { random.setSeed(seed); }

    // Back to the reset position, with the held value, the random offset and the free-mode counter at 0.
    void reset();

    void clear() override {}

    // Audio-thread state.
    double position = 0.0;     // quarter notes, from the host, advanced sample by sample
    double tempo = 120.0;      // beats per minute, from the host
    int counter = 0;           // ticks since the last advance, free mode
    float lastValue = 0.0f;    // the held output
    float randomOffset = 0.0f; // humanise deviation of the latest tick

private:
    // The walk of the last slice without ticks, which skipped its per-sample loop: position is its end
    // unless the host has given a new position since.
    DeferredWalk skipped;
    RandomSource random;

    std::vector<std::atomic<float>> steps;
    std::atomic<double> stepsPerBeat{4.0};
    std::atomic<int> length;
    std::atomic<int> stepPosition{-1};
    std::atomic<int> resetPosition{-1};
    std::atomic<bool> synchronised{true};
    std::atomic<float> humanise{0.0f};
    std::atomic<int> advanceEvery{1};
};
