// The transport tracker against the ways hosts report their transport: exactly every block, rounded to
// a tick grid, sparsely and without a quarter-note position (as LV2 hosts may), and with tempo
// changes at beats inside a block.
#include "Basics/TransportTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{

using PositionInfo = juce::AudioPlayHead::PositionInfo;

constexpr double sampleRate = 48000.0;

// A host's tempo map: one tempo until `changeAt` quarter notes, another one after.
struct TempoMap
{
    double tempo = 128.0;
    double changeAt = 1.0e9;
    double tempoAfter = 128.0;

    double changeSample() const { return changeAt * 60.0 / tempo * sampleRate; }

    double positionAt(double sample) const
    {
        if (sample <= changeSample())
            return sample * tempo / 60.0 / sampleRate;
        return changeAt + (sample - changeSample()) * tempoAfter / 60.0 / sampleRate;
    }

    double tempoAt(double sample) const { return sample < changeSample() ? tempo : tempoAfter; }
};

PositionInfo exactReport(const TempoMap& map, int64_t sample)
{
    PositionInfo info;
    info.setBpm(map.tempoAt(static_cast<double>(sample)));
    info.setPpqPosition(map.positionAt(static_cast<double>(sample)));
    info.setTimeInSamples(sample);
    info.setIsPlaying(true);
    return info;
}

// A host that rounds its position down to 1920 ticks per quarter note.
PositionInfo tickReport(const TempoMap& map, int64_t sample)
{
    auto info = exactReport(map, sample);
    info.setPpqPosition(std::floor(*info.getPpqPosition() * 1920.0) / 1920.0);
    return info;
}

// An LV2 host's event: bar, time signature, tempo, sample position and speed, no quarter notes.
PositionInfo barReport(int64_t bar, int64_t sample, double tempo, bool playing = true)
{
    PositionInfo info;
    info.setBpm(tempo);
    info.setBarCount(bar);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    info.setTimeInSamples(sample);
    info.setIsPlaying(playing);
    return info;
}

// The largest distance, in samples, between the tracked timeline and the host's true one over
// `blocks` blocks, with `report(blockStart)` giving what the host says for each block.
template <typename Report>
double worstDriftInSamples(TransportTracker& tracker, const TempoMap& map, int blocks, uint64_t blockSize,
                           Report report, int64_t firstSample = 0)
{
    double worst = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        const int64_t start = firstSample + block * static_cast<int64_t>(blockSize);
        tracker.beginBlock(report(start), blockSize);
        const auto& timeline = tracker.atBlockStart();
        EXPECT_TRUE(timeline.transport.playing);
        const double error =
            std::abs(timeline.context.positionInQuarterNotes - map.positionAt(static_cast<double>(start)));
        worst = std::max(worst, error * 60.0 / map.tempoAt(static_cast<double>(start)) * sampleRate);
    }
    return worst;
}

} // namespace

TEST(TransportTracker, FollowsAnExactHostBitForBit)
{
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map{97.0, 0.5, 133.0};
    int64_t start = 0;
    // Uneven blocks, and a tempo change inside one of them (at sample 14845.4).
    for (const uint64_t size : {512u, 17u, 4096u, 300u, 1u, 2048u, 777u, 4096u, 4096u, 4096u, 999u, 64u})
    {
        const auto report = exactReport(map, start);
        tracker.beginBlock(report, size);
        EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, *report.getPpqPosition());
        EXPECT_EQ(tracker.atBlockStart().context.tempo, *report.getBpm());
        EXPECT_EQ(tracker.atBlockStart().transport.samplePosition, static_cast<double>(start));
        EXPECT_EQ(tracker.changeOffset(), size);
        start += static_cast<int64_t>(size);
    }
}

TEST(TransportTracker, KeepsAnExactTimelineUnderAHostThatRoundsToTicks)
{
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map{128.0};
    const auto rounded = [&](int64_t sample) { return tickReport(map, sample); };
    EXPECT_LT(worstDriftInSamples(tracker, map, 2000, 512, rounded), 1.0e-6);

    // A locate (a loop jump back to bar 2) re-syncs at once, and the timeline stays exact after it.
    const int64_t bar2 = 4 * 22500;
    EXPECT_LT(worstDriftInSamples(tracker, map, 1, 512, rounded, bar2), 1.0e-6);
    EXPECT_LT(worstDriftInSamples(tracker, map, 500, 512, rounded, bar2 + 512), 1.0e-6);
}

