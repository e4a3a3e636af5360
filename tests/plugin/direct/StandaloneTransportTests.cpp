// The Standalone plays on its own: its internal transport and an external MIDI clock,
// driven through the processor as JUCE's Standalone drives it (no host play head, MIDI from the
// inputs with each message's offset in the block). Kicks are read from the main output of a silent
// input, where each one starts out of exact silence.
#include "Basics/StandaloneTransport.h"
#include "ProcessorTestSupport.h"
#include "RealtimeProbe.h"
#include "RecordingProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace
{
using processortest::makeProcessor;

constexpr double kSampleRate = 48000.0;
constexpr double kOneMs = kSampleRate / 1000.0;

// The wrapper type is read when a processor is built: the Standalone wrapper names it before it
// calls the creation function.
class AsStandalone
{
public:
    AsStandalone()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    }
    ~AsStandalone()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    }
};

struct Timed
{
    int64_t sample;
    juce::MidiMessage message;
};

juce::MidiMessage byte(juce::uint8 status)
{
    return juce::MidiMessage(status);
}

juce::MidiMessage songPosition(int sixteenths)
{
    return juce::MidiMessage(0xf2, sixteenths & 0x7f, (sixteenths >> 7) & 0x7f);
}

// A MIDI clock as a sender plays it: ticks on an ideal grid, each delivered up to `jitter` samples
// early or late (seeded), and transport messages sent just before the tick they belong to.
class ClockScript
{
public:
    explicit ClockScript(double jitterSamples = 0.0, unsigned seed = 1) : jitter(jitterSamples), rng(seed) {}

    // `count` ticks at `bpm` from the ideal time `from`; returns the ideal time of the next tick.
    double ticks(double from, double bpm, int count)
    {
        const double period = 60.0 * kSampleRate / (bpm * 24.0);
        std::uniform_real_distribution<double> spread(-jitter, jitter);
        for (int i = 0; i < count; ++i)
        {
            const double ideal = from + i * period;
            idealTicks.push_back(ideal);
            const double at = ideal + (jitter > 0.0 ? spread(rng) : 0.0);
            for (const auto& message : pending)
                add(at - kOneMs / 2.0, message);
            pending.clear();
            add(at, byte(0xf8));
        }
        return from + count * period;
    }

    // A message half a millisecond before the next tick (as it arrives, jitter and all).
    void message(const juce::MidiMessage& message) { pending.push_back(message); }

    std::vector<Timed> sorted() const
    {
        auto result = events;
        std::stable_sort(result.begin(), result.end(),
                         [](const Timed& a, const Timed& b) { return a.sample < b.sample; });
        return result;
    }

    std::vector<double> idealTicks;

private:
    void add(double at, const juce::MidiMessage& message)
    {
        events.push_back({static_cast<int64_t>(std::llround(at)), message});
    }

    double jitter;
    std::mt19937 rng;
    std::vector<Timed> events;
    std::vector<juce::MidiMessage> pending;
};

// Our processor as the Standalone builds it, rendering a silent input in fixed blocks.
class StandaloneRig
{
public:
    explicit StandaloneRig(int blockSize = 512) : block(blockSize)
    {
        {
            AsStandalone standalone;
            processor = makeProcessor();
        }
        // A short kick decays to silence well before the next beat at any tempo used here.
        auto* decay = processor->getValueTreeState().getParameter("KickDecay");
        decay->setValueNotifyingHost(decay->convertTo0to1(200.0f));
        processor->prepareToPlay(kSampleRate, block);
        transport = processor->getStandaloneTransport();
    }

    // Plays `samples` more samples with the script's messages that fall in them.
    void play(int64_t samples, const std::vector<Timed>& events = {})
    {
        const int channels =
            std::max(processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, block);
        juce::MidiBuffer midi;
        const int64_t end = now + samples;
        while (now < end)
        {
            const int length = static_cast<int>(std::min<int64_t>(block, end - now));
            buffer.setSize(channels, length, false, false, true);
            buffer.clear();
            midi.clear();
            for (; nextEvent < events.size() && events[nextEvent].sample < now + length; ++nextEvent)
                midi.addEvent(events[nextEvent].message,
                              static_cast<int>(std::max<int64_t>(events[nextEvent].sample - now, 0)));
            processor->processBlock(buffer, midi);
            const auto* left = buffer.getReadPointer(0);
            output.insert(output.end(), left, left + length);
            now += length;
        }
    }

