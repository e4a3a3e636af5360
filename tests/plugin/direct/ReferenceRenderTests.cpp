// Every built-in preset rendered at 64- and 512-sample blocks, with MIDI notes, automation, a
// pressed Trigger and transport jumps, compared with renders stored before the processor's and
// the engine's audio path were made faster: those changes must not change a single output bit.
//
// Each case is stored as a 64-bit hash of the exact bits of all four outputs (main and Output 2),
// and, per output channel, its peak and mean absolute value. The optimised GCC build must match the
// hash. Other builds (sanitizers at another optimisation level, another compiler) may round a
// library call or a vector tail differently without a fault; they compare the peaks and means
// within 1e-6 of full scale instead, and say so.
//
// To store new references after an intended change of the sound:
//   BRIMVALE_WRITE_REFERENCE_RENDERS=/path/to/ReferenceRenders.txt
//       brimvale_plugin_tests --gtest_filter='ReferenceRenders.*'
#include "Basics/PluginProcessor.h"
#include "Preset/PresetManager.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef BRIMVALE_REFERENCE_EXACT
#define BRIMVALE_REFERENCE_EXACT 0
#endif

namespace
{
using processortest::makeProcessor;

constexpr double kSampleRate = 48000.0;
constexpr int kRenderLength = 48000;
constexpr int kChannels = 4; // main output L/R, Output 2 L/R
constexpr double kTolerance = 1.0e-6;

struct Fingerprint
{
    uint64_t hash = 0;
    std::array<double, kChannels> peak{};
    std::array<double, kChannels> meanAbs{};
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
float inputSample(uint32_t& state, int channel, int64_t i)
{
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
    const double frequency = channel == 0 ? 110.0 : 165.0;
    const auto tone = static_cast<float>(
        std::sin(2.0 * 3.141592653589793 * frequency * static_cast<double>(i) / kSampleRate));
    return 0.3f * noise + 0.4f * tone;
}

void setHostValue(PluginProcessor& processor, const juce::String& id, float normalised)
{
    auto* parameter = processor.getValueTreeState().getParameter(id);
    ASSERT_NE(parameter, nullptr) << id.toStdString();
    parameter->setValueNotifyingHost(normalised);
}

// One case: the preset, then 1 s of input with events at fixed times. Changes apply at the first
// block that starts at or after their time; notes land at their exact sample.
Fingerprint render(const juce::String& presetName, int blockSize)
{
    Fingerprint result;
    auto processor = makeProcessor();
    EXPECT_NE(processor, nullptr);
    if (processor == nullptr)
        return result;
    EXPECT_TRUE(processor->getPresetManager()->setPreset(presetName, true)) << presetName.toStdString();
    setHostValue(*processor, "MidiNotes", 1.0f);

    ScriptedPlayHead playHead;
    processor->setPlayHead(&playHead);
    processor->setRateAndBufferSizeDetails(kSampleRate, blockSize);
    processor->prepareToPlay(kSampleRate, blockSize);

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

    uint64_t hash = 1469598103934665603ull; // FNV-1a
    std::array<double, kChannels> sumAbs{};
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

        midi.clear();
        for (const auto& note : notes)
        {
            if (note[0] >= start && note[0] < start + n)
                midi.addEvent(juce::MidiMessage(static_cast<int>(note[1]), 36, static_cast<int>(note[2])),
                              static_cast<int>(note[0] - start));
        }

        buffer.setSize(kChannels, n, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
        {
            float* channel = buffer.getWritePointer(c);
            for (int i = 0; i < n; ++i)
                channel[i] = inputSample(noiseState[c], c, start + i);
        }

        processor->processBlock(buffer, midi);

        for (int c = 0; c < kChannels; ++c)
        {
            const float* channel = buffer.getReadPointer(c);
            for (int i = 0; i < n; ++i)
            {
                uint32_t bits = 0;
                std::memcpy(&bits, &channel[i], sizeof bits);
                for (int byte = 0; byte < 4; ++byte)
                {
                    hash ^= (bits >> (8 * byte)) & 0xffu;
                    hash *= 1099511628211ull;
                }
                const double magnitude = std::fabs(static_cast<double>(channel[i]));
                result.peak[static_cast<std::size_t>(c)] =
                    std::max(result.peak[static_cast<std::size_t>(c)], magnitude);
                sumAbs[static_cast<std::size_t>(c)] += magnitude;
            }
        }
        if (playing)
            ppq += static_cast<double>(n) * 128.0 / (60.0 * kSampleRate);
    }
    processor->setPlayHead(nullptr);

    result.hash = hash;
    for (std::size_t c = 0; c < kChannels; ++c)
        result.meanAbs[c] = sumAbs[c] / kRenderLength;
    return result;
}

std::string caseKey(const juce::String& preset, int blockSize)
{
    return preset.toStdString() + "\t" + std::to_string(blockSize);
}

// The stored table: "preset<TAB>block<TAB>hash<TAB>peak x4<TAB>mean x4".
std::map<std::string, Fingerprint> readReferences(const std::string& path)
{
    std::map<std::string, Fingerprint> table;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string preset, block, hash;
        std::getline(fields, preset, '\t');
        std::getline(fields, block, '\t');
        std::getline(fields, hash, '\t');
        Fingerprint print;
        print.hash = std::stoull(hash, nullptr, 16);
        for (auto& value : print.peak)
            fields >> value;
        for (auto& value : print.meanAbs)
            fields >> value;
        table[preset + "\t" + block] = print;
    }
    return table;
}

std::string formatLine(const std::string& key, const Fingerprint& print)
{
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(print.hash));
    std::string line = key + "\t" + hash + "\t";
    char number[40];
    for (const auto value : print.peak)
    {
        std::snprintf(number, sizeof number, "%.12g ", value);
        line += number;
    }
    for (const auto value : print.meanAbs)
    {
        std::snprintf(number, sizeof number, "%.12g ", value);
        line += number;
    }
    line.pop_back();
    return line;
}

} // namespace

