// The built CLAP plug-in, driven by our own host on the CLAP C API: kicks on the host's grid, MIDI
// notes, the parameter table, saved state and the audio ports.
#include "ClapInstance.h"
#include "ExpectedParameters.h"
#include "Onsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

// Every instance runs at this rate; kSilence and kHitGap are the level and sample-gap arguments
// given to onsets.
constexpr double kSampleRate = 48000.0;
constexpr float kSilence = 1.0e-7f;
constexpr int kHitGap = 2000;

// On failure the error is recorded and null is returned so that the caller's ASSERT_NE stops the
// test; the failed instance is destroyed here.
std::unique_ptr<ClapInstance> open(uint32_t maxBlockSize = 512)
{
    auto instance =
        std::make_unique<ClapInstance>(BRIMVALE_CLAP_FILE, BRIMVALE_CLAP_ID, kSampleRate, maxBlockSize);
    EXPECT_EQ(instance->error(), "");
    return instance->error().empty() ? std::move(instance) : nullptr;
}

double samplesPerQuarter(double bpm)
{
    // Worked values: 120 BPM gives 24000 samples per quarter, and 97 BPM gives about 29690.7.
    return kSampleRate * 60.0 / bpm;
}

// The clock reads each sample's position after advancing it, so a step boundary that falls exactly
// on a sample may tick there or on the sample before: every hit is allowed one sample either way.
void expectHitsNear(const std::vector<int>& hits, const std::vector<double>& expected)
{
    // A fatal failure here leaves only this helper, so the caller goes on.
    ASSERT_EQ(hits.size(), expected.size()) << testing::PrintToString(hits);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_LE(std::abs(hits[i] - expected[i]), 1.0) << "hit " << i << " at " << hits[i];
}

// Sets parameters through clap_plugin_params::flush, as a host does while the plug-in is not
// processing; `values` are (name, normalised value).
void set(ClapInstance& clap, const std::vector<std::pair<std::string, double>>& values)
{
    std::vector<ClapInstance::Event> events;
    for (const auto& [name, value] : values)
    {
        ClapInstance::Event e;
        e.parameter = clap.parameterId(name);
        // A missing name returns before flush, so none of the values in that call are applied.
        ASSERT_NE(e.parameter, CLAP_INVALID_ID) << name;
        e.value = value;
        events.push_back(e);
    }
    clap.flush(events);
}

} // namespace

TEST(ClapPlugin, KicksFireOnTheDefaultStepsOfTheHostGrid)
{
    // The default pattern fires on every quarter note.
    for (const double bpm : {120.0, 97.0})
    {
        for (const int blockSize : {64, 512})
        {
            SCOPED_TRACE(testing::Message() << bpm << " BPM, " << blockSize << "-sample blocks");
            // The maximum block size equals the render block size, so each block is processed
            // whole.
            auto clap = open(static_cast<uint32_t>(blockSize));
            ASSERT_NE(clap, nullptr);
            clap->startTransport(bpm);
            const double quarter = samplesPerQuarter(bpm);
            // 4.5 quarters hold the kicks on beats 0 to 4 and end before beat 5. Both block sizes
            // must give the same grid, showing that block boundaries do not move the hits.
            const auto out = clap->render(static_cast<int>(4.5 * quarter), blockSize);

            std::vector<double> expected;
            // At 120 BPM this expects 0, 24000, 48000, 72000 and 96000.
            for (int k = 0; k <= 4; ++k)
                expected.push_back(k * quarter);
            // Both channels of Output 2 are checked.
            for (const auto& channel : out.second)
                expectHitsNear(onsets(channel, kSilence, kHitGap), expected);
            // Silent input: the main output carries the same kick.
            EXPECT_EQ(onsets(out.main[0], kSilence, kHitGap), onsets(out.second[0], kSilence, kHitGap));
        }
    }
}