    // The first sample of each kick.
    std::vector<int64_t> kicks() const
    {
        std::vector<int64_t> result;
        int64_t quiet = 2000;
        for (size_t i = 0; i < output.size(); ++i)
        {
            if (std::abs(output[i]) > 1.0e-7f)
            {
                if (quiet >= 2000)
                    result.push_back(static_cast<int64_t>(i));
                quiet = 0;
            }
            else
                ++quiet;
        }
        return result;
    }

    std::unique_ptr<PluginProcessor> processor;
    StandaloneTransport* transport = nullptr;
    std::vector<float> output;
    int block;
    int64_t now = 0;
    size_t nextEvent = 0;
};

// The kick nearest to `at`, or nothing.
std::optional<int64_t> nearest(const std::vector<int64_t>& kicks, double at)
{
    std::optional<int64_t> best;
    for (const auto kick : kicks)
        if (!best || std::abs(static_cast<double>(kick) - at) < std::abs(static_cast<double>(*best) - at))
            best = kick;
    return best;
}

// The shortest time between two kicks, in samples (a burst shows as kicks closer than any step).
int64_t shortestGap(const std::vector<int64_t>& kicks)
{
    int64_t shortest = std::numeric_limits<int64_t>::max();
    for (size_t i = 1; i < kicks.size(); ++i)
        shortest = std::min(shortest, kicks[i] - kicks[i - 1]);
    return shortest;
}

} // namespace

TEST(StandaloneTransport, OnlyTheStandaloneHasItsOwnPlayHead)
{
    auto plugin = makeProcessor();
    EXPECT_EQ(plugin->getStandaloneTransport(), nullptr);
    StandaloneRig standalone;
    EXPECT_NE(standalone.transport, nullptr);
}

TEST(StandaloneTransport, InternalTransportKicksExactlyOnTheGrid)
{
    for (const double bpm : {120.0, 97.0})
    {
        for (const int blockSize : {512, 441})
        {
            SCOPED_TRACE(testing::Message() << bpm << " BPM, blocks of " << blockSize);
            StandaloneRig rig(blockSize);
            rig.transport->getInternal().setTempo(bpm);
            // Stopped: nothing plays.
            rig.play(48000);
            EXPECT_TRUE(rig.kicks().empty());

            rig.transport->getInternal().play();
            const int64_t started = rig.now;
            const double beat = 60.0 / bpm * kSampleRate;
            rig.play(static_cast<int64_t>(kSampleRate * 30.0 + beat / 2.0));
            const auto kicks = rig.kicks();
            const auto beats = static_cast<size_t>(std::floor((rig.now - started - 1) / beat)) + 1;
            ASSERT_EQ(kicks.size(), beats);
            for (size_t b = 0; b < kicks.size(); ++b)
            {
                // A step fires on the sample its boundary falls on, or the one before.
                const double at = static_cast<double>(started) + static_cast<double>(b) * beat;
                EXPECT_LE(std::abs(static_cast<double>(kicks[b]) - at), 1.0) << "beat " << b;
            }
            EXPECT_TRUE(rig.transport->isPlaying());

            // Stop stops; Play starts again at bar 1, beat 1, on the block it is pressed in.
            rig.transport->getInternal().stop();
            rig.play(static_cast<int64_t>(kSampleRate * 2.0));
            EXPECT_EQ(rig.kicks().size(), beats);
            EXPECT_FALSE(rig.transport->isPlaying());
            rig.transport->getInternal().play();
            const int64_t restarted = rig.now;
            rig.play(4800);
            ASSERT_EQ(rig.kicks().size(), beats + 1);
            EXPECT_EQ(rig.kicks().back(), restarted);
            EXPECT_LT(rig.transport->getPosition(), 0.25);
        }
    }
}

