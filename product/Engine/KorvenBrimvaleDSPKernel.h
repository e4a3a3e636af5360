#pragma once

#include "AnalogKick.h"
#include "Common/FilterDSPKernel.h"
#include "Common/Math/Buffer.h"
#include "Common/Parameters/ParameterBufferList.h"
#include "Common/ProcessBlock/Analysis/PeakMeter.h"
#include "Common/ProcessBlock/Mix/Gain.h"
#include "Common/ProcessBlock/Sync/Clock.h"
#include "Common/ProcessBlock/Sync/Sequencer.h"
#include "Ducker.h"
#include "KorvenBrimvaleParameterList.h"

#include <atomic>
#include <cstdint>

// The product's audio engine. Per slice it follows the host's grid with a clock and a 16-step
// sequencer, turns active steps, the Trigger parameter and (optionally) MIDI notes into kicks,
// ducks the input with a gain computer listening to the kick, mixes the kick in (unless ghosted)
// and copies the kick alone to the second output bus.
//
// Threads: process and handleMIDIEvent run on the audio thread; updateParameter runs on whatever
// thread sets a NoRamp parameter, so everything it writes is atomic. The editor polls
// getStepPosition() and the KickPeak / SourcePeak value slots.
class KorvenBrimvaleDSPKernel : public FilterDSPKernel
{
public:
    // Ducking works in chunks this long, so the gain follows the kick closely while the level
    // detection stays a block operation.
    static constexpr unsigned long kDuckingChunk = 64;

    KorvenBrimvaleDSPKernel();
    ~KorvenBrimvaleDSPKernel() override = default;

    void setup() override;
    // Renders a slice of n <= 4096 samples at `offset` of the host buffers. Bus 0 does all the
    // work; bus 1 only copies the kick computed by the bus-0 call of the same slice.
    void process(unsigned long n, unsigned long offset, long busIndex) override;
    void handleMIDIEvent(unsigned char* bytes, long long timeStamp) override;
    void updateParameter(unsigned long index, float value) override;
    // Also seeds the clock's probability draws and the sequencer's humanise draws.
    void seedRandom(std::uint64_t seed) override;
    // A preset load or randomisation never cuts a sounding kick or the ducker.
    void clear() override {}

    // Step of the sequencer at the last tick (-1 before the first); read by the editor.
    int getStepPosition() const { return sequencer.getStepPosition(); }
    const Sequencer& getSequencer() const { return sequencer; }
    const Clock& getClock() const { return clock; }
    const AnalogKick& getKick() const { return kick; }
    const Ducker& getDucker() const { return ducker; }

    // Whether a slice whose kick is silence skips the ducker's detection and the kick's mixing,
    // which would add nothing. Process-wide, on by default; tests turn it off to hold the two
    // against each other.
    static void setSilentKickSkip(bool on) { silentKickSkip.store(on, std::memory_order_relaxed); }
    static bool getSilentKickSkip() { return silentKickSkip.load(std::memory_order_relaxed); }

private:
    // Bus 0's slice: the input saved, the steps fired, the kick rendered, the input ducked by it,
    // the kick mixed in.
    void processMainBus(unsigned long n, unsigned long offset);
    void captureInput(unsigned long n, unsigned long offset);
    // The clock's and the sequencer's steps, and a pending Trigger or MIDI note, as triggers and
    // velocities.
    void fireSteps(unsigned long n, unsigned long offset);
    // Renders the kick into kickSignal; false when this slice of it is silence.
    bool renderKick(unsigned long n);
    void duckInput(unsigned long n, unsigned long offset, bool kickSounds);
    void mixKick(unsigned long n, unsigned long offset, bool kickSounds);
    // The meters run only while an editor shows them (modulationFeedbackEnabled). Once shown again
    // they start from silence rather than from the audio of when they were last shown.
    void updateMetersShown();
    // This slice's buffer of parameter `index`.
    float* param(unsigned long index);
    int mainChannelCount() const;
    void copyKickToSecondBus(unsigned long n, unsigned long offset);
    // The input channel c of bus 0 and the output channel c of bus b, or null when absent.
    float* inputChannel(int c) const;
    float* outputChannel(std::size_t bus, int c) const;

    ParameterBufferList parameterBuffers;
    Ducker ducker;
    AnalogKick kick;
    Gain makeUpGain;
    PeakMeter kickMeter{true};
    PeakMeter sourceMeter{true};
    Clock clock;
    Sequencer sequencer{Brimvale::kStepCount};

    Buffer<float> savedInputLeft;
    Buffer<float> savedInputRight;
    Buffer<float> kickSignal;
    Buffer<float> ghostGain;
    Buffer<float> punchAmount;
    Buffer<float> kickMix;
    Buffer<float> clockTicks;
    Buffer<float> stepVelocities;
    Buffer<float> triggers;

    // The Trigger parameter fires once per press: on the change to 1, re-armed by 0.
    std::atomic<bool> triggerLatch{false};
    std::atomic<bool> midiNotesEnabled{false};
    // Velocity (1 ... 127) of a trigger waiting for the next slice; 0 when none. The later of
    // several requests before one slice wins.
    std::atomic<float> pendingVelocity{0.0f};
    bool metersShown = false;
    static std::atomic<bool> silentKickSkip;
};
