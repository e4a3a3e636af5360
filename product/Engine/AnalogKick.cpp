#include "AnalogKick.h"

#include "Common/Math/ElementMath.h"
#include "Common/Math/SignalProcessing.h"
#include "Common/Math/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// e^(note * kSemitone) * kNoteZero is the frequency of a MIDI note number.
constexpr float kNoteZero = 8.175799f;
constexpr float kSemitone = 0.057762265f;

constexpr float kPitchAttackMs = 8.0f;
constexpr float kAmplitudeAttackMs = 8.0f;
constexpr float kClickAttackMs = 1.0f;
constexpr float kClickDecayMs = 55.0f;
constexpr float kImpactAttackMs = 1.0f;
constexpr float kImpactDecayMs = 190.0f;

// The click envelope lifts the impact layer by up to three octaves.
constexpr float kClickSemitones = 36.0f;
constexpr float kOutputScale = 0.767359f;

constexpr float kTwoPi = 6.2831855f;

// The fast arithmetic's loops: each fuses what the exact path does in several whole-array passes,
// with the same formulas; the approximated cos and tanh, and fused multiply-adds where the machine
// has them, change the last bits.

// The body oscillators' waveform from its phase: cos(2 pi phase) (1 - w)^2 + triangle w^2, the
// triangle 1 - 4 min(phase, 1 - phase).
inline float cosineTriangleMorph(float phase, float w)
{
    const float cosine = ElementMath::cosNear(phase * kTwoPi);
    const float triangle = std::min(phase, phase * -1.0f + 1.0f) * -4.0f + 1.0f;
    const float cosineWeight = w * -1.0f + 1.0f;
    return cosine * (cosineWeight * cosineWeight) + triangle * (w * w);
}

// out = tanh((body + octave * octaveGain) * drive) * amplitude, body and octave given by their phases.
BRIMVALE_WIDE_VECTOR_PASS(saturatedBody, saturatedBody,
                          (const float* bodyPhase, const float* octavePhase, const float* morph,
                           const float* octaveGain, const float* drive, const float* amplitude, float* out,
                           unsigned long n),
                          (bodyPhase, octavePhase, morph, octaveGain, drive, amplitude, out, n))
{
    for (unsigned long i = 0; i < n; ++i)
    {
        const float body = cosineTriangleMorph(bodyPhase[i], morph[i]);
        const float octave = cosineTriangleMorph(octavePhase[i], morph[i]) * octaveGain[i];
        out[i] = ElementMath::tanhNear((body + octave) * drive[i]) * amplitude[i];
    }
}

// phase = tanh(cos(2 pi phase) * drive) * envelope, in place.
BRIMVALE_WIDE_VECTOR_PASS(saturatedCosine, saturatedCosine,
                          (float* phase, const float* drive, const float* envelope, unsigned long n),
                          (phase, drive, envelope, n))
{
    for (unsigned long i = 0; i < n; ++i)
        phase[i] = ElementMath::tanhNear(ElementMath::cosNear(phase[i] * kTwoPi) * drive[i]) * envelope[i];
}

LegacyOscillator::OscParameters frequencyBufferParameters(float* frequency, float* morph)
{
    LegacyOscillator::OscParameters p;
    p.frequency = 0.0f;
    p.frequencyBuffer = frequency;
    p.useFrequencyBuffer = true;
    p.morph = morph;
    return p;
}
} // namespace

AnalogKick::AnalogKick()
    : pitchCurve(Buffer<float>::kMaxSamples, 0.0f), amplitudeCurve(Buffer<float>::kMaxSamples, 0.0f),
      clickCurve(Buffer<float>::kMaxSamples, 0.0f), impactCurve(Buffer<float>::kMaxSamples, 0.0f),
      oscillatorBuffer(Buffer<float>::kMaxSamples, 0.0f), driveBuffer(Buffer<float>::kMaxSamples, 0.0f),
      bodyPhase(Buffer<float>::kMaxSamples, 0.0f), octavePhase(Buffer<float>::kMaxSamples, 0.0f),
      octaveFactors(Buffer<float>::kMaxSamples, 0.0f)
{
}

std::atomic<AnalogKick::Arithmetic> AnalogKick::arithmetic{AnalogKick::Arithmetic::Fast};
std::atomic<bool> AnalogKick::restSkip{true};