TEST(StandaloneTransport, FollowsAJitteryMidiClockWithinAMillisecondForTwoMinutes)
{
    StandaloneRig rig;
    rig.transport->setSource(StandaloneTransport::Source::midiClock);
    ClockScript clock(kOneMs, 20261213);
    const double bpm = 128.0;
    const double period = 60.0 * kSampleRate / (bpm * 24.0);
    // The sender's clock runs for a beat before Start; Start belongs to the 25th tick.
    const double startTick = 1000.0 + 24 * period;
    clock.ticks(1000.0, bpm, 24);
    clock.message(byte(0xfa));
    const int beats = 2 * 128;
    clock.ticks(startTick, bpm, beats * 24);
    // To half a beat after the last beat the test looks at.
    rig.play(static_cast<int64_t>(startTick + (beats - 0.5) * 24 * period), clock.sorted());

    const auto kicks = rig.kicks();
    EXPECT_EQ(kicks.size(), static_cast<size_t>(beats));
    double lateMean = 0.0;
    for (int b = 0; b < beats; ++b)
    {
        const double beat = startTick + b * 24 * period;
        const auto kick = nearest(kicks, beat);
        ASSERT_TRUE(kick);
        const double error = static_cast<double>(*kick) - beat;
        EXPECT_LE(std::abs(error), b < 2 ? 3.0 * kOneMs : kOneMs) << "beat " << b;
        if (b >= beats - 32)
            lateMean += error / 32.0;
    }
    // No drift: at the end of the two minutes the kicks still sit around the beats, not beside them.
    EXPECT_LT(std::abs(lateMean), 0.25 * kOneMs);
    EXPECT_NEAR(rig.transport->getTempo(), bpm, 0.5);
}

TEST(StandaloneTransport, FollowsAMidiClockTempoChangeWithinTwoBeats)
{
    StandaloneRig rig;
    rig.transport->setSource(StandaloneTransport::Source::midiClock);
    ClockScript clock(kOneMs, 7);
    clock.message(byte(0xfa));
    const double change = clock.ticks(1000.0, 120.0, 8 * 24);
    const double end = clock.ticks(change, 140.0, 16 * 24);
    rig.play(static_cast<int64_t>(end), clock.sorted());

    const auto kicks = rig.kicks();
    EXPECT_EQ(kicks.size(), 24u);
    const double newBeat = 60.0 / 140.0 * kSampleRate;
    for (int b = 2; b < 16; ++b)
    {
        const double beat = change + b * newBeat;
        const auto kick = nearest(kicks, beat);
        ASSERT_TRUE(kick);
        EXPECT_LE(std::abs(static_cast<double>(*kick) - beat), kOneMs) << "beat " << b << " after the change";
    }
    EXPECT_NEAR(rig.transport->getTempo(), 140.0, 0.5);
}

TEST(StandaloneTransport, MidiClockStopContinueAndSongPosition)
{
    StandaloneRig rig;
    rig.transport->setSource(StandaloneTransport::Source::midiClock);
    ClockScript clock;
    const double bpm = 120.0;
    const double tick = 60.0 * kSampleRate / (bpm * 24.0);
    // Start, 4 beats and 6 ticks; Stop; the clock runs on for 2 beats; Continue from where it stopped.
    clock.message(byte(0xfa));
    const double stop = clock.ticks(1000.0, bpm, 4 * 24 + 6);
    clock.message(byte(0xfc));
    const double resume = clock.ticks(stop, bpm, 2 * 24);
    clock.message(byte(0xfb));
    // Continue goes on at song tick 102: the next beat is 18 ticks later.
    const double located = clock.ticks(resume, bpm, 3 * 24);
    // Stop, then a Song Position Pointer to bar 5 (64 sixteenths) and Continue.
    clock.message(byte(0xfc));
    const double pointer = clock.ticks(located, bpm, 24);
    clock.message(songPosition(64));
    clock.message(byte(0xfb));
    const double end = clock.ticks(pointer, bpm, 2 * 24 + 1);
    rig.play(static_cast<int64_t>(pointer + 12 * tick), clock.sorted());
    EXPECT_NEAR(rig.transport->getPosition(), 16.0 + 12.0 / 24.0, 1.0 / 24.0);
    rig.play(static_cast<int64_t>(end) - rig.now, clock.sorted());

    std::vector<double> expected;
    for (int b = 0; b < 5; ++b)
        expected.push_back(1000.0 + b * 24 * tick);
    for (int b = 0; b < 3; ++b)
        expected.push_back(resume + (18 + b * 24) * tick);
    for (int b = 0; b < 3; ++b)
        expected.push_back(pointer + b * 24 * tick);
    const auto kicks = rig.kicks();
    ASSERT_EQ(kicks.size(), expected.size());
    for (size_t k = 0; k < kicks.size(); ++k)
        EXPECT_LE(std::abs(static_cast<double>(kicks[k]) - expected[k]), 1.0) << "kick " << k;
}

