/*
 * Builds one of each clock, sequencer, phasor, trigger finder, meter and gain module and fills
 * their input buffers first. Only then does it open an AllocationCounter scope around a single
 * pass of every process call, so only the processing itself is counted.
 */
#include "AllocationCounter.h"
#include "Common/Math/Buffer.h"
#include "Common/Math/TriggerFinder.h"
#include "Common/ProcessBlock/Analysis/PeakMeter.h"
#include "Common/ProcessBlock/Mix/Gain.h"
#include "Common/ProcessBlock/Oscillators/Phasor.h"
#include "Common/ProcessBlock/Sync/Clock.h"
#include "Common/ProcessBlock/Sync/Sequencer.h"

#include <gtest/gtest.h>

namespace
{
// Once set up, a slice through every musical-time, gain and meter module, in every mode that takes
// buffers, allocates nothing.
TEST(AudioPathAllocationTest, ModulesDoNotAllocateWhileProcessing)
{
    Clock clock;
    clock.init(1, 44100.0);
    Clock freeClock;
    freeClock.init(1, 44100.0);
    freeClock.setSynchronised(false);
    Sequencer sequencer(16);
    sequencer.init(1, 44100.0);
    Phasor phasor;
    phasor.init(2, 44100.0);
    phasor.setTrigger(true);
    TriggerFinder crossings(TriggerFinder::ZeroCrossings);
    PeakMeter meter(true);
    Gain gain;

    Buffer<float> ticks;
    Buffer<float> values;
    Buffer<float> hertz(Buffer<float>::kMaxSamples, 220.0f);
    Buffer<float> trigger;
    // Two trigger pulses feed both the free-running clock and the phasor, so their restart paths
    // also run inside the counted scope.
    trigger[100] = 1.0f;
    trigger[3000] = 1.0f;
    Buffer<float> decibels(Buffer<float>::kMaxSamples, -3.0f);
    PhasorParameters p;
    p.frequencyBuffer = hertz.get();
    p.useFrequencyBuffer = true;
    p.trigger = trigger.get();

    MusicalContextStruct context;
    context.positionInQuarterNotes = 2.9;
    TransportStateStruct transport;
    transport.playing = true;
    // Every call works on the full buffer capacity, the largest block any module is tested with
    // here.
    const unsigned long n = Buffer<float>::kMaxSamples;

    // Construction, init and the buffer fills above this line stay outside the count; only the
    // calls from here on must allocate nothing.
    AllocationCounter::Scope scope;
    clock.updateContext(context, transport);
    sequencer.updateContext(context, transport);
    clock.process(ticks.get(), n, 0, nullptr);
    sequencer.process(ticks.get(), values.get(), n, 0);
    freeClock.process(ticks.get(), n, 0, trigger.get());
    phasor.process(values.get(), n, 1, p);
    crossings.processTriggerIndices(values.get(), n);
    meter.process(values.get(), n, 0);
    // A second, shorter call on channel 1 covers a block size and channel other than the first
    // call's.
    meter.process(values.get(), 64, 1);
    gain.process(values.get(), n, decibels.get());
    EXPECT_EQ(scope.allocations(), 0u);
}
} // namespace