void AnalogKick::init(int channelCount, double rate)
{
    ProcessBlock::init(channelCount, rate);
    lastImpactTune = std::numeric_limits<float>::quiet_NaN(); // the base note depends on the rate

    bodyOscillator.init(channelCount, rate);
    octaveOscillator.init(channelCount, rate);
    impactOscillator.init(channelCount, rate);

    amplitudeEnvelope.init(channelCount, rate);
    impactEnvelope.init(channelCount, rate);
    pitchEnvelope.init(channelCount, rate);
    clickEnvelope.init(channelCount, rate);

    for (auto* curve : {&pitchCurve, &amplitudeCurve, &clickCurve, &impactCurve})
    {
        curve->assign(Buffer<float>::kMaxSamples, 0.0f);
    }
    oscillatorBuffer.assign(Buffer<float>::kMaxSamples, 0.0f);
    driveBuffer.assign(Buffer<float>::kMaxSamples, 0.0f);
    for (auto* work : {&bodyPhase, &octavePhase, &octaveFactors})
        work->assign(Buffer<float>::kMaxSamples, 0.0f);

    bodyOscillator.setWaveform(LegacyOscillator::CosineTriangleMorph);
    octaveOscillator.setWaveform(LegacyOscillator::CosineTriangleMorph);
    impactOscillator.setWaveform(LegacyOscillator::Cosine);
}

void AnalogKick::clear()
{
    for (auto* curve : {&pitchCurve, &amplitudeCurve, &clickCurve, &impactCurve})
    {
        std::fill(curve->begin(), curve->end(), 0.0f);
    }
}

void AnalogKick::noteToFrequency(const float* note, float* frequency, unsigned long n)
{
    // Most of a kick's tail sits at one pitch: convert a constant slice once.
    float lowest = 0.0f;
    float highest = 0.0f;
    SignalProcessing::minMax(note, lowest, highest, n);
    const unsigned long count = lowest == highest ? 1 : n;

    SignalProcessing::mul_s(note, kSemitone, frequency, count);
    SignalProcessing::exp(frequency, frequency, count);
    SignalProcessing::mul_s(frequency, kNoteZero, frequency, count);
    if (count < n)
    {
        SignalProcessing::fill(frequency + 1, frequency[0], n - 1);
    }
}

bool AnalogKick::constantGain(Gain& gain, const float* decibels, unsigned long n, float& factor)
{
    float lowest = 0.0f;
    float highest = 0.0f;
    SignalProcessing::minMax(decibels, lowest, highest, n);
    if (lowest != highest)
    {
        return false;
    }
    // Run the gain module on a single unit sample so that the factor is exactly
    // the one it would apply sample by sample.
    factor = 1.0f;
    gain.process(&factor, 1, const_cast<float*>(decibels));
    return true;
}

void AnalogKick::gainFactors(Gain& gain, const float* decibels, float* factors, unsigned long n)
{
    float factor = 1.0f;
    if (constantGain(gain, decibels, n, factor))
    {
        SignalProcessing::fill(factors, factor, n);
        return;
    }
    SignalProcessing::fill(factors, 1.0f, n);
    gain.process(factors, n, const_cast<float*>(decibels));
}

void AnalogKick::applyGain(Gain& gain, float* audio, const float* decibels, unsigned long n)
{
    float factor = 1.0f;
    if (constantGain(gain, decibels, n, factor))
    {
        SignalProcessing::mul_s(audio, factor, audio, n);
    }
    else
    {
        // The gain module only reads the decibel buffer.
        gain.process(audio, n, const_cast<float*>(decibels));
    }
}

void AnalogKick::addWithGain(Gain& gain, float* layer, const float* decibels, float* out, unsigned long n)
{
    float factor = 1.0f;
    if (constantGain(gain, decibels, n, factor))
    {
        SignalProcessing::mul_s_add(layer, factor, out, out, n);
    }
    else
    {
        gain.process(layer, n, const_cast<float*>(decibels));
        SignalProcessing::add(out, layer, out, n);
    }
}

