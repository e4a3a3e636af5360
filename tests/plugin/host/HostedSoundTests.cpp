// The built VST3 bundle played by the test host: kicks on the host's grid, MIDI notes, ghost mode,
// automation ramps and block-size independence.
#include "HostHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace HostHarness;

namespace
{

// At 120 BPM and 48 kHz a 16th-note step lasts 6000 samples; the default steps 1, 5, 9 and 13 are
// one quarter note (24000 samples) apart.
constexpr int kSamplesPerQuarter = 24000;
constexpr int kBar = 4 * kSamplesPerQuarter;
constexpr float kSilence = 1.0e-7f;
// Silence in gives silence out: the engine adds no constant to the main output.
constexpr float kOutputOffset = 0.0f;

float sine(int n)
{
    return 0.5f *
           static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * n / kSampleRate));
}

// First sample of each hit of a signal that is otherwise exactly silent (or exactly `floor`).
std::vector<int> hits(const std::vector<float>& signal, float floor = 0.0f)
{
    std::vector<float> centred(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        centred[i] = signal[i] - floor;
    return onsets(centred, kSilence, 2000);
}

// Where the default steps 1, 5, 9 and 13 fire in the first bar, and the first step of the second
// bar. The clock advances the host position before it reads it, so each sample sees the position
// of the one after it: where a step boundary falls exactly on a sample, its tick lands on that
// sample or the one before, as the rounding of the accumulated position falls (here: before).
const std::vector<int> kDefaultHitsInOneBar{0, 23999, 47999, 71999, 95999};

class HostedSound : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadVst3(kSampleRate, 512);
        ASSERT_NE(plugin, nullptr);
        playHead.start(120.0, kSampleRate);
    }

    Render play(int samples, int blockSize = 512,
                std::function<void(int, int, juce::MidiBuffer&)> beforeBlock = nullptr)
    {
        RenderSettings settings;
        settings.totalSamples = samples;
        settings.blockSize = blockSize;
        settings.beforeBlock = std::move(beforeBlock);
        return render(*plugin, &playHead, settings);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    TestPlayHead playHead;
};

} // namespace

TEST_F(HostedSound, KicksStartOnTheActiveStepsOfTheHostGrid)
{
    const auto out = play(kBar + kSamplesPerQuarter);
    const auto& expected = kDefaultHitsInOneBar;

    // Each kick has decayed to exact silence before the next one starts.
    for (const auto& channel : {out.second[0], out.second[1]})
    {
        EXPECT_EQ(hits(channel), expected);
        for (const int hit : expected)
        {
            EXPECT_GT(std::abs(channel[static_cast<size_t>(hit)]), kSilence) << hit;
            if (hit > 0)
            {
                EXPECT_EQ(channel[static_cast<size_t>(hit - 1)], 0.0f) << hit;
            }
        }
    }

    // Silent input: the main output is the kick alone.
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t i = 0; i < out.main[c].size(); ++i)
            ASSERT_NEAR(out.main[c][i], out.second[c][i] + kOutputOffset, 1.0e-6f) << i;
    }
}

TEST_F(HostedSound, GhostModeRemovesTheKickFromTheMainOutputOnly)
{
    setNormalised(*plugin, "GhostMode", 1.0f);
    // GhostMode ramps over 20 ms; let it settle before the transport starts.
    playHead.info.setIsPlaying(false);
    play(4096);
    playHead.start(120.0, kSampleRate);

    const auto out = play(kBar);
    EXPECT_EQ(hits(out.second[0]), kDefaultHitsInOneBar);
    for (size_t i = 0; i < out.main[0].size(); ++i)
        ASSERT_NEAR(out.main[0][i], kOutputOffset, 1.0e-6f) << i;
}

TEST_F(HostedSound, AStoppedTransportFiresNothing)
{
    playHead.info.setIsPlaying(false);
    const auto out = play(kBar);
    EXPECT_TRUE(hits(out.second[0]).empty());
    EXPECT_TRUE(hits(out.main[0], kOutputOffset).empty());
}

TEST_F(HostedSound, MidiNotesFireTheKickAtTheirSampleWhenSwitchedOn)
{
    playHead.info.setIsPlaying(false); // only MIDI fires
    struct Case
    {
        const char* what;
        bool midiNotes;
        int velocity;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"note-on at sample 300", true, 100, {300}},
        {"velocity 0 is a note-off", true, 0, {}},
        {"MidiNotes off", false, 100, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plugin = loadVst3(kSampleRate, 512);
        ASSERT_NE(plugin, nullptr);
        setNormalised(*plugin, "MidiNotes", c.midiNotes ? 1.0f : 0.0f);
        play(512); // delivers the switch

        const auto out =
            play(512 * 8, 512,
                 [&](int start, int, juce::MidiBuffer& midi)
                 {
                     if (start == 0)
                         midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(c.velocity)),
                                       300);
                 });
        EXPECT_EQ(hits(out.second[0]), c.expected);
        if (!c.expected.empty())
        {
            EXPECT_EQ(out.second[0][299], 0.0f);
            EXPECT_GT(std::abs(out.second[0][301]), kSilence);
        }
    }
}

