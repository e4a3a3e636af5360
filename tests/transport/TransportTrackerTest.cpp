// The transport tracker against the ways hosts report their transport, through the clock that turns
// its timeline into steps: an exact host (a position every block), a host that rounds its position
// to the nearest 1/1920 of a quarter note (as Ardour's VST3 host does), and a sparse host that reports only
// when something changes, with bar, beat in the bar (to the nearest 1/1920) sample count and tempo
// but no quarter-note position, keeping only the last report of a block (as Ardour's LV2 host does). Each
// plays a table of what users do (start anywhere, loops, locates, tempo ramps, meter changes, a count-in);
// every step must fire within one sample of the simulated host's grid, and nowhere else.
#include "TransportTracker.h"
#include "SimulatedHost.h"

#include "Common/ProcessBlock/Sync/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace simulated;

constexpr double sampleRate = 48000.0;

std::vector<Session> sessions()
{
    const TempoMap steady({{0.0, 120.0, 120.0}});
    const TempoMap faster({{0.0, 120.0, 120.0}, {8.0, 140.0, 140.0}});
    const TempoMap slower({{0.0, 140.0, 140.0}, {8.0, 120.0, 120.0}});
    const TempoMap ramp({{0.0, 100.0, 100.0}, {4.0, 100.0, 140.0}, {20.0, 140.0, 140.0}});
    const TempoMap meters({{0.0, 120.0, 120.0}}, {{0, 4, 4}, {2, 7, 8}, {4, 4, 4}});
    const double ms = sampleRate / 1000.0;
    return {
        {"start", steady, 0.0, 12.0, {}},
        {"start at bar 4 after 120 to 140", faster, 12.0, 12.0, {}},
        {"start at bar 5 beat 3 after 120 to 140", faster, 18.0, 12.0, {}},
        // Ardour exports a range after a short pre-roll, which starts at no step of the grid, and ends
        // a cycle where the range begins.
        {"start from a pre-roll before bar 4 after 120 to 140",
         faster,
         11.9136,
         12.0,
         {{12.0 - 11.9136, Action::EndCycle}}},
        {"start at bar 4 after 140 to 120", slower, 12.0, 12.0, {}},
        {"start at bar 5 beat 3 after 140 to 120", slower, 18.0, 12.0, {}},
        {"resume mid-bar after a tempo change",
         faster,
         0.0,
         24.0,
         {{13.3, Action::Stop, 0.0, 0.3 * sampleRate}}},
        {"loop bars 2-3", steady, 4.0, 26.0, {}, 4.0, 12.0},
        {"loop bar 2", steady, 4.0, 14.0, {}, 4.0, 8.0},
        {"loop bars 2 to 3.5", steady, 4.0, 20.0, {}, 4.0, 10.0},
        {"loop bars 2-3 across a tempo change", faster, 4.0, 26.0, {}, 4.0, 12.0},
        {"locate by a bar, half a beat and 1 ms",
         faster,
         0.0,
         40.0,
         {{14.3, Action::LocateBy, 4.0},
          {2.1, Action::LocateBy, -4.0},
          {2.1, Action::LocateBy, 0.5},
          {2.1, Action::LocateBy, -0.5},
          {2.1, Action::LocateBySamples, 0.0, ms},
          {2.1, Action::LocateBySamples, 0.0, -ms}}},
        {"locate to a bar line",
         faster,
         0.0,
         16.0,
         {{5.3, Action::Locate, 16.0}, {3.0, Action::Locate, 4.0}}},
        {"ramp 100 to 140 over 4 bars", ramp, 0.0, 28.0, {}},
        {"meter 4/4, 7/8 at bar 3, 4/4 at bar 5", meters, 0.0, 24.0, {}},
        {"count-in of one bar", steady, -4.0, 12.0, {}},
    };
}

} // namespace

TEST(TransportTracker, EveryStepOnTheHostsGridWhateverTheUserDoes)
{
    for (const auto& session : sessions())
    {
        for (const auto kind : {HostKind::Exact, HostKind::Rounding, HostKind::Sparse,
                                HostKind::SparseInQuarters, HostKind::BarBeatEveryBlock})
        {
            for (const uint64_t blockSize : {64u, 1024u})
            {
                SimulatedHost host(Host{kind, 1920.0, {blockSize}}, session);
                host.run();
                const auto faults = host.faults();
                EXPECT_TRUE(faults.empty()) << session.name << ", " << nameOf(kind) << " host, " << blockSize
                                            << "-sample blocks (" << host.stepCount() << " steps):\n"
                                            << faults;
                EXPECT_GT(host.stepCount(), 20u) << session.name;
            }
        }
    }
}

