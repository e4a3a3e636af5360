#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/Mix/Gain.h"
#include "Common/ProcessBlock/ProcessBlock.h"
#include "Envelope.h"
#include "LegacyOscillator.h"

#include <atomic>
#include <limits>
#include <vector>

// The synthesised kick drum: a body of two oscillators an octave apart whose
// pitch sweeps down from a punch height, saturated by tanh and shaped by an
// amplitude envelope, plus an impact layer with its own short envelope.
class AnalogKick : public ProcessBlock
{
public:
    AnalogKick();

    // The arithmetic of the oscillators' cosines, the saturators' tanh and the pitch-to-hertz
    // conversion. Exact is the arithmetic the sound was defined with, kept as the reference that
    // the tests compare renders against. Fast, the default, uses approximations that keep every
    // output sample within 3.2e-5 of full scale (-90 dBFS) of Exact and every kick on the same
    // sample; everything else of the voice (envelopes, phases' accumulation, gains) is shared.
    enum class Arithmetic
    {
        Fast,
        Exact
    };
    // Process-wide, read once per slice. The plug-in never changes it; tests do.
    static void setArithmetic(Arithmetic a) { arithmetic.store(a, std::memory_order_relaxed); }
    static Arithmetic getArithmetic() { return arithmetic.load(std::memory_order_relaxed); }

    // Whether a slice that starts with every envelope at rest and gets no trigger is answered with
    // silence at once, rather than by the full render, which would give the same zeros. Process-wide,
    // on by default; tests turn it off to hold the two against each other.
    static void setRestSkip(bool on) { restSkip.store(on, std::memory_order_relaxed); }
    static bool getRestSkip() { return restSkip.load(std::memory_order_relaxed); }

    void init(int channelCount, double rate) override;
    // Zeroes the envelope curves; sounding envelopes and phases carry on.
    void clear() override;

    // What one slice of the kick is rendered from. Per-sample inputs, read from index 0:
    //   triggers     above 0 where a note starts
    //   velocities   peak of the amplitude, click and impact envelopes (0 ... 1)
    //   punchAmount  height of the pitch sweep in semitones
    //   waveform     cosine (0) to triangle (1) morph of the body
    //   hardness     saturation, percent
    //   tune         base pitch, semitones above 8.175799 Hz
    //   body         level of the octave layer, decibels
    //   impact       level of the impact layer, decibels
    //   volume       output level, decibels
    // Once per slice: punchDecayMs (pitch sweep decay), decayMs (amplitude decay) and impactTune
    // (pitch that sets the impact layer's frequency).
    struct Inputs
    {
        const float* triggers = nullptr;
        const float* velocities = nullptr;
        const float* punchAmount = nullptr;
        const float* waveform = nullptr;
        const float* hardness = nullptr;
        const float* tune = nullptr;
        const float* body = nullptr;
        const float* impact = nullptr;
        const float* volume = nullptr;
        float punchDecayMs = 0.0f;
        float decayMs = 0.0f;
        float impactTune = 0.0f;
    };

    // Renders one slice of n samples (n <= 4096) into out. Returns false when the slice is silence
    // (every sample of out is +0), so that the caller may skip work on it.
    bool render(float* out, const Inputs& in, unsigned long n);

    const Envelope& getAmplitudeEnvelope() const { return amplitudeEnvelope; }
    const Envelope& getImpactEnvelope() const { return impactEnvelope; }
    const Envelope& getPitchEnvelope() const { return pitchEnvelope; }
    const Envelope& getClickEnvelope() const { return clickEnvelope; }

    // Body and octave oscillator frequencies (hertz) of the last slice in which
    // the body sounded, for inspection.
    const float* getBodyFrequency() const { return bodyFrequency.get(); }
    const float* getOctaveFrequency() const { return octaveFrequency.get(); }

private:
    // Pitch (semitones above 8.175799 Hz) to hertz, per sample.
    static void noteToFrequency(const float* note, float* frequency, unsigned long n);
    // Per-sample factors of the decibel buffer, as the gain module applies them.
    static void gainFactors(Gain& gain, const float* decibels, float* factors, unsigned long n);
    // When the decibel buffer holds one value over the slice, sets factor to the
    // amplitude the gain module would apply and returns true.
    static bool constantGain(Gain& gain, const float* decibels, unsigned long n, float& factor);
    static void applyGain(Gain& gain, float* audio, const float* decibels, unsigned long n);
    // out += layer at the decibel gain; the layer buffer may be overwritten.
    static void addWithGain(Gain& gain, float* layer, const float* decibels, float* out, unsigned long n);
    // Steps of render, after the envelopes: the body writes out, the impact layer adds to it. A
    // layer that is not audible only keeps, where it matters, its phase up to date.
    template <Arithmetic kind>
    void renderBody(float* out, const float* punchAmount, const float* waveform, const float* tune,
                    const float* body, bool audible, unsigned long n);
    // Pitch of the impact layer's base, from the slice's tune.
    float impactBaseNote(float impactTune);
    template <Arithmetic kind>
    void renderImpact(float* out, const float* impact, float impactTune, bool audible, bool keepPhase,
                      unsigned long n);

    LegacyOscillator bodyOscillator;
    LegacyOscillator octaveOscillator;
    LegacyOscillator impactOscillator;

    Envelope amplitudeEnvelope;
    Envelope impactEnvelope;
    Envelope pitchEnvelope;
    Envelope clickEnvelope;

    // One gain module per level, so that each keeps the factor of its own held level instead of
    // working it out again after the others.
    Gain bodyGain;
    Gain impactGain;
    Gain volumeGain;

    // The envelopes' curves of the current slice.
    std::vector<float> pitchCurve;
    std::vector<float> amplitudeCurve;
    std::vector<float> clickCurve;
    std::vector<float> impactCurve;
    std::vector<float> oscillatorBuffer;
    std::vector<float> driveBuffer;
    // The fast arithmetic's phases of the body and octave oscillators, and the octave's gain.
    std::vector<float> bodyPhase;
    std::vector<float> octavePhase;
    std::vector<float> octaveFactors;

    Buffer<float> ones{Buffer<float>::kMaxSamples, 1.0f};
    Buffer<float> noteBuffer{Buffer<float>::kMaxSamples, 0.0f};
    Buffer<float> bodyFrequency{Buffer<float>::kMaxSamples, 0.0f};
    Buffer<float> octaveFrequency{Buffer<float>::kMaxSamples, 0.0f};
    Buffer<float> impactFrequency{Buffer<float>::kMaxSamples, 0.0f};

    bool gate = false;
    // The last tune given to impactBaseNote and its result; NaN until the first.
    float lastImpactTune = std::numeric_limits<float>::quiet_NaN();
    float lastImpactBaseNote = 0.0f;

    static std::atomic<Arithmetic> arithmetic;
    static std::atomic<bool> restSkip;
};