TEST_F(HostedSound, OutputTwoDisabledStillProcessesTheMainOutput)
{
    plugin->releaseResources();
    auto layout = plugin->getBusesLayout();
    layout.outputBuses.getReference(1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE(plugin->setBusesLayout(layout));
    plugin->prepareToPlay(kSampleRate, 512);

    const auto out = play(kBar);
    EXPECT_TRUE(out.second.empty());
    EXPECT_EQ(hits(out.main[0], kOutputOffset), kDefaultHitsInOneBar);
}

TEST_F(HostedSound, AutomationRampsOverTwentyMillisecondsWithoutAStep)
{
    // No kick and no ducking (ratio 1): the output is the input times the make-up gain.
    for (int step = 1; step <= 16; ++step)
        setNormalised(*plugin, juce::String::formatted("Step%02d", step), 0.0f);
    setNormalised(*plugin, "CompressorRatio", 0.0f);

    RenderSettings settings;
    settings.input = [](int, int) { return 0.25f; };
    settings.totalSamples = kSampleRate; // the ducker releases from its initial full duck first
    render(*plugin, &playHead, settings);

    setNormalised(*plugin, "CompressorMakeUp", 1.0f); // 0 dB -> +12 dB
    settings.totalSamples = 2048;
    const auto out = render(*plugin, &playHead, settings);

    const float from = 0.25f + kOutputOffset;
    const float to = 0.25f * std::pow(10.0f, 12.0f / 20.0f) + kOutputOffset;
    const auto& left = out.main[0];
    EXPECT_NEAR(left[0], from, 2.0e-3f);
    // 20 ms at 48 kHz is 959 samples; the gain moves in dB, so the steps grow towards the end.
    EXPECT_LT(left[480], to - 0.05f);
    // (The ducker's gain, released towards 1 from its initial full duck, still creeps by ~1e-4.)
    EXPECT_NEAR(left[959], to, 2.0e-4f);
    EXPECT_NEAR(left[2047], left[959], 1.0e-4f);
    float largestStep = 0.0f;
    for (size_t i = 1; i < left.size(); ++i)
        largestStep = std::max(largestStep, std::abs(left[i] - left[i - 1]));
    EXPECT_LT(largestStep, 0.002f) << "the change must be spread over the ramp";
}

namespace
{

struct Difference
{
    float largest = 0.0f;
    size_t at = 0;
};

Difference largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    Difference d;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const float diff = std::abs(a[i] - b[i]);
        if (diff > d.largest)
            d = {diff, i};
    }
    return d;
}

} // namespace

TEST_F(HostedSound, OneBlockOf8192SamplesEqualsSixteenBlocksOf512)
{
    // Kicks fired by notes start their slices, so the kick voice (which restarts its oscillators
    // at a slice start) renders them alike however the host cuts its blocks; notes on multiples of
    // 64 keep the ducker's chunks alike too.
    const std::vector<int> notes{1024, 6016, 20032};
    auto renderWith = [&](int blockSize)
    {
        plugin = loadVst3(kSampleRate, blockSize);
        setNormalised(*plugin, "MidiNotes", 1.0f);
        playHead.info = {};
        RenderSettings settings;
        settings.totalSamples = 8192 * 4;
        settings.blockSize = blockSize;
        settings.input = [](int c, int n) { return c == 0 ? sine(n) : -sine(n); };
        settings.beforeBlock = [&](int start, int length, juce::MidiBuffer& midi)
        {
            for (const int note : notes)
            {
                if (note >= start && note < start + length)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(127)),
                                  note - start);
            }
        };
        return render(*plugin, &playHead, settings);
    };

    const auto whole = renderWith(8192);
    const auto pieces = renderWith(512);

    EXPECT_EQ(hits(whole.second[0]), std::vector<int>{1024}); // the later notes retrigger it
    // Equal up to the rounding of the envelopes, which step through each slice.
    for (size_t c = 0; c < 2; ++c)
    {
        const auto main = largestDifference(whole.main[c], pieces.main[c]);
        const auto kick = largestDifference(whole.second[c], pieces.second[c]);
        EXPECT_LT(main.largest, 1.0e-4f) << "main output differs at sample " << main.at;
        EXPECT_LT(kick.largest, 1.0e-4f) << "kick differs at sample " << kick.at;
    }

    // Kicks of the host's grid land on the same samples too. (Their sound may differ slightly:
    // a kick that starts inside a slice restarts its oscillators from the slice's start, which
    // depends on how the host cut its blocks.)
    auto gridHits = [&](int blockSize)
    {
        plugin = loadVst3(kSampleRate, blockSize);
        playHead.start(120.0, kSampleRate);
        RenderSettings settings;
        settings.totalSamples = 8192 * 6;
        settings.blockSize = blockSize;
        return hits(render(*plugin, &playHead, settings).second[0]);
    };
    EXPECT_EQ(gridHits(8192), (std::vector<int>{0, 23999, 47999}));
    EXPECT_EQ(gridHits(512), (std::vector<int>{0, 23999, 47999}));
}

