#pragma once

#include "Common/Math/Buffer.h"
#include "Common/Math/TriggerFinder.h"
#include "Common/ProcessBlock/Oscillators/PhasorBase.h"
#include "Common/ProcessBlock/Oscillators/PhasorParameters.h"

#include <memory>
#include <vector>

// Accumulates phase from a frequency, one phase state per channel; the core of every oscillator.
// Output is the phase in 0 ... 1 after the offsets are added.
//
// With a frequency buffer the state holds phase x sample rate (a running sum of hertz values), which
// keeps the per-sample additions exact for integral frequencies; with a constant frequency it holds the
// phase itself. Audio thread only, except setTrigger, which may allocate and belongs to setup time.
class Phasor : public PhasorBase<PhasorParameters>
{
public:
    Phasor();

    // Writes the phase of `channel` for n samples. A channel beyond those given to init() writes zeros.
    void process(float* out, unsigned long n, unsigned long channel, PhasorParameters p) override;

    // Resizes the phase state to `channelCount` channels; new channels start at phase 0.
    void init(int channelCount, double rate) override;

    // Every channel back to phase 0.
    void clear() override;

    // That channel back to phase 0.
    void resync(unsigned long channel);

    // Trigger mode restarts the phase at the triggers of PhasorParameters::trigger (frequency-buffer
    // mode only). Switching it on the first time creates the trigger finder (maximum-index method).
    void setTrigger(bool enabled);
    bool isTriggerMode() const { return triggerMode; }

    // The channel's phase state in the unit of the mode last used (see above); 0 beyond the channels.
    float getState(unsigned long channel) const;

    // Constant phase added to every output sample.
    float phaseOffset = 0.0f;

private:
    void processChunk(float* out, unsigned long n, unsigned long channel, const PhasorParameters& p,
                      unsigned long start, const float* channelOffset);
    // acc[from ... to) accumulates freq[from ... to) starting at `base`.
    void accumulate(unsigned long from, unsigned long to, float base, const float* freq, bool constant);
    void postProcessPhase(float* out, unsigned long n, const float* modulation, const float* channelOffset);

    std::unique_ptr<TriggerFinder> triggerFinder;
    bool triggerMode = false;
    std::vector<float> phaseState;
    Buffer<float> accumulation{Buffer<float>::kMaxSamples, 0.0f};
};