TEST(StandaloneTransport, StopsWhenTheClockIsLost)
{
    StandaloneRig rig;
    rig.transport->setSource(StandaloneTransport::Source::midiClock);
    ClockScript clock;
    clock.message(byte(0xfa));
    const double lost = clock.ticks(1000.0, 120.0, 4 * 24);
    rig.play(static_cast<int64_t>(lost) + 2 * 48000, clock.sorted());
    EXPECT_FALSE(rig.transport->isPlaying());
    // The beat due right after the last tick may still sound; nothing after half a second does.
    for (const auto kick : rig.kicks())
        EXPECT_LT(static_cast<double>(kick), lost + 0.5 * kSampleRate);

    // Ticks that come back do not restart the song on their own.
    ClockScript later;
    later.ticks(static_cast<double>(rig.now), 120.0, 4 * 24);
    const auto kicksBefore = rig.kicks().size();
    rig.nextEvent = 0;
    rig.play(2 * 48000, later.sorted());
    EXPECT_EQ(rig.kicks().size(), kicksBefore);
}

TEST(StandaloneTransport, AClockThatPlaysOnThroughADeviceRestartIsFollowedOnItsBeats)
{
    // The player changes the buffer size or the sample rate while the drum machine plays: the audio
    // device restarts (prepareToPlay) between two ticks, mid-beat, and the clock just goes on.
    struct Case
    {
        const char* what;
        double sampleRate;
        int blockSize;
    };
    const Case cases[] = {{"a new buffer size", kSampleRate, 256}, {"a new sample rate", 44100.0, 512}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StandaloneRig rig;
        rig.transport->setSource(StandaloneTransport::Source::midiClock);
        ClockScript clock;
        const double bpm = 120.0;
        const double tick = 60.0 * kSampleRate / (bpm * 24.0);
        clock.message(byte(0xfa));
        const double restart = clock.ticks(1000.0, bpm, 4 * 24 + 10);
        const double end = clock.ticks(restart, bpm, 8 * 24);
        const auto events = clock.sorted();
        rig.play(static_cast<int64_t>(restart - tick / 2.0), events);
        const auto kicksBefore = rig.kicks().size();
        ASSERT_EQ(kicksBefore, 5u);

        rig.processor->prepareToPlay(c.sampleRate, c.blockSize);
        rig.block = c.blockSize;
        rig.play(static_cast<int64_t>(end + 12 * tick) - rig.now, events);

        // Song tick 106 comes first after the restart; the sender's beats 5 to 12 follow.
        const auto kicks = rig.kicks();
        ASSERT_EQ(kicks.size(), kicksBefore + 8);
        for (size_t b = 5; b < 13; ++b)
        {
            const double beat = clock.idealTicks[b * 24];
            EXPECT_LE(std::abs(static_cast<double>(kicks[b]) - beat), kOneMs) << "beat " << b;
        }
        EXPECT_TRUE(rig.transport->isPlaying());
    }
}

TEST(StandaloneTransport, BadClockInputNeitherCrashesNorBursts)
{
    struct Case
    {
        const char* what;
        void (*script)(ClockScript&);
        size_t mostKicks;
    };
    const std::vector<Case> cases{
        {"ticks at 1000 BPM",
         [](ClockScript& c)
         {
             c.ticks(1000.0, 1000.0, 24);
             c.message(byte(0xfa));
             c.ticks(1000.0 + 24 * 2.5 * kOneMs, 1000.0, 24 * 200);
         },
         0},
        {"ticks at 1000 BPM from Start on",
         [](ClockScript& c)
         {
             c.message(byte(0xfa));
             c.ticks(1000.0, 1000.0, 24 * 200);
         },
         1},
        {"ticks at 1 BPM",
         [](ClockScript& c)
         {
             c.message(byte(0xfa));
             c.ticks(1000.0, 1.0, 5);
         },
         2},
        {"a Song Position Pointer beyond the song",
         [](ClockScript& c)
         {
             c.message(songPosition(0x3fff));
             c.message(byte(0xfb));
             c.ticks(1000.0, 120.0, 24 * 10);
         },
         11},
        {"a Song Position Pointer with broken data bytes",
         [](ClockScript& c)
         {
             c.message(juce::MidiMessage(0xf2, 0x90, 0xff));
             c.message(byte(0xfa));
             c.ticks(1000.0, 120.0, 24 * 10);
         },
         11},
        {"Continue without Start",
         [](ClockScript& c)
         {
             c.message(byte(0xfb));
             c.ticks(1000.0, 120.0, 24 * 10);
         },
         11},
    };
    for (const auto& c : cases)
    {
        StandaloneRig rig;
        rig.transport->setSource(StandaloneTransport::Source::midiClock);
        ClockScript clock;
        c.script(clock);
        rig.play(12 * 48000, clock.sorted());
        const auto kicks = rig.kicks();
        EXPECT_LE(kicks.size(), c.mostKicks) << c.what;
        // No two kicks closer than a sixteenth note at the fastest tempo the transport offers.
        if (kicks.size() > 1)
        {
            EXPECT_GE(shortestGap(kicks), static_cast<int64_t>(60.0 / 300.0 / 4.0 * kSampleRate)) << c.what;
        }
    }
}