TEST(ClapPlugin, KicksFollowAJumpOfTheSongPosition)
{
    // After one beat the host locates to beat 6.5: the next quarter notes fall half a beat later.
    auto clap = open(512);
    ASSERT_NE(clap, nullptr);
    clap->startTransport(120.0);
    const double quarter = samplesPerQuarter(120.0);
    // At sample 30720 the position is 1.28 beats. After the jump to 6.5, beat 7 is half a beat,
    // 12000 samples, later at 42720 and beat 8 falls at 66720. The render ends at 30720 + 52800 =
    // 83520, before beat 9.
    const int jumpAt = 512 * 60; // 30720 samples: past the second kick at 24000
    const auto out = clap->render(jumpAt + static_cast<int>(2.2 * quarter), 512,
                                  [&](int start)
                                  {
                                      // The block starting at 30720 is the first to carry the new
                                      // position.
                                      if (start == jumpAt)
                                          clap->jumpTo(6.5);
                                      return std::vector<ClapInstance::Event>{};
                                  });
    expectHitsNear(onsets(out.second[0], kSilence, kHitGap),
                   {0.0, quarter, jumpAt + 0.5 * quarter, jumpAt + 1.5 * quarter});
}

TEST(ClapPlugin, NoteOnFiresTheKickWhenMidiNotesAreOn)
{
    // A stopped transport fires nothing by itself, so every hit comes from the note.
    struct Case
    {
        double midiNotes;
        std::vector<int> expected;
    };
    // The note at offset 300 in the block starting at 1024 should sound at sample 1324; with
    // MidiNotes off, nothing sounds.
    for (const auto& c : {Case{1.0, {1024 + 300}}, Case{0.0, {}}})
    {
        SCOPED_TRACE(c.midiNotes);
        auto clap = open(512);
        ASSERT_NE(clap, nullptr);
        set(*clap, {{"MidiNotes", c.midiNotes}});
        clap->startTransport(120.0, false);
        const auto out = clap->render(8192, 512,
                                      [](int start)
                                      {
                                          std::vector<ClapInstance::Event> events;
                                          if (start == 1024)
                                          {
                                              ClapInstance::Event note;
                                              note.time = 300;
                                              note.noteKey = 36;
                                              events.push_back(note);
                                          }
                                          return events;
                                      });
        EXPECT_EQ(onsets(out.second[0], kSilence, kHitGap), c.expected);
    }
}

TEST(ClapPlugin, PublishesTheParameterTableWithItsDefaultsAndTexts)
{
    auto clap = open();
    ASSERT_NE(clap, nullptr);
    const auto* params = clap->params();
    ASSERT_NE(params, nullptr);
    // Rows are matched to kExpectedParameters by position, so the counts must agree first.
    ASSERT_EQ(params->count(clap->plugin()), std::size(kExpectedParameters));

    for (uint32_t i = 0; i < params->count(clap->plugin()); ++i)
    {
        const auto& expected = kExpectedParameters[i];
        SCOPED_TRACE(expected.name);
        clap_param_info info{};
        ASSERT_TRUE(params->get_info(clap->plugin(), i, &info));
        EXPECT_STREQ(info.name, expected.name);
        // Every parameter is published on a normalised 0 to 1 range, so defaults and texts are
        // given in normalised values.
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        EXPECT_NEAR(info.default_value, expected.defaultNormalised, 1.0e-3);
        EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE);

        double value = -1.0;
        ASSERT_TRUE(params->get_value(clap->plugin(), info.id, &value));
        EXPECT_NEAR(value, expected.defaultNormalised, 1.0e-3);
        // Texts are checked at three points: the default, the minimum (0) and the maximum (1).
        EXPECT_EQ(clap->text(info.id, info.default_value), expected.defaultText);
        EXPECT_EQ(clap->text(info.id, 0.0), expected.minimumText);
        EXPECT_EQ(clap->text(info.id, 1.0), expected.maximumText);
    }
}