float AnalogKick::impactBaseNote(float impactTune)
{
    // A held tune keeps its base note: the log below is the costliest step of a quiet slice.
    if (impactTune == lastImpactTune)
    {
        return lastImpactBaseNote;
    }

    // The impact layer's base is three times the tune frequency taken as a
    // fraction of Nyquist: a very slow cosine that the drive turns into a
    // velocity-shaped thump rather than a tone.
    float tuneFrequency = 0.0f;
    if (impactTune > 1499.0f)
    {
        tuneFrequency = 3.282408e38f;
    }
    else if (impactTune > -1500.0f)
    {
        tuneFrequency = kNoteZero * std::exp(impactTune * kSemitone);
    }
    const float base = tuneFrequency * static_cast<float>(1.0 / (sampleRate * 0.5)) * 3.0f;
    lastImpactTune = impactTune;
    lastImpactBaseNote = 17.31234f * std::log(base * 0.1223122f);
    return lastImpactBaseNote;
}

bool AnalogKick::render(float* out, const Inputs& in, unsigned long n)
{
    const float* triggers = in.triggers;
    const float* velocities = in.velocities;
    const float* punchAmount = in.punchAmount;
    const float* waveform = in.waveform;
    const float* hardness = in.hardness;
    const float* tune = in.tune;
    const float* body = in.body;
    const float* impact = in.impact;
    const float* volume = in.volume;
    const float punchDecayMs = in.punchDecayMs;
    const float decayMs = in.decayMs;
    const float impactTune = in.impactTune;
    if (n == 0)
    {
        return false;
    }

    float strongestTrigger = 0.0f;
    SignalProcessing::max(triggers, strongestTrigger, n);
    const bool anyTrigger = strongestTrigger > 0.0f;

    // Most of the time between kicks: all four envelopes at rest and no trigger. The full render
    // would multiply both layers by 0 and leave nothing behind but released gates, the voice's
    // and each envelope's, so that the next trigger is a rising edge and restarts the phases.
    const bool atRest = amplitudeEnvelope.isIdle() && impactEnvelope.isIdle() && pitchEnvelope.isIdle() &&
                        clickEnvelope.isIdle();
    if (atRest && !anyTrigger && getRestSkip())
    {
        gate = false;
        for (Envelope* envelope : {&amplitudeEnvelope, &impactEnvelope, &pitchEnvelope, &clickEnvelope})
            envelope->releaseGate();
        SignalProcessing::clear(out, n);
        return false;
    }

    // Restart the phases only when a note starts from silence, so that a
    // retrigger during the tail does not click. The phases restart from the
    // start of the slice, not from the trigger sample.
    if (amplitudeEnvelope.getLevel() == 0.0f)
    {
        bool restart = false;
        for (unsigned long i = 0; i < n; ++i)
        {
            const bool high = triggers[i] > 0.0f;
            restart = restart || (high && !gate);
            gate = high;
        }
        if (restart)
        {
            bodyOscillator.clear();
            octaveOscillator.clear();
            impactOscillator.clear();
        }
    }

    // A layer whose envelope is at rest and gets no trigger in this slice is
    // multiplied by 0 throughout, so its oscillators need not run. The body's
    // phases may fall behind: the scan above has just seen a slice without
    // triggers and cleared the gate, so the next note restarts them before they
    // are heard. The impact phase is not restarted while the body still sounds,
    // so it keeps advancing.
    const bool bodyAudible = anyTrigger || !amplitudeEnvelope.isIdle();
    const bool impactAudible = anyTrigger || !impactEnvelope.isIdle();

    float* drive = driveBuffer.data();
    if (bodyAudible || impactAudible)
    {
        // 1 + 50 * (hardness / 100)^2
        SignalProcessing::mul_s(hardness, 0.01f, drive, n);
        SignalProcessing::mul(drive, drive, drive, n);
        SignalProcessing::mul_s_add_s(drive, 50.0f, 1.0f, drive, n);
    }

    // The four envelopes follow the same triggers and nothing else of the voice, so they are
    // rendered together, before the layers that use them. The pitch envelope ignores velocity.
    const Envelope::Call envelopes[] = {
        {&pitchEnvelope, pitchCurve.data(), ones.get(), kPitchAttackMs, punchDecayMs},
        {&amplitudeEnvelope, amplitudeCurve.data(), velocities, kAmplitudeAttackMs, decayMs},
        {&clickEnvelope, clickCurve.data(), velocities, kClickAttackMs, kClickDecayMs},
        {&impactEnvelope, impactCurve.data(), velocities, kImpactAttackMs, kImpactDecayMs}};
    Envelope::processTogether(envelopes, std::size(envelopes), triggers, n);

    if (getArithmetic() == Arithmetic::Exact)
    {
        renderBody<Arithmetic::Exact>(out, punchAmount, waveform, tune, body, bodyAudible, n);
        renderImpact<Arithmetic::Exact>(out, impact, impactTune, impactAudible, bodyAudible, n);
    }
    else
    {
        renderBody<Arithmetic::Fast>(out, punchAmount, waveform, tune, body, bodyAudible, n);
        renderImpact<Arithmetic::Fast>(out, impact, impactTune, impactAudible, bodyAudible, n);
    }

    if (bodyAudible || impactAudible)
    {
        applyGain(volumeGain, out, volume, n);
        SignalProcessing::mul_s(out, kOutputScale, out, n);
    }
    return bodyAudible || impactAudible;
}