TEST(TransportTracker, FollowsAnExactHostBitForBit)
{
    // Uneven blocks, and a tempo change inside one of them, which the host tells only at the next
    // block: there the clock is bridged from where the old tempo carried it onto the host's timeline,
    // at least twice as fast and no faster than half a tick of the clock's a sample (so that no step
    // is skipped), meeting the host by the first tick it reaches a sample or more later (so that no step
    // after the host's position comes late). Every timeline the tracker hands on is the host's own to
    // the last bit, but for that bridge.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map({{0.0, 97.0, 97.0}, {0.5, 133.0, 133.0}});
    int64_t start = 0;
    double carried = 0.0;  // where the last block's timeline carried the clock
    double previous = 0.0; // where the last block started
    for (const uint64_t size : {512u, 17u, 4096u, 300u, 1u, 2048u, 777u, 4096u, 4096u, 4096u, 999u, 64u})
    {
        PositionInfo report;
        report.setBpm(map.tempoAt(static_cast<double>(start)));
        report.setPpqPosition(map.positionAt(static_cast<double>(start)));
        report.setTimeInSamples(start);
        report.setIsPlaying(true);
        tracker.beginBlock(report, size);

        const auto segments = tracker.segments();
        const auto& host = segments.back().timeline;
        EXPECT_EQ(host.context.positionInQuarterNotes, *report.getPpqPosition()) << start;
        EXPECT_EQ(host.context.tempo, *report.getBpm()) << start;
        EXPECT_EQ(host.transport.samplePosition, static_cast<double>(start)) << start;
        const bool changedInside = start > 0 && previous < 0.5 && *report.getPpqPosition() > 0.5;
        ASSERT_EQ(segments.size(), changedInside ? 2u : 1u) << start;
        if (changedInside)
        {
            const auto& bridge = segments[0].timeline.context;
            EXPECT_DOUBLE_EQ(bridge.positionInQuarterNotes, carried);
            const double hostRate = *report.getBpm() / 60.0 / sampleRate;
            const double bridgeRate = bridge.tempo / 60.0 / sampleRate;
            EXPECT_GE(bridgeRate, 2.0 * hostRate);
            EXPECT_LE(bridgeRate, 0.5 / 96.0);
            const double meets = *report.getPpqPosition() +
                                 hostRate * (*report.getPpqPosition() - carried) / (bridgeRate - hostRate);
            EXPECT_LE(meets, std::ceil((*report.getPpqPosition() + hostRate) * 96.0) / 96.0 + 1.0e-12);
        }
        carried = *report.getPpqPosition() + static_cast<double>(size) * *report.getBpm() / 60.0 / sampleRate;
        previous = *report.getPpqPosition();
        start += static_cast<int64_t>(size);
    }
}

TEST(TransportTracker, AStartAfterABlockTheHostSaidNothingInFiresTheMissedStepAtOnce)
{
    // A host whose first block carries an empty transport (no flags, no position, no tempo) and whose
    // second says it has played since the first began: the step it started on fires on the second
    // block's first sample at every tempo, and the steps after it on time. A start that did not begin a
    // block earlier on a step of the grid fires nothing early.
    struct Row
    {
        double bpm;
        uint64_t block;
        double startedAt; // quarter notes, where the host began playing in the silent block
        bool missedStep;  // whether a step lies there
    };
    const Row rows[] = {{120.0, 256, 0.0, true},
                        {97.0, 256, 0.0, true},
                        {60.0, 512, 4.0, true},
                        {174.0, 64, 2.0, true},
                        {120.0, 256, 0.1, false}};
    for (const auto& row : rows)
    {
        TransportTracker tracker;
        tracker.prepare(sampleRate);
        Clock clock;
        clock.init(2, sampleRate);
        // As in the simulated host: a negative swing leaves the odd steps on the host's grid.
        clock.setGroove(-0.5);
        const double rate = row.bpm / 60.0 / sampleRate;
        std::vector<double> kicks;
        std::vector<float> ticks(row.block);
        for (int64_t block = 0; block < 40; ++block)
        {
            PositionInfo report;
            if (block > 0)
            {
                const auto played = block * static_cast<int64_t>(row.block);
                report.setIsPlaying(true);
                report.setBpm(row.bpm);
                report.setPpqPosition(row.startedAt + static_cast<double>(played) * rate);
                report.setTimeInSamples(played);
            }
            tracker.beginBlock(report, row.block);
            const auto segments = tracker.segments();
            for (size_t s = 0; s < segments.size(); ++s)
            {
                const uint64_t from = segments[s].offset;
                const uint64_t to = s + 1 < segments.size() ? segments[s + 1].offset : row.block;
                clock.updateContext(segments[s].timeline.context, segments[s].timeline.transport);
                clock.process(ticks.data() + from, static_cast<unsigned long>(to - from),
                              static_cast<unsigned long>(from), nullptr);
            }
            for (uint64_t i = 0; i < row.block; ++i)
                if (ticks[i] > 0.0f)
                    kicks.push_back(static_cast<double>(block * static_cast<int64_t>(row.block) +
                                                        static_cast<int64_t>(i)));
        }
        // Steps of a quarter of a beat after the start, where the host's timeline puts them (the clock
        // fires on the sample before the one that reaches a step).
        std::vector<double> expected;
        if (row.missedStep)
            expected.push_back(static_cast<double>(row.block));
        const double firstStep = std::floor(row.startedAt / 0.25 + 1.0) * 0.25;
        for (double step = firstStep;; step += 0.25)
        {
            const double at = (step - row.startedAt) / rate - 1.0;
            if (at >= 40.0 * static_cast<double>(row.block) - 1.0)
                break;
            if (at >= static_cast<double>(row.block))
                expected.push_back(std::ceil(at));
        }
        ASSERT_EQ(kicks.size(), expected.size()) << row.bpm << " BPM from " << row.startedAt;
        for (size_t i = 0; i < kicks.size(); ++i)
            EXPECT_NEAR(kicks[i], expected[i], 1.0)
                << row.bpm << " BPM from " << row.startedAt << ", kick " << i;
    }
}

