// An LV2 host's transport events, read into a TransportFeed: every position report of a block with
// its sample offset and the bar-relative beat, nothing from outside the host's buffer, and the feed
// handed to the processor made while it is offered.
#include "Lv2TransportReader.h"
#include "TransportFeed.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace
{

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
        eventStarts.push_back(forge.offset);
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
        eventStarts.push_back(forge.offset);
        const uint8_t note[3]{0x90, 36, 100};
        lv2_atom_forge_frame_time(&forge, frameTime);
        lv2_atom_forge_atom(&forge, sizeof(note), map.map(LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&forge, note, sizeof(note));
    }

    // A parameter change, an object of another type.
    void patchSet(int64_t frameTime)
    {
        eventStarts.push_back(forge.offset);
        lv2_atom_forge_frame_time(&forge, frameTime);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_PATCH__Set));
        field(LV2_PATCH__property, lv2_atom_forge_urid, map.map("urn:test:gain"));
        field(LV2_PATCH__value, lv2_atom_forge_float, 0.5f);
        lv2_atom_forge_pop(&forge, &object);
    }

    // An event with an empty body of `type`.
    void empty(int64_t frameTime, const char* type)
    {
        eventStarts.push_back(forge.offset);
        lv2_atom_forge_frame_time(&forge, frameTime);
        lv2_atom_forge_atom(&forge, 0, map.map(type));
    }

    const LV2_Atom_Sequence& sequence() const
    {
        return *reinterpret_cast<const LV2_Atom_Sequence*>(buffer.data());
    }

    // The sequence's bytes as written: its header and atom.size bytes of body.
    std::vector<uint8_t> bytes() const
    {
        const auto length = sizeof(LV2_Atom) + sequence().atom.size;
        return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)};
    }

    // Where each event starts in bytes(), in the order they were written.
    std::vector<size_t> eventStarts;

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
        Lv2TransportReader(uris.get()).read(writer.sequence(), numSamples, feed);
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
    EXPECT_EQ(*first.info.getBpm(), 120.0);
    EXPECT_EQ(first.info.getTimeSignature()->numerator, 7);
    EXPECT_EQ(first.info.getTimeSignature()->denominator, 8);
    EXPECT_TRUE(first.info.getIsPlaying());
    EXPECT_FALSE(first.info.getPpqPosition().has_value());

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
        EXPECT_EQ(reports[0].info.getBarCount().has_value(), c.hasBar);
        EXPECT_EQ(reports[0].info.getTimeSignature().has_value(), c.hasMeter);
        EXPECT_EQ(reports[0].info.getPpqPosition().has_value(), c.hasPosition);
        EXPECT_TRUE(std::isnan(reports[0].barBeat));
        // No speed reads as stopped, as JUCE's play head reads it.
        EXPECT_EQ(reports[0].info.getIsPlaying(), c.sent.speed.value_or(0.0f) != 0.0f);
    }
}