TEST(StandaloneTransport, ClockMessagesNeverReachNoteHandling)
{
    std::unique_ptr<RecordingProcessor> processor;
    {
        AsStandalone standalone;
        processor = std::make_unique<RecordingProcessor>();
    }
    processor->prepareToPlay(kSampleRate, 256);
    for (const auto source : {StandaloneTransport::Source::internal, StandaloneTransport::Source::midiClock})
    {
        processor->getStandaloneTransport()->setSource(source);
        processor->recorder().midi.clear();
        juce::AudioBuffer<float> buffer(4, 256);
        juce::MidiBuffer midi;
        for (const juce::uint8 status : {0xf8, 0xfa, 0xfb, 0xfc})
            midi.addEvent(byte(status), 10);
        midi.addEvent(songPosition(3), 20);
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 30);
        processor->processBlock(buffer, midi);
        const auto& received = processor->recorder().midi;
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].status, 0x90);
    }
}

namespace
{
// Runs one block per MIDI buffer through the rig's processor while the probe watches.
RealtimeProbe::Counts processWatched(StandaloneRig& rig, std::vector<juce::MidiBuffer>& midi)
{
    const int channels =
        std::max(rig.processor->getTotalNumInputChannels(), rig.processor->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer(channels, rig.block);
    RealtimeProbe::Counts counts;
    {
        RealtimeProbe::Scope probe(counts);
        for (auto& blockMidi : midi)
            rig.processor->processBlock(buffer, blockMidi);
    }
    return counts;
}
} // namespace

TEST(StandaloneTransport, FollowsTheClockWithoutAllocatingOrLocking)
{
    StandaloneRig rig;
    // Warm up on the internal transport, then follow a clock through every kind of message.
    rig.transport->getInternal().play();
    rig.play(4096);
    rig.transport->setSource(StandaloneTransport::Source::midiClock);

    ClockScript clock(kOneMs, 3);
    const double from = static_cast<double>(rig.now) + 1000.0;
    clock.message(byte(0xfa));
    const double stop = clock.ticks(from, 128.0, 2 * 24);
    clock.message(byte(0xfc));
    const double pointer = clock.ticks(stop, 128.0, 12);
    clock.message(songPosition(64));
    clock.message(byte(0xfb));
    clock.ticks(pointer, 128.0, 2 * 24);
    const auto events = clock.sorted();

    // The blocks and their MIDI are made before the probe watches.
    const int blocks = 120;
    std::vector<juce::MidiBuffer> midi(blocks);
    for (const auto& event : events)
    {
        const auto block = (event.sample - rig.now) / rig.block;
        if (block >= 0 && block < blocks)
            midi[static_cast<size_t>(block)].addEvent(event.message,
                                                      static_cast<int>((event.sample - rig.now) % rig.block));
    }
    const auto counts = processWatched(rig, midi);
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.mutexLocks, 0);
    EXPECT_TRUE(rig.transport->isPlaying());
}

TEST(StandaloneTransport, BusyStretchesNeverGrowAMidiBufferOnTheAudioThread)
{
    // The renderer trades its MIDI buffer with the stretch's at every stretch, so each of them
    // must keep room for a busy stretch, however many stretches have gone by.
    StandaloneRig rig;
    rig.transport->getInternal().play();
    rig.play(4096);

    // Blocks of hundreds of notes each, made before the probe watches.
    const int blocks = 16;
    const int notesPerBlock = 400;
    std::vector<juce::MidiBuffer> midi(blocks);
    for (auto& blockMidi : midi)
        for (int n = 0; n < notesPerBlock; ++n)
        {
            const auto note = n % 2 == 0
                                  ? juce::MidiMessage::noteOn(1, 36 + n % 24, static_cast<juce::uint8>(100))
                                  : juce::MidiMessage::noteOff(1, 36 + (n - 1) % 24);
            blockMidi.addEvent(note, n * rig.block / notesPerBlock);
        }
    const auto counts = processWatched(rig, midi);
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.mutexLocks, 0);
}