TEST(ClapPlugin, SavedStateRestoresEveryParameter)
{
    auto clap = open();
    ASSERT_NE(clap, nullptr);
    // Every parameter away from its default, each to a different place.
    std::vector<std::pair<std::string, double>> values;
    for (size_t i = 0; i < std::size(kExpectedParameters); ++i)
    {
        const auto& p = kExpectedParameters[i];
        // Defaults at or above 0.5 move to 0.1, the rest to 0.9, and each row is shifted by 0.002
        // * i. Example: row 10 with default 0 gets 0.88.
        const double away = p.defaultNormalised >= 0.5f ? 0.1 : 0.9;
        values.emplace_back(p.name, away - 0.002 * static_cast<double>(i));
    }
    set(*clap, values);

    // The texts are taken from the values the plug-in now reports, not the requested ones, so
    // quantised parameters compare by what it actually holds.
    std::vector<std::string> texts;
    for (const auto& [name, value] : values)
    {
        const auto id = clap->parameterId(name);
        double now = -1.0;
        ASSERT_TRUE(clap->params()->get_value(clap->plugin(), id, &now));
        texts.push_back(clap->text(id, now));
    }

    std::vector<uint8_t> saved;
    // The write callback appends every byte it receives and reports the full size as written.
    clap_ostream out{&saved,
                     [](const clap_ostream* s, const void* data, uint64_t size) -> int64_t
                     {
                         auto* bytes = static_cast<const uint8_t*>(data);
                         static_cast<std::vector<uint8_t>*>(s->ctx)->insert(
                             static_cast<std::vector<uint8_t>*>(s->ctx)->end(), bytes, bytes + size);
                         return static_cast<int64_t>(size);
                     }};
    ASSERT_TRUE(clap->state()->save(clap->plugin(), &out));
    ASSERT_FALSE(saved.empty());

    auto restored = open();
    ASSERT_NE(restored, nullptr);
    struct Reader
    {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&saved};
    // Handed over in small pieces, as hosts reading from disk may do.
    clap_istream in{
        &reader,
        [](const clap_istream* s, void* buffer, uint64_t size) -> int64_t
        {
            auto* r = static_cast<Reader*>(s->ctx);
            // Each read returns at most 100 bytes, and 0 at the end, so load must keep reading
            // until it has everything. Example: 250 bytes arrive as 100, 100, 50, then 0.
            const size_t n = std::min<size_t>({static_cast<size_t>(size), 100, r->bytes->size() - r->at});
            std::copy_n(r->bytes->data() + r->at, n, static_cast<uint8_t*>(buffer));
            r->at += n;
            return static_cast<int64_t>(n);
        }};
    ASSERT_TRUE(restored->state()->load(restored->plugin(), &in));

    for (size_t i = 0; i < values.size(); ++i)
    {
        SCOPED_TRACE(values[i].first);
        const auto id = restored->parameterId(values[i].first);
        double now = -1.0;
        ASSERT_TRUE(restored->params()->get_value(restored->plugin(), id, &now));
        // A saved text equal to the default would let the restore pass without doing anything, so
        // that case is ruled out.
        EXPECT_NE(texts[i], kExpectedParameters[i].defaultText);
        EXPECT_EQ(restored->text(id, now), texts[i]);
    }
}

TEST(ClapPlugin, IdentifiesItselfAndReportsTheMainPairAndOutputTwo)
{
    auto clap = open();
    ASSERT_NE(clap, nullptr);
    const auto* descriptor = clap->plugin()->desc;
    EXPECT_STREQ(descriptor->id, "audio.korven.brimvale");
    EXPECT_STREQ(descriptor->name, "KORVEN Brimvale");
    EXPECT_STREQ(descriptor->vendor, "KORVEN");

    const auto* ports = clap->audioPorts();
    ASSERT_NE(ports, nullptr);
    struct Expected
    {
        bool input;
        const char* name;
        bool main;
    };
    // Ports are listed in the order the plug-in reports them within each direction.
    const Expected expected[] = {
        {true, "Main Input", true}, {false, "Main Output", true}, {false, "Output 2", false}};
    ASSERT_EQ(ports->count(clap->plugin(), true), 1u);
    ASSERT_EQ(ports->count(clap->plugin(), false), 2u);
    uint32_t index[2] = {0, 0};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        clap_audio_port_info info{};
        // index[1] counts input ports and index[0] counts output ports, so each direction is read
        // from its own 0.
        ASSERT_TRUE(ports->get(clap->plugin(), index[e.input ? 1 : 0]++, e.input, &info));
        EXPECT_STREQ(info.name, e.name);
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, e.main);
    }
}
