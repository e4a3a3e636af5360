#include "KorvenBrimvaleDSPKernel.h"

#include "Common/Math/Memory.h"
#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>

using namespace Brimvale;

namespace
{

// Rounds a value that reaches the engine unclamped into [low, high]; NaN gives low.
int roundedInto(float value, int low, int high)
{
    if (!(value > static_cast<float>(low)))
    {
        return low;
    }
    if (value > static_cast<float>(high))
    {
        return high;
    }
    return static_cast<int>(std::lround(value));
}

// Pitch of the sweep at full punch envelope, in semitones: KickPunch 0 still sweeps 12.
constexpr float kPunchSemitonesPerPercent = 0.36f;
constexpr float kPunchBaseSemitones = 12.0f;
constexpr float kInverseMaxVelocity = 0.007874016f; // 1 / 127
constexpr float kMaxVelocity = 127.0f;

} // namespace

std::atomic<bool> KorvenBrimvaleDSPKernel::silentKickSkip{true};

KorvenBrimvaleDSPKernel::KorvenBrimvaleDSPKernel()
{
    // The modules exist before the parameters: initParameters already delivers the defaults of
    // the NoRamp parameters through updateParameter.
    allocParameters(std::make_unique<KorvenBrimvaleParameterList>());
    initParameters();
}

void KorvenBrimvaleDSPKernel::setup()
{
    ducker.init(channels, sampleRate);
    makeUpGain.init(channels, sampleRate);
    kickMeter.init(1, sampleRate);
    sourceMeter.init(channels, sampleRate);
    ducker.setDetectorMode(Ducker::kDetectorPeak);
    // Nothing reads the ducker's own meter.
    ducker.setMetering(false);
    kick.init(1, sampleRate);
    clock.init(1, sampleRate);
    sequencer.init(1, sampleRate);
}

void KorvenBrimvaleDSPKernel::seedRandom(std::uint64_t seed)
{
    FilterDSPKernel::seedRandom(seed);
    // Distinct seeds, so the modules draw unrelated sequences.
    clock.seedRandom(seed + 1);
    sequencer.seedRandom(seed + 2);
}

void KorvenBrimvaleDSPKernel::updateParameter(unsigned long index, float value)
{
    if (index >= Step01 && index <= Step16)
    {
        sequencer.setStep(index - Step01, value);
        return;
    }

    switch (index)
    {
    case Trigger:
        if (value == 1.0f)
        {
            bool wasArmed = false;
            if (triggerLatch.compare_exchange_strong(wasArmed, true))
            {
                pendingVelocity.store(kMaxVelocity);
            }
        }
        else if (value == 0.0f)
        {
            triggerLatch.store(false);
        }
        break;
    case StepsPerBeat:
    {
        const auto stepsPerBeat = static_cast<double>(stepsPerBeatFor(value));
        clock.setStepsPerBeat(stepsPerBeat);
        sequencer.setStepsPerBeat(stepsPerBeat);
        break;
    }
    case SequenceLength:
        sequencer.setLength(static_cast<unsigned long>(roundedInto(value, 1, kStepCount)));
        break;
    case Groove:
        clock.setGroove((static_cast<double>(value) - 50.0) * 2.0 / 100.0);
        break;
    case MidiNotes:
        midiNotesEnabled.store(value != 0.0f);
        break;
    default:
        break;
    }
}

void KorvenBrimvaleDSPKernel::handleMIDIEvent(unsigned char* bytes, long long /*timeStamp*/)
{
    if (bytes == nullptr || !midiNotesEnabled.load())
    {
        return;
    }
    const bool noteOn = (bytes[0] & 0xF0) == 0x90;
    const unsigned char note = bytes[1];
    const unsigned char velocity = bytes[2];
    if (noteOn && note < 128 && velocity >= 1 && velocity <= 127)
    {
        pendingVelocity.store(static_cast<float>(velocity));
    }
}

float* KorvenBrimvaleDSPKernel::inputChannel(int c) const
{
    if (inputs.empty() || inputs[0] == nullptr)
    {
        return nullptr;
    }
    return c == 0 ? inputs[0]->left : (c == 1 ? inputs[0]->right : nullptr);
}