TEST(TransportTracker, FollowsATempoChangeAtABeatInsideABlockFromRoundedReports)
{
    // 120 -> 140 BPM at quarter note 8 = sample 192000, which lies inside a 1024-sample block.
    const TempoMap map{120.0, 8.0, 140.0};
    for (const uint64_t blockSize : {64u, 1024u, 4096u})
    {
        TransportTracker tracker;
        tracker.prepare(sampleRate);
        const auto rounded = [&](int64_t sample) { return tickReport(map, sample); };
        const int blocks = static_cast<int>(400000 / blockSize);
        EXPECT_LT(worstDriftInSamples(tracker, map, blocks, blockSize, rounded), 1.0e-6) << blockSize;
    }
}

TEST(TransportTracker, CarriesASparseHostForwardAndDerivesThePositionFromTheBar)
{
    // Reported only when something changes, without quarter notes: the start, then nothing.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map{97.0};
    bool first = true;
    const auto sparse = [&](int64_t sample) -> juce::Optional<PositionInfo>
    {
        if (!std::exchange(first, false))
            return {};
        return barReport(0, sample, 97.0);
    };
    EXPECT_LT(worstDriftInSamples(tracker, map, 1500, 1024, sparse), 1.0e-6);

    // Stopping holds the position; without reports the transport stays stopped.
    tracker.beginBlock(barReport(12, 1500 * 1024, 97.0, false), 1024);
    const double held = tracker.atBlockStart().context.positionInQuarterNotes;
    for (int block = 0; block < 3; ++block)
    {
        tracker.beginBlock({}, 1024);
        EXPECT_FALSE(tracker.atBlockStart().transport.playing);
        EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, held);
    }
}

TEST(TransportTracker, DerivesTheStartPositionFromWhatAnLv2HostReports)
{
    struct Case
    {
        const char* what;
        int64_t bar;
        int64_t sample;
        double tempo;
        double expected;
    };
    const Case cases[] = {
        {"session start", 0, 0, 128.0, 0.0},
        // 97 BPM puts bar 3's line between samples: the host rounds it to a whole sample.
        {"locate to a bar line, rounded up", 3, 356289, 97.0, 12.0},
        {"locate to a bar line, rounded down", 3, 356288, 97.0, 12.0},
        {"start inside a bar at one tempo", 1, 130000, 128.0, 130000.0 * 128.0 / 60.0 / sampleRate},
        // The sample position does not fall in the bar at this tempo: the session's tempo changed
        // earlier, and all that is sure is the bar line.
        {"bar of a session whose tempo changed", 2, 192000, 70.0, 8.0},
    };
    for (const auto& c : cases)
    {
        TransportTracker tracker;
        tracker.prepare(sampleRate);
        tracker.beginBlock(barReport(c.bar, c.sample, c.tempo), 512);
        EXPECT_DOUBLE_EQ(tracker.atBlockStart().context.positionInQuarterNotes, c.expected) << c.what;
        EXPECT_EQ(tracker.atBlockStart().transport.samplePosition, static_cast<double>(c.sample)) << c.what;
    }
}