TEST(TransportTracker, AReportInsideTheBlockTakesEffectAtItsSample)
{
    // A host without quarter notes reports a tempo change at its own sample, 512 samples into a block;
    // JUCE's play head keeps only its sample count, from which the tracker finds the offset. (A timeline
    // inferred from such reports runs half a sample late, so that the clock fires on the sample
    // nearest each step.)
    const TempoMap map({{0.0, 120.0, 120.0}, {8.0, 140.0, 140.0}});
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const auto barReport = [](int64_t bar, int64_t sample, double tempo)
    {
        PositionInfo info;
        info.setBpm(tempo);
        info.setBarCount(bar);
        info.setTimeSignature(HostPosition::TimeSignature{4, 4});
        info.setTimeInSamples(sample);
        info.setIsPlaying(true);
        return info;
    };
    const int64_t changeBlock = 187 * 1024;
    for (int64_t start = 0; start < 400000; start += 1024)
    {
        std::optional<PositionInfo> report;
        if (start == 0)
            report = barReport(0, 0, 120.0);
        else if (start == changeBlock)
            report = barReport(2, 192000, 140.0);
        tracker.beginBlock(report, 1024);

        const auto segments = tracker.segments();
        ASSERT_NEAR(segments[0].timeline.context.positionInQuarterNotes,
                    map.positionAt(static_cast<double>(start) - 0.5), 1.0e-9)
            << start;
        if (start != changeBlock)
        {
            EXPECT_EQ(segments.size(), 1u);
            continue;
        }
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[1].offset, 512u);
        EXPECT_EQ(segments[0].timeline.context.tempo, 120.0);
        const auto& tail = segments[1].timeline;
        EXPECT_EQ(tail.context.tempo, 140.0);
        EXPECT_NEAR(tail.context.positionInQuarterNotes + 512.5 * 140.0 / 60.0 / sampleRate, 8.0, 1.0e-12);
    }
}

TEST(TransportTracker, ANudgeWithinTheRoundingOfAnExactHostIsFollowed)
{
    // An exact host moves its timeline by 1.5 ms without a jump in its sample count (an external sync
    // catching up, a latency change): the timeline follows it at once, it is not taken for rounding.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const double rate = 128.0 / 60.0 / sampleRate;
    double nudge = 0.0;
    for (int64_t block = 0; block < 40; ++block)
    {
        const int64_t start = block * 512;
        if (block == 20)
            nudge = 0.0015 * sampleRate * rate;
        PositionInfo report;
        report.setBpm(128.0);
        report.setPpqPosition(static_cast<double>(start) * rate + nudge);
        report.setTimeInSamples(start);
        report.setIsPlaying(true);
        tracker.beginBlock(report, 512);
        EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, *report.getPpqPosition()) << block;
    }
}

namespace
{
// A report as LV2 hosts send it: a bar, no quarter-note position.
void barOnly(PositionInfo& info, int64_t bar)
{
    info.setPpqPosition({});
    info.setBarCount(bar);
}
} // namespace