float* KorvenBrimvaleDSPKernel::outputChannel(std::size_t bus, int c) const
{
    if (bus >= outputs.size() || outputs[bus] == nullptr)
    {
        return nullptr;
    }
    return c == 0 ? outputs[bus]->left : (c == 1 ? outputs[bus]->right : nullptr);
}

void KorvenBrimvaleDSPKernel::process(unsigned long n, unsigned long offset, long busIndex)
{
    n = std::min(n, Buffer<float>::kMaxSamples);

    if (busIndex == 0)
    {
        // The parameters are prepared once per slice: the second bus only copies what this call
        // computed, and reads no parameter.
        DSPKernel::process(n, offset, busIndex);
        processMainBus(n, offset);
    }
    else
    {
        copyKickToSecondBus(n, offset);
    }
}

void KorvenBrimvaleDSPKernel::copyKickToSecondBus(unsigned long n, unsigned long offset)
{
    // The second bus may be disabled or narrower than the main one: copy only where both the
    // input channel and the destination exist.
    for (int c = 0; c < channels; ++c)
    {
        float* destination = outputChannel(1, c);
        if (inputChannel(c) != nullptr && destination != nullptr)
        {
            Memory::copy(kickSignal.get(), destination + offset, n);
        }
    }
}

void KorvenBrimvaleDSPKernel::processMainBus(unsigned long n, unsigned long offset)
{
    captureInput(n, offset);
    // This slice's ramped parameter values, each buffer filled from index 0.
    getParameters()->checkOutBuffers(n, &parameterBuffers);
    fireSteps(n, offset);
    updateMetersShown();
    const bool kickSounds = renderKick(n) || !getSilentKickSkip();
    duckInput(n, offset, kickSounds);
    mixKick(n, offset, kickSounds);
}

void KorvenBrimvaleDSPKernel::updateMetersShown()
{
    const bool shown = modulationFeedbackEnabled.load(std::memory_order_relaxed);
    if (shown && !metersShown)
    {
        kickMeter.restart();
        sourceMeter.restart();
    }
    metersShown = shown;
}

float* KorvenBrimvaleDSPKernel::param(unsigned long index)
{
    return parameterBuffers[index];
}

int KorvenBrimvaleDSPKernel::mainChannelCount() const
{
    return std::min(channels, 2);
}

void KorvenBrimvaleDSPKernel::captureInput(unsigned long n, unsigned long offset)
{
    // The host shares input and output memory, so the output region is cleared once the input is
    // saved.
    float* savedInput[2] = {savedInputLeft.get(), savedInputRight.get()};
    for (int c = 0; c < mainChannelCount(); ++c)
    {
        float* in = inputChannel(c);
        if (in != nullptr)
        {
            Memory::copy(in + offset, savedInput[c], n);
            SignalProcessing::clear(in + offset, n);
        }
        else
        {
            SignalProcessing::clear(savedInput[c], n);
        }
    }
}

void KorvenBrimvaleDSPKernel::fireSteps(unsigned long n, unsigned long offset)
{
    using SP = SignalProcessing;
    // Steps that fire in this slice, with their velocities.
    clock.updateContext(musicalContext, transportState);
    sequencer.updateContext(musicalContext, transportState);
    clock.process(clockTicks.get(), n, offset, nullptr);
    sequencer.process(clockTicks.get(), stepVelocities.get(), n, offset);
    SP::mul(clockTicks.get(), stepVelocities.get(), triggers.get(), n);
    SP::clip(triggers.get(), 0.0f, 1.0f, triggers.get(), n);

    // A Trigger press or MIDI note since the last slice fires at its first sample; the processor
    // starts a slice at every note event, so MIDI triggers are sample-accurate.
    const float pending = pendingVelocity.exchange(0.0f);
    if (pending > 0.0f && n > 0)
    {
        stepVelocities[0] = pending;
        triggers[0] = 1.0f;
    }
}