TEST(ReferenceRenders, EveryPresetAtSmallAndLargeBlocksSoundsAsBefore)
{
    const auto references = readReferences(BRIMVALE_REFERENCE_RENDERS);
    const char* writePath = std::getenv("BRIMVALE_WRITE_REFERENCE_RENDERS");

    std::vector<juce::String> presetNames;
    {
        auto catalogue = makeProcessor();
        ASSERT_NE(catalogue, nullptr);
        for (auto* preset : catalogue->getPresetManager()->presets)
        {
            if (!preset->isUser())
                presetNames.push_back(preset->name);
        }
    }
    ASSERT_EQ(presetNames.size(), 31u); // DEFAULT and the factory presets

    std::vector<std::string> written;
    int inexact = 0;
    for (const auto& preset : presetNames)
    {
        for (const int blockSize : {64, 512})
        {
            const auto key = caseKey(preset, blockSize);
            const auto print = render(preset, blockSize);
            written.push_back(formatLine(key, print));
            // A render that is silent everywhere would make every comparison below trivial.
            EXPECT_GT(print.peak[0], 0.01) << key;

            const auto stored = references.find(key);
            if (stored == references.end())
            {
                ADD_FAILURE() << "no reference for " << key;
                continue;
            }
            if (stored->second.hash == print.hash)
                continue;
            EXPECT_FALSE(BRIMVALE_REFERENCE_EXACT) << key << ": output bits differ from the reference";
            ++inexact;
            for (std::size_t c = 0; c < kChannels; ++c)
            {
                EXPECT_NEAR(print.peak[c], stored->second.peak[c], kTolerance) << key << " channel " << c;
                EXPECT_NEAR(print.meanAbs[c], stored->second.meanAbs[c], kTolerance)
                    << key << " channel " << c;
            }
        }
    }
    if (inexact > 0)
        std::printf("[ reference ] %d of %zu cases not bit-exact in this build; compared within %g\n",
                    inexact, written.size(), kTolerance);

    if (writePath != nullptr)
    {
        std::ofstream out(writePath);
        out << "# preset\tblock size\tFNV-1a 64 of the output bits\tpeak of main L, R, Output 2 L, R"
               "\tmean absolute value of the same\n";
        for (const auto& line : written)
            out << line << "\n";
        std::printf("[ reference ] wrote %zu cases to %s\n", written.size(), writePath);
    }
}