TEST(TransportTracker, BadReportsLeaveTheClockSilentOrOnItsLastSoundTimeline)
{
    struct Case
    {
        const char* what;
        std::function<void(PositionInfo&)> spoil;
    };
    const Case cases[] = {
        {"tempo 0", [](PositionInfo& info) { info.setBpm(0.0); }},
        {"tempo NaN", [](PositionInfo& info) { info.setBpm(std::numeric_limits<double>::quiet_NaN()); }},
        {"tempo 1e9", [](PositionInfo& info) { info.setBpm(1.0e9); }},
        {"position NaN",
         [](PositionInfo& info) { info.setPpqPosition(std::numeric_limits<double>::quiet_NaN()); }},
        {"position -inf",
         [](PositionInfo& info) { info.setPpqPosition(-std::numeric_limits<double>::infinity()); }},
        {"loop end before its start",
         [](PositionInfo& info)
         {
             info.setIsLooping(true);
             info.setLoopPoints(HostPosition::LoopPoints{8.0, 4.0});
         }},
        {"a bar without a time signature or position",
         [](PositionInfo& info)
         {
             info.setPpqPosition({});
             info.setTimeSignature({});
             info.setBarCount(3);
         }},
        {"a time signature of 0/0",
         [](PositionInfo& info) {
             info.setTimeSignature(HostPosition::TimeSignature{0, 0});
         }},
        // Far out, adding a beat to a double changes nothing, and bar arithmetic overflows: such a
        // report must neither hang the audio thread nor move the timeline.
        {"position 1e16", [](PositionInfo& info) { info.setPpqPosition(1.0e16); }},
        {"position -1e16", [](PositionInfo& info) { info.setPpqPosition(-1.0e16); }},
        {"position 2^53 and a tempo change",
         [](PositionInfo& info)
         {
             info.setPpqPosition(9007199254740992.0);
             info.setBpm(131.0);
         }},
        {"bar 2^53 without a position", [](PositionInfo& info) { barOnly(info, int64_t{1} << 53); }},
        {"bar -2^53 without a position", [](PositionInfo& info) { barOnly(info, -(int64_t{1} << 53)); }},
        {"bar 2^60 and a tempo change",
         [](PositionInfo& info)
         {
             barOnly(info, int64_t{1} << 60);
             info.setBpm(131.0);
         }},
        {"bar -2^60 without a position", [](PositionInfo& info) { barOnly(info, -(int64_t{1} << 60)); }},
        {"bar INT64_MIN and a tempo change",
         [](PositionInfo& info)
         {
             barOnly(info, std::numeric_limits<int64_t>::min());
             info.setBpm(131.0);
         }},
        {"bar INT64_MAX", [](PositionInfo& info) { barOnly(info, std::numeric_limits<int64_t>::max()); }},
        {"sample count INT64_MIN",
         [](PositionInfo& info) { info.setTimeInSamples(std::numeric_limits<int64_t>::min()); }},
    };
    for (const auto& c : cases)
    {
        // 4 s at 120 BPM, the reports of the middle second spoiled: at most the 16 steps of a second's
        // steady playing may fire in any second, never a burst.
        TransportTracker tracker;
        tracker.prepare(sampleRate);
        Clock clock;
        clock.init(2, sampleRate);
        std::vector<float> ticks(512);
        int fired = 0;
        int mostInASecond = 0;
        for (int64_t block = 0; block < 375; ++block)
        {
            const int64_t start = block * 512;
            PositionInfo info;
            info.setBpm(120.0);
            info.setPpqPosition(static_cast<double>(start) * 2.0 / sampleRate);
            info.setTimeInSamples(start);
            info.setTimeSignature(HostPosition::TimeSignature{4, 4});
            info.setIsPlaying(true);
            if (block >= 94 && block < 188)
                c.spoil(info);
            tracker.beginBlock(info, 512);
            const auto segments = tracker.segments();
            for (size_t s = 0; s < segments.size(); ++s)
            {
                const uint64_t to = s + 1 < segments.size() ? segments[s + 1].offset : 512;
                ASSERT_LE(to, 512u) << c.what;
                clock.updateContext(segments[s].timeline.context, segments[s].timeline.transport);
                clock.process(ticks.data() + segments[s].offset,
                              static_cast<unsigned long>(to - segments[s].offset),
                              static_cast<unsigned long>(segments[s].offset), nullptr);
            }
            fired += static_cast<int>(std::count(ticks.begin(), ticks.end(), 1.0f));
            if ((block + 1) % 94 == 0)
            {
                mostInASecond = std::max(mostInASecond, fired);
                fired = 0;
            }
        }
        EXPECT_LE(mostInASecond, 17) << c.what;
    }
}

TEST(TransportTracker, PrepareAndZeroLengthBlocksKeepTheTimeline)
{
    // A zero-sample call changes nothing; a new sample rate applies from the next block, after the
    // running one has been accounted at its own rate.
    TransportTracker tracker;
    tracker.prepare(48000.0);
    PositionInfo info;
    info.setBpm(120.0);
    info.setPpqPosition(0.0);
    info.setIsPlaying(true);
    tracker.beginBlock(info, 4800);
    tracker.beginBlock(std::optional<PositionInfo>{}, 0);
    EXPECT_DOUBLE_EQ(tracker.atBlockStart().context.positionInQuarterNotes, 0.2);
    tracker.beginBlock(std::optional<PositionInfo>{}, 4800);
    EXPECT_DOUBLE_EQ(tracker.atBlockStart().context.positionInQuarterNotes, 0.2);
}