bool KorvenBrimvaleDSPKernel::renderKick(unsigned long n)
{
    using SP = SignalProcessing;
    // Height of the pitch sweep.
    SP::mul_s_add_s(param(KickPunch), kPunchSemitonesPerPercent, kPunchBaseSemitones, punchAmount.get(), n);
    float* velocities = stepVelocities.get();
    SP::mul_s(velocities, kInverseMaxVelocity, velocities, n);
    const float* tune = param(KickTune);
    AnalogKick::Inputs voice;
    voice.triggers = triggers.get();
    voice.velocities = velocities;
    voice.punchAmount = punchAmount.get();
    voice.waveform = param(KickWaveform);
    voice.hardness = param(KickHardness);
    voice.tune = tune;
    voice.body = param(KickBody);
    voice.impact = param(KickImpact);
    voice.volume = param(KickVolume);
    voice.punchDecayMs = param(KickPunchDecay)[0];
    voice.decayMs = param(KickDecay)[0];
    voice.impactTune = tune[0];
    const bool sounds = kick.render(kickSignal.get(), voice, n);

    // Kick meter: 1 at 0 dBFS, 0 at -40 dBFS.
    if (metersShown)
    {
        kickMeter.process(kickSignal.get(), n, 0, ProcessBlockParameters{});
        setValueSlot(KickPeak, (kickMeter.getReading(0) - 60.0f) / 40.0f);
    }
    return sounds;
}

void KorvenBrimvaleDSPKernel::duckInput(unsigned long n, unsigned long offset, bool kickSounds)
{
    // Each channel in short chunks, metered, with the make-up gain.
    const int channelCount = mainChannelCount();
    const float* savedInput[2] = {savedInputLeft.get(), savedInputRight.get()};
    float* attack = param(CompressorAttack);
    float* release = param(CompressorRelease);
    float* threshold = param(CompressorThreshold);
    float* ratio = param(CompressorRatio);
    float* makeUp = param(CompressorMakeUp);
    for (unsigned long pos = 0; pos < n && channelCount > 0; pos += kDuckingChunk)
    {
        const unsigned long length = std::min(kDuckingChunk, n - pos);
        const LegacyCompressorParameters chunk{attack + pos, release + pos, threshold + pos, ratio + pos};
        // Silence has a level of 0 by either detector.
        const float kickLevel = kickSounds ? ducker.detect(kickSignal.get() + pos, length) : 0.0f;
        for (int c = 0; c < channelCount; ++c)
        {
            float* out = outputChannel(0, c);
            if (out == nullptr)
            {
                continue;
            }
            out += offset + pos;
            ducker.duck(kickLevel, savedInput[c] + pos, out, length, static_cast<unsigned long>(c), chunk);
            if (metersShown)
            {
                sourceMeter.process(out, length, static_cast<unsigned long>(c), ProcessBlockParameters{});
            }
            makeUpGain.process(out, length, makeUp + pos);
        }
    }
    // Source meter, 0 ... 100.
    if (metersShown)
    {
        setValueSlot(SourcePeak, sourceMeter.getReading(0));
    }
}

void KorvenBrimvaleDSPKernel::mixKick(unsigned long n, unsigned long offset, bool kickSounds)
{
    using SP = SignalProcessing;
    if (!kickSounds)
    {
        // The mix of a silent kick is +0 at every sample (the ghost gain is finite), and adding it
        // still turns a -0 of the output into +0.
        for (int c = 0; c < mainChannelCount(); ++c)
        {
            float* out = outputChannel(0, c);
            if (out != nullptr)
            {
                SP::add_s(out + offset, 0.0f, out + offset, n);
            }
        }
        return;
    }
    // Ghost mode keeps the kick out of the main output but not out of the detector. No constant
    // offset is added: silence in gives silence out.
    SP::mul_s_add_s(param(GhostMode), -1.0f, 1.0f, ghostGain.get(), n);
    SP::mul(kickSignal.get(), ghostGain.get(), kickMix.get(), n);
    for (int c = 0; c < mainChannelCount(); ++c)
    {
        float* out = outputChannel(0, c);
        if (out != nullptr)
        {
            SP::add(out + offset, kickMix.get(), out + offset, n);
        }
    }
}
