// An LV2 host's transport events, read into the processor's feed: every position report of a block
// with its sample offset and the bar-relative beat, and the processor taking them over the play head.
#include "RecordingProcessor.h"

#include "Basics/Lv2TransportReader.h"
#include "Basics/TransportFeed.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

// A host's URI map.
class UridMap
{
public:
    UridMap() : feature{this, &UridMap::mapUri} {}

    LV2_URID map(const char* uri) { return mapUri(this, uri); }
    const LV2_URID_Map& get() const { return feature; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*>(handle)->ids;
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature;
};

// One time:Position as a host writes it; absent fields are left out of the object.
struct Position
{
    int64_t frameTime = 0;
    std::optional<int64_t> frame;
    std::optional<float> speed;
    std::optional<int64_t> bar;
    std::optional<float> barBeat;
    std::optional<double> beat;
    std::optional<int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;

    Position& at(int64_t frames)
    {
        frameTime = frames;
        return *this;
    }
    Position& withFrame(int64_t value)
    {
        frame = value;
        return *this;
    }
    Position& withSpeed(float value)
    {
        speed = value;
        return *this;
    }
    Position& withBar(int64_t value)
    {
        bar = value;
        return *this;
    }
    Position& withBarBeat(float value)
    {
        barBeat = value;
        return *this;
    }
    Position& withBeat(double value)
    {
        beat = value;
        return *this;
    }
    Position& withBeatUnit(int32_t value)
    {
        beatUnit = value;
        return *this;
    }
    Position& withBeatsPerBar(float value)
    {
        beatsPerBar = value;
        return *this;
    }
    Position& withBeatsPerMinute(float value)
    {
        beatsPerMinute = value;
        return *this;
    }
};

// An event input sequence built with the LV2 forge, as a host fills the plug-in's port.
class SequenceWriter
{
public:
    explicit SequenceWriter(UridMap& uris) : map(uris), buffer(8192)
    {
        lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map.get()));
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
    }

    void position(const Position& p)
    {
        lv2_atom_forge_frame_time(&forge, p.frameTime);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position));
        if (p.speed)
            field(LV2_TIME__speed, lv2_atom_forge_float, *p.speed);
        if (p.frame)
            field(LV2_TIME__frame, lv2_atom_forge_long, *p.frame);
        if (p.bar)
            field(LV2_TIME__bar, lv2_atom_forge_long, *p.bar);
        if (p.barBeat)
            field(LV2_TIME__barBeat, lv2_atom_forge_float, *p.barBeat);
        if (p.beat)
            field(LV2_TIME__beat, lv2_atom_forge_double, *p.beat);
        if (p.beatUnit)
            field(LV2_TIME__beatUnit, lv2_atom_forge_int, *p.beatUnit);
        if (p.beatsPerBar)
            field(LV2_TIME__beatsPerBar, lv2_atom_forge_float, *p.beatsPerBar);
        if (p.beatsPerMinute)
            field(LV2_TIME__beatsPerMinute, lv2_atom_forge_float, *p.beatsPerMinute);
        lv2_atom_forge_pop(&forge, &object);
    }

    void midiNoteOn(int64_t frameTime)
    {
        const uint8_t note[3]{0x90, 36, 100};
        lv2_atom_forge_frame_time(&forge, frameTime);
        lv2_atom_forge_atom(&forge, sizeof(note), map.map(LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&forge, note, sizeof(note));
    }

    // A parameter change, an object of another type.
    void patchSet(int64_t frameTime)
    {
        lv2_atom_forge_frame_time(&forge, frameTime);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_PATCH__Set));
        field(LV2_PATCH__property, lv2_atom_forge_urid, map.map("urn:test:gain"));
        field(LV2_PATCH__value, lv2_atom_forge_float, 0.5f);
        lv2_atom_forge_pop(&forge, &object);
    }

    const LV2_Atom_Sequence& sequence() const
    {
        return *reinterpret_cast<const LV2_Atom_Sequence*>(buffer.data());
    }