TEST_F(HostedSound, FourBarsOfNoteDrivenKicksRenderTheSameWhateverTheHostBlockSize)
{
    // MIDI notes at fixed song positions fire the kicks, so that only the processor's slicing
    // decides where they land. A note starts a slice, and the ducker works in 64-sample chunks from
    // each slice start; notes on multiples of 64 keep every chunk edge on the same grid for host
    // blocks of 64, 512 and 4096 samples.
    const std::vector<int> notes{1024, 30016, 77760, 150016, 250048, 300352, 382976};
    constexpr int kReprepareAt = 204800; // between two kicks, after the previous one has died away

    auto renderWith = [&](int blockSize, bool reprepare)
    {
        plugin = loadVst3(kSampleRate, 4096);
        setNormalised(*plugin, "MidiNotes", 1.0f);
        playHead.info = {};
        playHead.available = false; // no transport: only the notes fire
        RenderSettings s;
        s.totalSamples = 4 * kBar;
        s.blockSize = blockSize;
        s.input = [](int c, int n) { return c == 0 ? sine(n) : -sine(n); };
        s.beforeBlock = [&](int start, int length, juce::MidiBuffer& midi)
        {
            for (const int note : notes)
            {
                if (note >= start && note < start + length)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(110)),
                                  note - start);
            }
        };
        if (reprepare)
        {
            s.afterBlock = [&](int start, int length)
            {
                if (start + length == kReprepareAt)
                    plugin->prepareToPlay(kSampleRate, 4096);
            };
        }
        return render(*plugin, &playHead, s);
    };

    const auto reference = renderWith(512, false);
    EXPECT_EQ(hits(reference.second[0]), notes);

    struct Case
    {
        int blockSize;
        bool reprepare;
        // The ducker measures and moves its gain once per 64-sample chunk of each slice. Host blocks
        // that start on multiples of 64 keep the chunks where they are, and the output is the same
        // to rounding; other block sizes move the chunk edges, which changes the ducked track a
        // little while the kick itself stays the same.
        float mainTolerance;
        // The kick is the same but for the rounding of its per-slice accumulations.
    };
    for (const auto& c : {Case{64, false, 1.0e-3f}, Case{4096, false, 1.0e-3f}, Case{480, false, 0.15f},
                          Case{1, false, 0.15f}, Case{512, true, 1.0e-3f}})
    {
        SCOPED_TRACE(testing::Message()
                     << "block size " << c.blockSize << (c.reprepare ? ", re-prepared" : ""));
        const auto other = renderWith(c.blockSize, c.reprepare);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto kick = largestDifference(reference.second[ch], other.second[ch]);
            EXPECT_LT(kick.largest, 1.0e-3f) << "kick differs at sample " << kick.at;

            // Re-preparing re-initialises the ducker, which starts again from its full duck: the
            // main output is the same up to that point only.
            const size_t compared = c.reprepare ? kReprepareAt : reference.main[ch].size();
            const auto main = largestDifference(
                {reference.main[ch].begin(), reference.main[ch].begin() + static_cast<long>(compared)},
                {other.main[ch].begin(), other.main[ch].begin() + static_cast<long>(compared)});
            EXPECT_LT(main.largest, c.mainTolerance) << "main output differs at sample " << main.at;
        }
    }
}

TEST_F(HostedSound, TransportDrivenKicksLandOnTheSameSamplesWithinOneWhateverTheHostBlockSize)
{
    // The clock accumulates the host position sample by sample from each block's start, so where
    // a step boundary falls exactly on a sample, rounding can move its tick by one sample
    // depending on where the host blocks start.
    auto hitsWith = [&](int blockSize)
    {
        plugin = loadVst3(kSampleRate, 4096);
        playHead.start(120.0, kSampleRate);
        RenderSettings s;
        s.totalSamples = 4 * kBar + kSamplesPerQuarter / 2; // past the first step of bar 5
        s.blockSize = blockSize;
        return hits(render(*plugin, &playHead, s).second[0]);
    };

    const auto reference = hitsWith(512);
    ASSERT_EQ(reference.size(), 17u);
    for (const int blockSize : {1, 64, 480, 4096})
    {
        SCOPED_TRACE(blockSize);
        const auto other = hitsWith(blockSize);
        ASSERT_EQ(other.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i)
            EXPECT_LE(std::abs(other[i] - reference[i]), 1) << "hit " << i;
    }
}