TEST(TransportTracker, AReportInsideTheBlockTakesEffectAtItsSample)
{
    // An LV2 host starts at bar 0 and reports nothing more until its tempo map point at bar 2
    // (quarter note 8, sample 192000 at 120 BPM), which it reports at that sample, 512 samples into a
    // block.
    const TempoMap map{120.0, 8.0, 140.0};
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const uint64_t blockSize = 1024;
    const int64_t changeBlock = 187 * 1024;
    for (int64_t start = 0; start < 400000; start += static_cast<int64_t>(blockSize))
    {
        juce::Optional<PositionInfo> report;
        if (start == 0)
            report = barReport(0, 0, 120.0);
        else if (start == changeBlock)
            report = barReport(2, 192000, 140.0);
        tracker.beginBlock(report, blockSize);

        const auto& head = tracker.atBlockStart();
        ASSERT_NEAR(head.context.positionInQuarterNotes, map.positionAt(static_cast<double>(start)), 1.0e-9)
            << start;
        EXPECT_EQ(head.transport.samplePosition, static_cast<double>(start));
        if (start != changeBlock)
        {
            EXPECT_EQ(tracker.changeOffset(), blockSize);
            continue;
        }
        ASSERT_EQ(tracker.changeOffset(), 512u);
        EXPECT_EQ(head.context.tempo, 120.0);
        // The second part's position is given for the block's first sample, on the new timeline.
        const auto& tail = tracker.afterChange();
        EXPECT_EQ(tail.context.tempo, 140.0);
        EXPECT_NEAR(tail.context.positionInQuarterNotes + 512.0 * 140.0 / 60.0 / sampleRate, 8.0, 1.0e-12);
    }
}

TEST(TransportTracker, RestartsAndLargeJumpsReSyncToTheHost)
{
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map{128.0};
    EXPECT_LT(worstDriftInSamples(tracker, map, 10, 512, [&](int64_t s) { return tickReport(map, s); }),
              1e-6);

    // Stopped, then restarted slightly off the old timeline: the host's word counts again.
    PositionInfo stopped = exactReport(map, 5120);
    stopped.setIsPlaying(false);
    tracker.beginBlock(stopped, 512);
    EXPECT_FALSE(tracker.atBlockStart().transport.playing);
    PositionInfo restart = exactReport(map, 5120);
    restart.setPpqPosition(*restart.getPpqPosition() + 0.0001);
    tracker.beginBlock(restart, 512);
    EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, *restart.getPpqPosition());

    // While playing, a difference beyond the tolerance is a jump; one inside it is the host's rounding.
    const double quarterNotesPerMs = 128.0 / 60.0 / 1000.0;
    // (Without a sample position: with one, the position it gives would be taken instead.)
    PositionInfo near = exactReport(map, 5632);
    near.setTimeInSamples({});
    near.setPpqPosition(*restart.getPpqPosition() + 512.0 * 128.0 / 60.0 / sampleRate +
                        1.5 * quarterNotesPerMs);
    tracker.beginBlock(near, 512);
    EXPECT_NEAR(tracker.atBlockStart().context.positionInQuarterNotes,
                *restart.getPpqPosition() + 512.0 * 128.0 / 60.0 / sampleRate, 1.0e-12);
    PositionInfo far = exactReport(map, 6144);
    far.setPpqPosition(40.0);
    tracker.beginBlock(far, 512);
    EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, 40.0);
}

TEST(TransportTracker, AnExactSampleCountCorrectsAStartFromARoundedPosition)
{
    // A host starts two blocks early (a pre-roll), rounding its position to ticks and holding its
    // sample count at 0 until the session's start; from there its samples are exact.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map{128.0};
    const auto preRolled = [&](int64_t sample)
    {
        auto info = tickReport(map, sample);
        info.setTimeInSamples(std::max<int64_t>(sample, 0));
        return info;
    };
    tracker.beginBlock(preRolled(-1776), 1024);
    tracker.beginBlock(preRolled(-752), 752);
    EXPECT_LT(worstDriftInSamples(tracker, map, 500, 1024, preRolled), 1.0e-6);
}

TEST(TransportTracker, AnLv2HostsTempoChangeStartsAtTheBarLine)
{
    // Reported at every block's start, with the bar but without quarter notes; the tempo changes at
    // bar 2's line (quarter note 8), inside a block that says nothing of it.
    const TempoMap map{120.0, 8.0, 140.0};
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const auto everyBlock = [&](int64_t sample)
    {
        const double position = map.positionAt(static_cast<double>(sample));
        return barReport(static_cast<int64_t>(std::floor(position / 4.0)), sample,
                         map.tempoAt(static_cast<double>(sample)));
    };
    EXPECT_LT(worstDriftInSamples(tracker, map, 400, 1024, everyBlock), 1.0e-6);
}