private:
    template <typename Write, typename Value> void field(const char* uri, Write write, Value value)
    {
        lv2_atom_forge_key(&forge, map.map(uri));
        write(&forge, value);
    }

    UridMap& map;
    std::vector<uint8_t> buffer;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame frame;
};

struct Reading
{
    UridMap uris;
    SequenceWriter writer{uris};
    TransportFeed feed;

    std::span<const TransportReport> read(uint32_t numSamples = 512)
    {
        Lv2TransportReader(uris.get(), kRate).read(writer.sequence(), numSamples, feed);
        return feed.reports();
    }
};

} // namespace

TEST(Lv2TransportReader, ReadsEveryPositionOfTheBlockWithItsOffsetAndBarBeat)
{
    // Ardour's shape: bar, bar-relative beat, meter, tempo, frame and speed, no beat from the start;
    // here a start mid-bar, then a tempo change at sample 300, between MIDI and a parameter change.
    Reading reading;
    reading.writer.midiNoteOn(0);
    reading.writer.position(Position()
                                .at(0)
                                .withFrame(96000)
                                .withSpeed(1.0f)
                                .withBar(3)
                                .withBarBeat(2.5f)
                                .withBeatUnit(8)
                                .withBeatsPerBar(7.0f)
                                .withBeatsPerMinute(120.0f));
    reading.writer.patchSet(100);
    reading.writer.position(Position()
                                .at(300)
                                .withFrame(96300)
                                .withSpeed(0.0f)
                                .withBar(3)
                                .withBarBeat(3.25f)
                                .withBeatUnit(8)
                                .withBeatsPerBar(7.0f)
                                .withBeatsPerMinute(140.0f));

    const auto reports = reading.read();

    ASSERT_EQ(reports.size(), 2u);
    const auto& first = reports[0];
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(first.barBeat, 2.5);
    EXPECT_EQ(*first.info.getBarCount(), 3);
    EXPECT_EQ(*first.info.getTimeInSamples(), 96000);
    EXPECT_DOUBLE_EQ(*first.info.getTimeInSeconds(), 2.0);
    EXPECT_EQ(*first.info.getBpm(), 120.0);
    EXPECT_EQ(first.info.getTimeSignature()->numerator, 7);
    EXPECT_EQ(first.info.getTimeSignature()->denominator, 8);
    EXPECT_TRUE(first.info.getIsPlaying());
    EXPECT_FALSE(first.info.getPpqPosition().hasValue());

    const auto& second = reports[1];
    EXPECT_EQ(second.offset, 300u);
    EXPECT_EQ(second.barBeat, 3.25);
    EXPECT_EQ(*second.info.getBpm(), 140.0);
    EXPECT_FALSE(second.info.getIsPlaying());
}

TEST(Lv2TransportReader, HandlesWhatHostsLeaveOutOrGetWrong)
{
    struct Case
    {
        const char* what;
        Position sent;
        uint32_t offset;
        bool hasBar;
        bool hasMeter;
        bool hasPosition;
    };
    const Case cases[] = {
        // JUCE's host sends a beat from the session start, taken as quarter notes as JUCE does.
        {"beat", Position().withSpeed(1.0f).withBeat(9.5), 0, false, false, true},
        {"offset past the block", Position().at(4000).withBar(1), 511, true, false, false},
        {"negative offset", Position().at(-20).withBar(1), 0, true, false, false},
        {"meter without its unit", Position().withBeatsPerBar(4.0f), 0, false, false, false},
        {"meter beyond any int", Position().withBeatUnit(4).withBeatsPerBar(1.0e30f), 0, false, false, false},
        {"nothing but the type", Position(), 0, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reading reading;
        reading.writer.position(c.sent);
        const auto reports = reading.read(512);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].offset, c.offset);
        EXPECT_EQ(reports[0].info.getBarCount().hasValue(), c.hasBar);
        EXPECT_EQ(reports[0].info.getTimeSignature().hasValue(), c.hasMeter);
        EXPECT_EQ(reports[0].info.getPpqPosition().hasValue(), c.hasPosition);
        EXPECT_TRUE(std::isnan(reports[0].barBeat));
        // No speed reads as stopped, as JUCE's play head reads it.
        EXPECT_EQ(reports[0].info.getIsPlaying(), c.sent.speed.value_or(0.0f) != 0.0f);
    }
}

