// The work the processor leaves out because nobody would hear it: the kick at rest, the ducker and
// mixing of a silent kick, and the meters while no editor shows them. Each shortcut must give the
// output of the full work bit for bit: every built-in preset plays a session with long silences,
// MIDI notes and retriggers during a tail, a Trigger press and an editor opening and closing, once
// with all shortcuts and once with one of them left out.
#include "KorvenBrimvaleDSPKernel.h"
#include "ScriptedRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
using scriptedrender::kChannels;
using scriptedrender::kSampleRate;

constexpr int kSessionLength = 3 * 48000;

struct Session
{
    std::vector<std::vector<float>> outputs = std::vector<std::vector<float>>(kChannels);
    // Blocks that began with the kick at rest, all four envelopes at 0.
    int blocksAtRest = 0;
};

bool kickAtRest(const AnalogKick& kick)
{
    return kick.getAmplitudeEnvelope().isIdle() && kick.getImpactEnvelope().isIdle() &&
           kick.getPitchEnvelope().isIdle() && kick.getClickEnvelope().isIdle();
}

// Plays 0.5 s, stops for 1.5 s (notes at 1.0 s and, into the tail, 1.05 s; a Trigger press at
// 1.6 s), then plays again from the start. The input falls silent from 1.2 s to 1.5 s. An editor
// is open from 0.3 s to 1.3 s unless the meters are forced on throughout.
Session play(const juce::String& preset, int blockSize, bool metersAlwaysOn)
{
    Session session;
    auto processor = processortest::makeProcessor();
    EXPECT_NE(processor, nullptr);
    if (processor == nullptr)
        return session;
    auto* kernel = dynamic_cast<KorvenBrimvaleDSPKernel*>(processor->getKernel());
    EXPECT_NE(kernel, nullptr);
    if (kernel == nullptr)
        return session;
    scriptedrender::ScriptedPlayHead playHead;
    EXPECT_TRUE(scriptedrender::prepareScripted(*processor, preset, blockSize, playHead))
        << preset.toStdString();

    juce::AudioBuffer<float> buffer(kChannels, blockSize);
    juce::MidiBuffer midi;
    uint32_t noiseState[2] = {5u, 311u};
    const int64_t notes[][3] = {{48000, 0x90, 90}, {50400, 0x90, 127}, {52000, 0x80, 0}};
    const auto second = [](double s) { return static_cast<int64_t>(s * kSampleRate); };

    double ppq = 0.0;
    for (int64_t start = 0; start < kSessionLength; start += blockSize)
    {
        const int n = static_cast<int>(std::min<int64_t>(blockSize, kSessionLength - start));
        const auto at = [&](double s) { return start <= second(s) && second(s) < start + n; };
        if (at(0.5))
            ppq = 0.0;
        if (at(1.6))
            scriptedrender::setHostValue(*processor, "Trigger", 1.0f);
        if (at(1.62))
            scriptedrender::setHostValue(*processor, "Trigger", 0.0f);
        const bool playing = start < second(0.5) || start >= second(2.0);
        playHead.set(ppq, playing, start);
        kernel->modulationFeedbackEnabled = metersAlwaysOn || (start >= second(0.3) && start < second(1.3));

        scriptedrender::notesOfBlock(midi, notes, start, n);
        buffer.setSize(kChannels, n, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
        {
            float* channel = buffer.getWritePointer(c);
            for (int i = 0; i < n; ++i)
            {
                const float sample = scriptedrender::inputSample(noiseState[c], c, start + i);
                const bool silent = start + i >= second(1.2) && start + i < second(1.5);
                channel[i] = silent ? 0.0f : sample;
            }
        }

        if (kickAtRest(kernel->getKick()))
            ++session.blocksAtRest;
        processor->processBlock(buffer, midi);
        for (int c = 0; c < kChannels; ++c)
        {
            const float* channel = buffer.getReadPointer(c);
            auto& output = session.outputs[static_cast<std::size_t>(c)];
            output.insert(output.end(), channel, channel + n);
        }
        if (playing)
            ppq += static_cast<double>(n) * 128.0 / (60.0 * kSampleRate);
    }
    processor->setPlayHead(nullptr);
    return session;
}

// The first sample whose bits differ (a -0 for a +0 counts); the length when none does.
std::size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    }
    return a.size();
}

// Restores the process-wide switches of the shortcuts when it goes.
struct ShortcutScope
{
    ShortcutScope(bool restSkip, bool silentKickSkip)
    {
        AnalogKick::setRestSkip(restSkip);
        KorvenBrimvaleDSPKernel::setSilentKickSkip(silentKickSkip);
    }
    ~ShortcutScope()
    {
        AnalogKick::setRestSkip(true);
        KorvenBrimvaleDSPKernel::setSilentKickSkip(true);
    }
    ShortcutScope(const ShortcutScope&) = delete;
    ShortcutScope& operator=(const ShortcutScope&) = delete;
};
} // namespace

TEST(SkipPaths, EveryShortcutLeavesEveryOutputSampleAsTheFullWorkWould)
{
    struct Variant
    {
        const char* leftOut;
        bool restSkip;
        bool silentKickSkip;
        bool metersAlwaysOn;
    };
    const Variant variants[] = {{"the kick at rest", false, true, false},
                                {"the silent kick's ducking and mixing", true, false, false},
                                {"the hidden meters", true, true, true}};

    const auto presets = scriptedrender::builtInPresets();
    ASSERT_FALSE(presets.empty());
    for (const auto& preset : presets)
    {
        for (const int blockSize : {64, 512})
        {
            const std::string name = preset.toStdString() + " at " + std::to_string(blockSize);
            const Session shortcuts = play(preset, blockSize, false);
            // A session that never rests would not try the shortcuts at all.
            ASSERT_GT(shortcuts.blocksAtRest, 0) << name;
            for (const Variant& variant : variants)
            {
                SCOPED_TRACE(name + ", without " + variant.leftOut);
                const ShortcutScope scope(variant.restSkip, variant.silentKickSkip);
                const Session full = play(preset, blockSize, variant.metersAlwaysOn);
                for (int c = 0; c < kChannels; ++c)
                {
                    const auto& expected = full.outputs[static_cast<std::size_t>(c)];
                    const auto& actual = shortcuts.outputs[static_cast<std::size_t>(c)];
                    ASSERT_EQ(expected.size(), actual.size());
                    ASSERT_EQ(firstDifference(expected, actual), expected.size()) << "output channel " << c;
                }
            }
        }
    }
}
