#pragma once

// One second of a preset through our processor with everything that moves the audio path: MIDI
// notes, host automation, a pressed Trigger, a stopped transport and jumps in the song. The renders
// that guard the sound bit for bit and the comparison of the kick's arithmetics share it.

#include "AnalogKick.h"
#include "Basics/PluginProcessor.h"
#include "Preset/PresetManager.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace scriptedrender
{
constexpr double kSampleRate = 48000.0;
constexpr int kRenderLength = 48000;
constexpr int kChannels = 4; // main output L/R, Output 2 L/R

// Sets the kick's arithmetic for the scope's lifetime.
class KickArithmeticScope
{
public:
    explicit KickArithmeticScope(AnalogKick::Arithmetic a) : saved(AnalogKick::getArithmetic())
    {
        AnalogKick::setArithmetic(a);
    }
    ~KickArithmeticScope() { AnalogKick::setArithmetic(saved); }
    KickArithmeticScope(const KickArithmeticScope&) = delete;
    KickArithmeticScope& operator=(const KickArithmeticScope&) = delete;

private:
    AnalogKick::Arithmetic saved;
};

// A transport that the render moves, stops and jumps.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    void set(double ppq, bool playing, int64_t sample)
    {
        info = PositionInfo{};
        info.setBpm(128.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(sample);
        info.setTimeInSeconds(static_cast<double>(sample) / kSampleRate);
        info.setPpqPosition(ppq);
        info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
        info.setIsPlaying(playing);
        info.setIsLooping(false);
    }

private:
    PositionInfo info;
};

// Stereo input: noise from a fixed generator over two tones, different per channel.
inline float inputSample(uint32_t& state, int channel, int64_t i)
{
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    const double frequency = channel == 0 ? 110.0 : 165.0;
    const auto tone = static_cast<float>(
        std::sin(2.0 * 3.141592653589793 * frequency * static_cast<double>(i) / kSampleRate));
    return 0.3f * noise + 0.4f * tone;
}

// The notes of {sample, status, velocity} that fall in the block from `start`, at their offsets, as the
// block's only MIDI.
template <size_t N>
void notesOfBlock(juce::MidiBuffer& midi, const int64_t (&notes)[N][3], int64_t start, int n)
{
    midi.clear();
    for (const auto& note : notes)
    {
        if (note[0] >= start && note[0] < start + n)
            midi.addEvent(juce::MidiMessage(static_cast<int>(note[1]), 36, static_cast<int>(note[2])),
                          static_cast<int>(note[0] - start));
    }
}

inline void setHostValue(PluginProcessor& processor, const juce::String& id, float normalised)
{
    auto* parameter = processor.getValueTreeState().getParameter(id);
    ASSERT_NE(parameter, nullptr) << id.toStdString();
    parameter->setValueNotifyingHost(normalised);
}

// Every built-in preset: DEFAULT and the factory presets.
inline std::vector<juce::String> builtInPresets()
{
    std::vector<juce::String> names;
    auto catalogue = processortest::makeProcessor();
    EXPECT_NE(catalogue, nullptr);
    if (catalogue == nullptr)
        return names;
    for (auto* preset : catalogue->getPresetManager()->getPresets())
    {
        if (!preset->isUser())
            names.push_back(preset->name);
    }
    return names;
}

// Readies a processor for a scripted render: the preset, MIDI notes heard, the script's play head
// and the block size. Returns whether the preset loaded.
inline bool prepareScripted(PluginProcessor& processor, const juce::String& presetName, int blockSize,
                            ScriptedPlayHead& playHead)
{
    const bool loaded = processor.getPresetManager()->setPreset(presetName, true);
    setHostValue(processor, "MidiNotes", 1.0f);
    processor.setPlayHead(&playHead);
    processor.setRateAndBufferSizeDetails(kSampleRate, blockSize);
    processor.prepareToPlay(kSampleRate, blockSize);
    return loaded;
}

// A block of the render: the four outputs (main L/R, Output 2 L/R) of n samples from `start`.
using BlockSink = std::function<void(const juce::AudioBuffer<float>& outputs, int64_t start, int n)>;

// One case: the preset, then 1 s of input with events at fixed times. Changes apply at the first
// block that starts at or after their time; notes land at their exact sample.
inline void render(const juce::String& presetName, int blockSize, const BlockSink& sink)
{
    auto processor = processortest::makeProcessor();
    ASSERT_NE(processor, nullptr);
    ScriptedPlayHead playHead;
    EXPECT_TRUE(prepareScripted(*processor, presetName, blockSize, playHead)) << presetName.toStdString();

    juce::AudioBuffer<float> buffer(kChannels, blockSize);
    juce::MidiBuffer midi;
    uint32_t noiseState[2] = {1u, 977u};
    const int64_t notes[][3] = {{5000, 0x90, 100}, {8000, 0x80, 0},    {21111, 0x90, 64},
                                {24111, 0x80, 0},  {40000, 0x90, 127}, {43001, 0x80, 0}};

    double ppq = 0.0;
    bool playing = true;
    auto at = [blockSize](int64_t start, double seconds)
    {
        const auto time = static_cast<int64_t>(seconds * kSampleRate);
        return start <= time && time < start + blockSize;
    };

    for (int64_t start = 0; start < kRenderLength; start += blockSize)
    {
        const int n = static_cast<int>(std::min<int64_t>(blockSize, kRenderLength - start));
        // Automation, a Trigger press and transport changes.
        if (at(start, 0.15))
            setHostValue(*processor, "KickTune", 0.8f);
        if (at(start, 0.30))
            ppq += 2.37; // jump forward in the song
        if (at(start, 0.45))
        {
            setHostValue(*processor, "CompressorThreshold", 0.2f);
            setHostValue(*processor, "GhostMode",
                         processor->getValueTreeState().getParameter("GhostMode")->getValue() > 0.5f ? 0.0f
                                                                                                     : 1.0f);
        }
        if (at(start, 0.55))
            playing = false;
        if (at(start, 0.62))
        {
            playing = true;
            ppq = 8.0; // restart at bar 3
        }
        if (at(start, 0.70))
            setHostValue(*processor, "Trigger", 1.0f);
        if (at(start, 0.72))
            setHostValue(*processor, "Trigger", 0.0f);
        if (at(start, 0.80))
        {
            setHostValue(*processor, "StepsPerBeat", 1.0f);
            setHostValue(*processor, "CompressorRelease", 0.7f);
            setHostValue(*processor, "KickDecay", 0.3f);
        }
        playHead.set(ppq, playing, start);

        notesOfBlock(midi, notes, start, n);

        buffer.setSize(kChannels, n, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
        {
            float* channel = buffer.getWritePointer(c);
            for (int i = 0; i < n; ++i)
                channel[i] = inputSample(noiseState[c], c, start + i);
        }

        processor->processBlock(buffer, midi);
        sink(buffer, start, n);

        if (playing)
            ppq += static_cast<double>(n) * 128.0 / (60.0 * kSampleRate);
    }
    processor->setPlayHead(nullptr);
}
} // namespace scriptedrender