TEST(Lv2TransportReader, AFullBlockKeepsTheNewestReportLastAndANewBlockStartsEmpty)
{
    Reading reading;
    for (int i = 0; i < static_cast<int>(TransportFeed::capacity) + 5; ++i)
        reading.writer.position(Position().at(i).withBar(i));
    auto reports = reading.read();
    ASSERT_EQ(reports.size(), TransportFeed::capacity);
    EXPECT_EQ(*reports[TransportFeed::capacity - 2].info.getBarCount(),
              static_cast<int64_t>(TransportFeed::capacity) - 2);
    EXPECT_EQ(*reports.back().info.getBarCount(), static_cast<int64_t>(TransportFeed::capacity) + 4);

    // The next block's sequence holds no position (and one that is not a sequence reads as none).
    Reading next;
    next.writer.midiNoteOn(0);
    EXPECT_TRUE(next.read().empty());
    LV2_Atom_Sequence notASequence{};
    notASequence.atom.type = next.uris.map(LV2_ATOM__Float);
    notASequence.atom.size = sizeof(LV2_Atom_Sequence_Body);
    Lv2TransportReader(next.uris.get(), kRate).read(notASequence, 512, reading.feed);
    EXPECT_TRUE(reading.feed.reports().empty());
}

TEST(TransportFeed, OnlyAProcessorMadeOnTheOfferingThreadDuringTheOfferClaimsIt)
{
    TransportFeed feed;
    RecordingProcessor before;
    EXPECT_EQ(feed.owner(), nullptr);

    std::unique_ptr<RecordingProcessor> claimant;
    std::unique_ptr<RecordingProcessor> second;
    TransportFeed* claimedElsewhere = &feed;
    {
        const TransportFeed::Offer offer(feed);
        std::thread other([&] { claimedElsewhere = TransportFeed::claimOffered(before); });
        other.join();
        claimant = std::make_unique<RecordingProcessor>();
        second = std::make_unique<RecordingProcessor>();
    }
    RecordingProcessor after;

    EXPECT_EQ(claimedElsewhere, nullptr);
    EXPECT_EQ(feed.owner(), claimant.get());
    EXPECT_EQ(TransportFeed::claimOffered(after), nullptr);
}

TEST(ProcessorTransport, AClaimedFeedIsReadInsteadOfThePlayHead)
{
    class ConstantPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm(90.0);
            info.setIsPlaying(false);
            return info;
        }
    } playHead;

    TransportFeed feed;
    std::unique_ptr<RecordingProcessor> fed;
    {
        const TransportFeed::Offer offer(feed);
        fed = std::make_unique<RecordingProcessor>();
    }
    RecordingProcessor unfed;

    TransportReport report;
    report.info.setBpm(133.0);
    report.info.setPpqPosition(6.0);
    report.info.setIsPlaying(true);
    feed.add(report);

    for (auto* processor : {static_cast<PluginProcessor*>(fed.get()), static_cast<PluginProcessor*>(&unfed)})
    {
        processor->prepareToPlay(kRate, 64);
        processor->setPlayHead(&playHead);
        juce::AudioBuffer<float> buffer(4, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        processor->setPlayHead(nullptr);
    }

    EXPECT_EQ(fed->getKernel()->musicalContext.tempo, 133.0);
    EXPECT_EQ(fed->getKernel()->musicalContext.positionInQuarterNotes, 6.0);
    EXPECT_TRUE(fed->getKernel()->transportState.playing);
    EXPECT_EQ(unfed.getKernel()->musicalContext.tempo, 90.0);
    EXPECT_FALSE(unfed.getKernel()->transportState.playing);
}