TEST(TransportTracker, SessionsThatOnceMisplacedKicksKeepEveryStepOnTheGrid)
{
    // Sessions the random test and a review found faults in, each with the host that showed it.
    struct Row
    {
        Host host;
        Session session;
    };
    const double second = 48000.0;
    const Row rows[] = {
        // A slowing tempo in large blocks carried the timeline past a step, which fired again when the
        // host's next position lay behind it.
        {{HostKind::Exact, 0.0, {4096}},
         {"140 to 90 over 4 bars in 4096-sample blocks",
          TempoMap({{0.0, 140.0, 90.0}, {16.0, 90.0, 90.0}}),
          0.0,
          24.0,
          {}}},
        {{HostKind::Exact, 0.0, {2048}},
         {"174 to 70 over 2 bars at 44.1 kHz in 2048-sample blocks",
          TempoMap({{0.0, 174.0, 70.0}, {8.0, 70.0, 70.0}}, {{0, 4, 4}}, 44100.0),
          0.0,
          14.0,
          {}}},
        // A host that says it plays while its position stands fired a step with every block.
        {{HostKind::Exact, 0.0, {256}},
         {"a position frozen at 0.995 for 2 s",
          TempoMap({{0.0, 120.0, 120.0}}),
          0.5,
          6.0,
          {{0.495, Action::Freeze, 0.0, 2.0 * second}}}},
        // A tempo step up inside a large block left the timeline behind by more than a tick of the
        // clock's: the steps in between were lost.
        {{HostKind::Exact, 0.0, {8192}},
         {"a tempo step from 70 to 180 inside a block of 8192",
          TempoMap({{0.0, 70.0, 70.0}, {3.0, 180.0, 180.0}}),
          0.0,
          16.0,
          {}}},
        // A locate back that lands less than a sample before the step the clock last passed.
        {{HostKind::Exact, 0.0, {2048}},
         {"a locate back to just before a step at 192 kHz",
          TempoMap({{0.0, 104.4, 109.3}, {15.0, 109.3, 109.3}}, {{0, 2, 4}}, 192000.0),
          -1.5,
          5.7,
          {{1.6693394, Action::EndCycle}, {1.1395695, Action::EndCycle}, {0.69397229, Action::Locate, 2.0}}}},
        // After a bypass the clock stands where it was before it, not where the timeline ran.
        {{HostKind::Exact, 0.0, {512}},
         {"a bypass through a tempo change",
          TempoMap({{0.0, 159.8, 159.8}, {15.0, 83.1, 128.9}, {20.0, 128.9, 128.9}}, {{0, 4, 4}}, 96000.0),
          12.0,
          7.3,
          {{2.2111019, Action::Bypass, 0.0, 28602.0}}}},
        // A host that gives only its sample count and locates to the session's start: a count of 0.
        {{HostKind::SampleCount, 0.0, {1024}},
         {"a locate to the start by a host that gives only its count",
          TempoMap({{0.0, 88.4, 88.4}}, {{0, 5, 4}}, 44100.0),
          24.0,
          5.6,
          {{1.391493, Action::EndCycle}, {1.1552804, Action::Locate, 0.0}}}},
        // Qtractor's LV2 host reports once a beat, a block late, with the beat in the bar counted from 1
        // as time:beat and the bar's first beat as time:barBeat: read as LV2 defines them, its kicks came
        // up to a block late at 120 BPM and drifted at 97. Its frame, tempo and bar place them.
        {{HostKind::QtractorLv2, 0.0, {256}},
         {"Qtractor's LV2 at 97 BPM: a stop, then a locate into a beat",
          TempoMap({{0.0, 97.0, 97.0}}),
          0.0,
          24.0,
          {{9.0, Action::Stop, 0.0, 0.3 * second}, {4.3, Action::LocateBy, -6.63}}}},
        {{HostKind::QtractorLv2, 0.0, {256}},
         {"Qtractor's LV2 from 120 to 97 BPM at bar 3, then a locate",
          TempoMap({{0.0, 120.0, 120.0}, {8.0, 97.0, 97.0}}),
          0.0,
          20.0,
          {{13.0, Action::LocateBy, 1.4}}}},
        // A loop whose end lies on a half sample: the wrap's sample came out of the arithmetic a
        // rounding error either side of it, and one pass wrapped a sample early.
        {{HostKind::Exact, 0.0, {64}},
         {"a loop from 12 to 14 at 115.2 BPM and 44.1 kHz",
          TempoMap({{0.0, 115.2, 115.2}}, {{0, 3, 4}}, 44100.0),
          10.5,
          6.2,
          {},
          12.0,
          14.0}},
        // A locate right to the loop's end, which the host plays on past: the timeline wrapped there.
        {{HostKind::Exact, 0.0, {50, 49, 41, 37, 7, 57, 38, 32}},
         {"a locate to the loop's end",
          TempoMap({{0.0, 160.1, 160.1}}, {{0, 3, 4}}, 88200.0),
          1.75,
          3.7,
          {{0.70397304, Action::Locate, 15.0}},
          3.0,
          15.0}},
        // A locate to where the tempo triples: the block ran on at the old tempo, and the host's next
        // position lay further ahead than a jump is told from, so the step in between was lost.
        {{HostKind::Exact, 0.0, {3590}},
         {"a locate to a tempo step from 67.6 to 211.8",
          TempoMap({{0.0, 67.6, 67.6}, {16.0, 211.8, 211.8}}, {{0, 4, 4}}, 44100.0),
          11.75,
          4.6,
          {{1.2488059, Action::Locate, 16.0}}}},
        // A loop whose start lies in a ramp and whose end lies after it, wrapping where a block ends:
        // the loop's start was placed on the host's count by the tempo of its end, and its first step
        // fired a sample early.
        {{HostKind::Exact, 0.0, {32}},
         {"a loop from inside a ramp to after it",
          TempoMap({{0.0, 193.1, 190.5}, {10.0, 190.5, 190.5}}, {{0, 6, 8}}),
          4.5,
          11.0,
          {},
          6.0,
          10.75}},
        // A rounding host whose position stood while it played: its rounding was taken for the reason,
        // and the step before the position fired with every block.
        {{HostKind::Rounding, 7680.0, {441}},
         {"a rounding host's position frozen for 13146 samples",
          TempoMap({{0.0, 77.4, 77.4}}, {{0, 5, 4}}, 88200.0),
          8.25,
          5.0,
          {{1.244655, Action::Freeze, 0.0, 13146.0}}}},
        // A bar-and-beat host in 6/8 from the middle of a bar: whole beats with quarter-note ticks move
        // like quarter notes inside a beat, and the quarter notes were taken, a bar's line off.
        {{HostKind::BarBeatEveryBlock, 0.0, {27, 22, 15, 13, 56, 45, 38, 36}},
         {"a bar-and-beat host in 6/8 from half a bar",
          TempoMap({{0.0, 112.0, 112.0}}, {{0, 6, 8}}),
          9.5,
          3.4,
          {{0.83359925, Action::EndCycle}}}},
        // A rounding host's first positions, before its rounding had been told: each lay behind the
        // clock by its rounding, which was taken for a tempo change, and the clock was held for it.
        {{HostKind::Rounding, 480.0, {128}},
         {"a rounding host's coarse ticks in small blocks at 192 kHz",
          TempoMap({{0.0, 198.2, 198.2}}, {{0, 5, 8}, {2, 5, 4}}, 192000.0),
          -0.75,
          12.0,
          {}}},
        // A steep ramp in large blocks changes the tempo by more than a step of the tempo map from
        // report to report: taken for steps, it left the kicks of a rounding host 4 to 7 samples late.
        {{HostKind::Rounding, 1920.0, {1024}},
         {"a rounding host's ramp from 163.3 to 71.4 over 2 bars",
          TempoMap({{0.0, 197.4, 197.4}, {10.0, 163.3, 71.4}, {18.0, 71.4, 71.4}}, {{0, 5, 8}}, 44100.0),
          7.5,
          9.2,
          {}}},
        // A position that stood while the host played, just before the loop's end: the host reached
        // the end while the clock held for it, and the loop's first step was lost.
        {{HostKind::Exact, 0.0, {8192}},
         {"a frozen position before the loop's end",
          TempoMap({{0.0, 154.0, 154.0}}, {{0, 3, 4}}, 44100.0),
          11.5,
          6.0,
          {{3.0513693, Action::Freeze, 0.0, 4151.0}},
          12.0,
          14.75}},
        // A slower tempo that a rounding host tells only with its next large block: the clock had run
        // on at the old tempo past a step, which the timeline moved back over fired a second time.
        {{HostKind::Rounding, 3840.0, {8192}},
         {"a rounding host's tempo falling from 198.3 to 169.3 inside an 8192-sample block",
          TempoMap({{0.0, 99.6, 99.6}, {10.0, 87.2, 87.2}, {13.0, 198.3, 198.3}, {20.0, 169.3, 169.3}},
                   {{0, 12, 8}}),
          18.0,
          10.0,
          {}}},
        // A rounding host's start off the grid: the timeline took its rounded position and forgot that
        // the host had placed it within half a tick, so the next reports narrowed it down too loosely
        // and the first kicks came up to 19 samples late.
        {{HostKind::Rounding, 480.0, {2025, 773, 1364, 3347}},
         {"a rounding host's start between two steps",
          TempoMap({{0.0, 68.9, 68.9}, {5.0, 151.5, 151.5}}, {{0, 12, 8}, {1, 5, 8}, {5, 5, 4}}),
          17.064247,
          6.0,
          {}}},
        // The same at a grid learnt in the course: a rounding host's first positions happened to lie
        // on coarser grids than its own, and what they allowed stayed as wide as those grids' ticks
        // once its own grid was known, so the kicks came 4 samples late.
        {{HostKind::Rounding, 1920.0, {4096}},
         {"a rounding host's start between two steps, on coarser ticks than its own",
          TempoMap({{0.0, 185.2, 185.2}, {7.0, 109.2, 109.2}, {21.0, 161.8, 161.8}, {28.0, 77.6, 77.6}},
                   {{0, 5, 8}, {4, 6, 4}}, 96000.0),
          11.308578,
          6.0,
          {}}},
        // A rounding host's start on a step after a slight ramp: the count, read as if the session had
        // one tempo, lay further from the host's position than half its tick, but within a whole tick,
        // and was taken; the kicks came 35 samples early until the next report.
        {{HostKind::Rounding, 960.0, {8192}},
         {"a rounding host's start after a ramp from 163.8 to 163.9",
          TempoMap({{0.0, 163.8, 163.9}, {7.0, 163.9, 163.9}, {11.0, 173.6, 173.6}, {26.0, 157.1, 157.1}},
                   {{0, 4, 4}, {2, 7, 8}, {3, 2, 4}}, 44100.0),
          9.75,
          6.0,
          {}}},
        // A faster tempo that a rounding host tells late: its next position lay ahead of the clock by
        // more than a step, and the step in between was lost.
        {{HostKind::Rounding, 960.0, {8192}},
         {"a rounding host's tempo rising from 77.7 to 114.2 inside an 8192-sample block",
          TempoMap({{0.0, 77.7, 77.7}, {6.0, 114.2, 114.2}}, {{0, 4, 4}}, 44100.0),
          5.5,
          6.0,
          {}}},
        // A CLAP host that rounds to ticks: its positions come in fixed-point beats of 2^-31, which
        // put each tick up to 2^-32 of a beat off its grid. No grid was found, the host was taken for
        // exact, and every kick followed its rounding, up to 2 samples off.
        {{HostKind::Rounding, 7680.0, {256}, true},
         {"a CLAP host's ticks of 1/7680 at 97 BPM", TempoMap({{0.0, 97.0, 97.0}}), 0.0, 16.0, {}}},
        // A rounding host that stood while it played: the timeline took the position it stood at as
        // the host rounded it, forgetting what the reports before had narrowed it to, and the kicks
        // after it came up to 15 samples early.
        {{HostKind::Rounding, 1920.0, {3227, 1956, 1087, 1121, 3568, 1120, 1517, 3272, 1090, 240,
                                       2777, 3037, 1381, 3600, 3908, 892,  3130, 4026, 712,  3144,
                                       29,   2223, 623,  1176, 2134, 3009, 281,  1621, 870,  1297,
                                       945,  2902, 1190, 2357, 1427, 1527, 1808}},
         {"a rounding host's position frozen after a stop, started between two steps",
          TempoMap({{0.0, 188.0, 188.0}, {3.0, 218.2, 218.2}, {13.0, 191.7, 191.7}}, {{0, 4, 4}}, 192000.0),
          20.305666030147755,
          11.679435,
          {{1.0022361, Action::Stop, 0.0, 8648.0}, {1.1590362, Action::Freeze, 0.0, 13392.0}}}},
        // A rounding host standing through blocks too short for its timeline to have moved by a tick:
        // the last of them was taken for a rounded position of a moving host, and the kick after the
        // stand came 12 samples early. Its count stood too, which says so however short the block.
        {{HostKind::Rounding, 1920.0, {292, 899, 339, 870, 837, 498, 98,   102, 956, 28,  395, 616, 554,
                                       362, 376, 490, 478, 55,  933, 260,  557, 256, 944, 666, 37,  634,
                                       448, 146, 169, 15,  790, 321, 1023, 460, 195, 971, 888}},
         {"a rounding host standing through short blocks",
          TempoMap({{0.0, 156.3, 156.3}, {10.0, 212.7, 212.7}, {24.0, 105.4, 105.4}, {29.0, 60.4, 60.4}},
                   {{0, 3, 4}, {4, 7, 4}}, 192000.0),
          10.25,
          3.73449,
          {{0.96122792, Action::EndCycle},
           {1.1085256, Action::Stop, 0.0, 39229.0},
           {0.66567786, Action::Freeze, 0.0, 28780.0}}}},
        // A rounding host located back before the session's start, its count held at 0 there: the first
        // report past the start, rounded back onto it, moved the timeline back onto the step the clock
        // had just fired (the clock runs half a sample behind such a timeline), and it fired again 9
        // samples later.
        {{HostKind::Rounding, 480.0, {38, 44, 23, 58, 64, 29, 47, 64, 62, 51, 6, 58, 54,
                                      41, 34, 2,  52, 15, 61, 58, 51, 9,  30, 2, 10, 24,
                                      54, 45, 40, 48, 37, 19, 23, 22, 37, 36, 25}},
         {"a rounding host's locate into the count-in in a ramp at 192 kHz",
          TempoMap({{0.0, 166.2, 168.7}, {14.0, 168.7, 124.2}, {29.0, 124.2, 180.0}, {41.0, 180.0, 180.0}},
                   {{0, 3, 4}}, 192000.0),
          0.0,
          3.3092004,
          {{1.0021413, Action::LocateBy, -2.7056565},
           {0.66848183, Action::Bypass, 0.0, 26279.0},
           {0.58677528, Action::LocateBySamples, 0.0, 3743.0}}}},
    };
    for (const auto& row : rows)
    {
        SimulatedHost host(row.host, row.session);
        host.run();
        EXPECT_TRUE(host.faults().empty()) << describe(row.session, row.host) << host.faults();
        EXPECT_GT(host.stepCount(), 10u) << row.session.name;
    }
}