template <AnalogKick::Arithmetic kind>
void AnalogKick::renderBody(float* out, const float* punchAmount, const float* waveform, const float* tune,
                            const float* body, bool audible, unsigned long n)
{
    if (!audible)
    {
        SignalProcessing::clear(out, n);
        return;
    }

    float* note = noteBuffer.get();
    float* morph = const_cast<float*>(waveform); // the oscillator only reads it

    // note = tune + sweep * punch, the sweep in semitones.
    SignalProcessing::mul_add(pitchCurve.data(), punchAmount, tune, note, n);
    noteToFrequency(note, bodyFrequency.get(), n);
    const auto bodyParameters = frequencyBufferParameters(bodyFrequency.get(), morph);
    SignalProcessing::add_s(note, 12.0f, note, n);
    noteToFrequency(note, octaveFrequency.get(), n);
    const auto octaveParameters = frequencyBufferParameters(octaveFrequency.get(), morph);

    if constexpr (kind == Arithmetic::Fast)
    {
        bodyOscillator.advance(bodyPhase.data(), n, bodyParameters);
        octaveOscillator.advance(octavePhase.data(), n, octaveParameters);
        gainFactors(bodyGain, body, octaveFactors.data(), n);
        saturatedBody(bodyPhase.data(), octavePhase.data(), waveform, octaveFactors.data(),
                      driveBuffer.data(), amplitudeCurve.data(), out, n);
    }
    else
    {
        float* oscillator = oscillatorBuffer.data();
        bodyOscillator.process(out, n, 0, bodyParameters);
        octaveOscillator.process(oscillator, n, 0, octaveParameters);
        addWithGain(bodyGain, oscillator, body, out, n);
        SignalProcessing::mul(out, driveBuffer.data(), out, n);
        SignalProcessing::tanh(out, out, n);
        SignalProcessing::mul(out, amplitudeCurve.data(), out, n);
    }
}

template <AnalogKick::Arithmetic kind>
void AnalogKick::renderImpact(float* out, const float* impact, float impactTune, bool audible, bool keepPhase,
                              unsigned long n)
{
    float* click = clickCurve.data();
    float* oscillator = oscillatorBuffer.data();
    float* note = noteBuffer.get();

    if (!audible && !keepPhase)
    {
        return;
    }

    const float baseNote = impactBaseNote(impactTune);

    // The click envelope raises the base by up to three octaves.
    SignalProcessing::mul_s(click, kClickSemitones, click, n);
    SignalProcessing::add_s(click, baseNote, note, n);
    noteToFrequency(note, impactFrequency.get(), n);
    const auto p = frequencyBufferParameters(impactFrequency.get(), nullptr);

    if (!audible)
    {
        // While the body still sounds, the next note will not restart the
        // phases, so the impact phase has to move on as if it were rendered.
        impactOscillator.advance(oscillator, n, p);
        return;
    }

    if constexpr (kind == Arithmetic::Fast)
    {
        impactOscillator.advance(oscillator, n, p);
        saturatedCosine(oscillator, driveBuffer.data(), impactCurve.data(), n);
    }
    else
    {
        impactOscillator.process(oscillator, n, 0, p);
        SignalProcessing::mul(oscillator, driveBuffer.data(), oscillator, n);
        SignalProcessing::tanh(oscillator, oscillator, n);
        SignalProcessing::mul(oscillator, impactCurve.data(), oscillator, n);
    }

    addWithGain(impactGain, oscillator, impact, out, n);
}