TEST(Lv2TransportReader, BeatsWrittenAsQtractorWritesThemAreLeftToTheFrameTempoAndBar)
{
    // Qtractor sends time:beat as the beat in the bar from 1 and time:barBeat as the bar's first beat
    // from the session's start; read as LV2 defines them they would place the report anywhere. Beats
    // that a conforming host could have sent are kept, also where they look alike.
    struct Case
    {
        const char* what;
        int64_t bar;
        float barBeat;
        double beat;
        float beatsPerBar;
        bool beatsKept;
    };
    const Case cases[] = {
        {"Qtractor, bar 1 beat 2", 0, 0.0f, 2.0, 4.0f, false},
        {"Qtractor, bar 1 beat 1", 0, 0.0f, 1.0, 4.0f, false},
        {"Qtractor, bar 4 beat 1", 3, 12.0f, 1.0, 4.0f, false},
        {"Qtractor, 3/4, bar 3 beat 3", 2, 6.0f, 3.0, 3.0f, false},
        {"the session's start", 0, 0.0f, 0.0, 4.0f, true},
        {"bar 2 beat 1, counted as LV2 asks", 1, 0.0f, 4.0, 4.0f, true},
        {"bar 3, half a beat in", 2, 0.5f, 8.5, 4.0f, true},
        {"7/8, bar 1 beat 5", 0, 4.0f, 4.0, 7.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reading reading;
        reading.writer.position(Position()
                                    .withFrame(24064)
                                    .withSpeed(1.0f)
                                    .withBar(c.bar)
                                    .withBarBeat(c.barBeat)
                                    .withBeat(c.beat)
                                    .withBeatUnit(4)
                                    .withBeatsPerBar(c.beatsPerBar)
                                    .withBeatsPerMinute(120.0f));
        const auto reports = reading.read();
        ASSERT_EQ(reports.size(), 1u);
        const auto& report = reports[0];
        EXPECT_EQ(report.info.getPpqPosition().has_value(), c.beatsKept);
        EXPECT_EQ(std::isfinite(report.barBeat), c.beatsKept);
        if (c.beatsKept)
        {
            EXPECT_EQ(*report.info.getPpqPosition(), c.beat);
            EXPECT_EQ(report.barBeat, c.barBeat);
        }
        EXPECT_EQ(*report.info.getBarCount(), c.bar);
        EXPECT_EQ(*report.info.getTimeInSamples(), 24064);
        EXPECT_EQ(*report.info.getBpm(), 120.0);
        EXPECT_TRUE(report.info.getIsPlaying());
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
    Lv2TransportReader(next.uris.get()).read(notASequence, 512, reading.feed);
    EXPECT_TRUE(reading.feed.reports().empty());
}

TEST(Lv2TransportReader, ReadsNothingOutsideTheSequenceAndStopsAtAnEventThatDoesNotFit)
{
    // Positions at bars 1, 2 and 3, each with a tempo as its last property; each case damages the
    // sequence as a faulty or torn host buffer might. It is then read from a heap buffer of exactly its
    // size, so that a read past its end is one the sanitizer build reports.
    using Bytes = std::vector<uint8_t>;
    const auto setWord = [](Bytes& bytes, size_t at, uint32_t value)
    { std::memcpy(bytes.data() + at, &value, sizeof(value)); };
    // The size field of the atom whose header starts at `atom`.
    const auto sizeOf = [](size_t atom) { return atom + offsetof(LV2_Atom, size); };
    const auto eventAtom = [](size_t event) { return event + offsetof(LV2_Atom_Event, body); };
    // Ends the sequence at byte `length`, its header saying so.
    const auto cut = [&](Bytes& bytes, size_t length)
    {
        bytes.resize(length);
        setWord(bytes, offsetof(LV2_Atom_Sequence, atom.size),
                static_cast<uint32_t>(length - sizeof(LV2_Atom)));
    };
    // Where the last event's tempo property starts: its last property, padded to 8 bytes.
    const auto lastTempo = [](const Bytes& bytes) { return bytes.size() - 24; };

    struct Case
    {
        const char* what;
        bool emptyMiddle; // the middle event is an empty one instead of bar 2
        std::function<void(Bytes&, const std::vector<size_t>& events)> damage;
        std::vector<int64_t> bars;
        bool lastHasTempo;
    };
    const Case cases[] = {
        {"an event running past the sequence",
         false,
         [&](Bytes& b, const std::vector<size_t>& e) { setWord(b, sizeOf(eventAtom(e[1])), 4096); },
         {1},
         true},
        {"an event of UINT32_MAX bytes",
         false,
         [&](Bytes& b, const std::vector<size_t>& e)
         { setWord(b, sizeOf(eventAtom(e[1])), std::numeric_limits<uint32_t>::max()); },
         {1},
         true},
        {"the last event's body straddling the end",
         false,
         [&](Bytes& b, const std::vector<size_t>& e) { cut(b, e[2] + sizeof(LV2_Atom_Event) + 8); },
         {1, 2},
         true},
        {"the last event's header straddling the end",
         false,
         [&](Bytes& b, const std::vector<size_t>& e) { cut(b, e[2] + 8); },
         {1, 2},
         true},
        {"an empty event between two positions",
         true,
         [](Bytes&, const std::vector<size_t>&) {},
         {1, 3},
         true},
        {"a tempo running past its object",
         false,
         [&](Bytes& b, const std::vector<size_t>&) { setWord(b, sizeOf(lastTempo(b) + 8), 4096); },
         {1, 2, 3},
         false},
        {"a tempo whose header straddles its object's end",
         false,
         [&](Bytes& b, const std::vector<size_t>& e)
         {
             const size_t end = lastTempo(b) + 8;
             setWord(b, sizeOf(eventAtom(e[2])),
                     static_cast<uint32_t>(end - eventAtom(e[2]) - sizeof(LV2_Atom)));
             cut(b, end);
         },
         {1, 2, 3},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UridMap uris;
        SequenceWriter writer(uris);
        const auto position = [](int64_t bar)
        { return Position().at(100 * bar).withSpeed(1.0f).withBar(bar).withBeatsPerMinute(120.0f); };
        writer.position(position(1));
        if (c.emptyMiddle)
            writer.empty(200, LV2_ATOM__Object);
        else
            writer.position(position(2));
        writer.position(position(3));
        auto bytes = writer.bytes();
        uint32_t lastKey = 0;
        std::memcpy(&lastKey, bytes.data() + lastTempo(bytes), sizeof(lastKey));
        ASSERT_EQ(lastKey, uris.map(LV2_TIME__beatsPerMinute));
        c.damage(bytes, writer.eventStarts);

        const auto heap = std::make_unique<uint8_t[]>(bytes.size());
        std::memcpy(heap.get(), bytes.data(), bytes.size());
        TransportFeed feed;
        Lv2TransportReader(uris.get())
            .read(*reinterpret_cast<const LV2_Atom_Sequence*>(heap.get()), 512, feed);

        const auto reports = feed.reports();
        std::vector<int64_t> bars;
        for (const auto& report : reports)
            bars.push_back(report.info.getBarCount().value_or(-1));
        EXPECT_EQ(bars, c.bars);
        if (!reports.empty())
        {
            EXPECT_EQ(reports.back().info.getBpm().has_value(), c.lastHasTempo);
        }
    }
}

TEST(TransportFeed, OnlyAProcessorMadeOnTheOfferingThreadDuringTheOfferClaimsIt)
{
    // Plain objects stand for the processors: a processor claims in its constructor.
    TransportFeed feed;
    const int before = 0;
    EXPECT_EQ(feed.owner(), nullptr);

    const int claimant = 0;
    const int second = 0;
    TransportFeed* claimedElsewhere = &feed;
    TransportFeed* claimed = nullptr;
    TransportFeed* claimedAgain = &feed;
    {
        const TransportFeed::Offer offer(feed);
        std::thread other([&] { claimedElsewhere = TransportFeed::claimOffered(&before); });
        other.join();
        claimed = TransportFeed::claimOffered(&claimant);
        claimedAgain = TransportFeed::claimOffered(&second);
    }
    const int after = 0;

    EXPECT_EQ(claimedElsewhere, nullptr);
    EXPECT_EQ(claimed, &feed);
    EXPECT_EQ(claimedAgain, nullptr);
    EXPECT_EQ(feed.owner(), &claimant);
    EXPECT_EQ(TransportFeed::claimOffered(&after), nullptr);
}