TEST(TransportTracker, MoreReportsThanABlockTakesKeepTheNewest)
{
    // 20 timed reports in one block, the last of them a locate: the block ends on the located timeline.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const double rate = 120.0 / 60.0 / sampleRate;
    std::vector<TransportReport> reports;
    for (uint32_t i = 0; i < 20; ++i)
    {
        TransportReport report;
        report.offset = i * 10;
        const bool locate = i == 19;
        report.info.setBpm(120.0);
        report.info.setIsPlaying(true);
        report.info.setPpqPosition(locate ? 32.0 : static_cast<double>(report.offset) * rate);
        report.info.setTimeInSamples(locate ? 768000 : report.offset);
        reports.push_back(report);
    }
    tracker.beginBlock(reports, 512);
    tracker.beginBlock(std::span<const TransportReport>{}, 512);
    EXPECT_NEAR(tracker.atBlockStart().context.positionInQuarterNotes, 32.0 + (512.0 - 190.0) * rate, 1.0e-9);
}

TEST(TransportTracker, EighthNoteMetersFromBarAndBeatHostsKeepEveryStepOnTheGrid)
{
    // Hosts that give the bar and the beat in it (in beats of the meter's unit, in quarter notes, or
    // in whole beats of the meter's unit with quarter-note ticks, with every block, as Ardour's LV2
    // host does), in meters of eighth notes, at rates, block sizes and tempo changes beyond the
    // table's. A meter change's bar line was taken off the eighth-note grid, and the host's tick grid
    // was never learnt again.
    const std::vector<HostKind> sparse{HostKind::Sparse, HostKind::SparseInQuarters};
    const std::vector<HostKind> all{HostKind::Sparse, HostKind::SparseInQuarters,
                                    HostKind::BarBeatEveryBlock};
    struct Row
    {
        const char* name;
        double rate;
        std::vector<uint64_t> blocks;
        std::vector<TempoSection> tempi;
        std::vector<MeterSection> meters;
        // A session that starts in an eighth-note meter, read in blocks of a few dozen samples, is not
        // yet followed to a sample from a host that sends the bar and beat with every block.
        const std::vector<HostKind>& kinds;
    };
    const Row rows[] = {
        {"120 to 126, 6/8 from bar 3",
         48000.0,
         {256},
         {{0.0, 120.0, 120.0}, {8.0, 126.0, 126.0}},
         {{0, 4, 4}, {2, 6, 8}},
         all},
        {"120 to 131, 7/8 from bar 3",
         48000.0,
         {64},
         {{0.0, 120.0, 120.0}, {8.0, 131.0, 131.0}},
         {{0, 4, 4}, {2, 7, 8}},
         all},
        {"120 to 131, 7/8 from bar 3, large blocks",
         48000.0,
         {1024},
         {{0.0, 120.0, 120.0}, {8.0, 131.0, 131.0}},
         {{0, 4, 4}, {2, 7, 8}},
         all},
        {"6/8 at 192 kHz, blocks of 16 to 512",
         192000.0,
         {16, 512, 100, 333, 64},
         {{0.0, 120.0, 120.0}},
         {{0, 6, 8}},
         all},
        {"4/4 to 3/4 after a tempo change",
         48000.0,
         {256},
         {{0.0, 120.0, 120.0}, {4.0, 126.0, 126.0}},
         {{0, 4, 4}, {2, 3, 4}},
         all},
        {"one tempo at 96 kHz, 7/8 from bar 3",
         96000.0,
         {64},
         {{0.0, 120.0, 120.0}},
         {{0, 4, 4}, {2, 7, 8}},
         sparse},
        {"one tempo, 7/8", 48000.0, {32}, {{0.0, 120.0, 120.0}}, {{0, 7, 8}}, sparse},
        {"96 BPM, 6/8, small blocks", 48000.0, {16}, {{0.0, 96.0, 96.0}}, {{0, 6, 8}}, sparse},
    };
    for (const auto& row : rows)
    {
        for (const auto kind : row.kinds)
        {
            const Session session{row.name, TempoMap(row.tempi, row.meters, row.rate), 0.0, 24.0, {}};
            const Host host{kind, 0.0, row.blocks};
            SimulatedHost played(host, session);
            played.run();
            EXPECT_TRUE(played.faults().empty()) << describe(session, host) << played.faults();
            EXPECT_GT(played.stepCount(), 90u) << row.name;
        }
    }
}
