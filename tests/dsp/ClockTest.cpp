#include "Common/ProcessBlock/Sync/Clock.h"
#include "Common/Math/RandomSource.h"
#include "HostTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
using Indices = std::vector<unsigned long>;

// 0.1 sample into the song: step boundaries then never fall exactly on a sample, so the first sample
// whose advanced position reaches a boundary is unambiguous. At 120 BPM / 44.1 kHz a step of a quarter
// beat is 5512.5 samples, so step k ticks at ceil(5512.5 k - 0.1) - 1.
constexpr double kJustAfterZero = 0.1 / 22050.0;

HostTimeline timeline(double startPosition = kJustAfterZero)
{
    HostTimeline host;
    host.startPosition = startPosition;
    return host;
}

// Runs the clock through the host timeline and returns every sample that ticked. Fails the test on any
// output other than 0 and 1. With contextOnce the clock gets the host's context for the first slice only
// and must carry its position on by itself.
Indices ticks(Clock& clock, const HostTimeline& host, unsigned long total, bool contextOnce = false)
{
    std::vector<float> out(((total + host.blockSize - 1) / host.blockSize) * host.blockSize, -1.0f);
    host.run(total,
             [&](MusicalContextStruct context, TransportStateStruct transport, unsigned long offset,
                 unsigned long n, unsigned long first)
             {
                 if (!contextOnce || first == 0)
                     clock.updateContext(context, transport);
                 clock.process(out.data() + first, n, offset, nullptr);
             });
    Indices found;
    for (unsigned long i = 0; i < total; ++i)
    {
        EXPECT_TRUE(out[i] == 0.0f || out[i] == 1.0f) << "sample " << i << " = " << out[i];
        if (out[i] == 1.0f)
            found.push_back(i);
    }
    return found;
}

// The engine's setup: one channel at 44.1 kHz.
void prepare(Clock& clock, double stepsPerBeat = 4.0, double groove = 0.0)
{
    clock.init(1, 44100.0);
    clock.setStepsPerBeat(stepsPerBeat);
    clock.setGroove(groove);
}

struct GridCase
{
    double stepsPerBeat;
    Indices expected; // the first four ticks
};

// Names each case in test output (and in ctest's test list).
void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.stepsPerBeat << " steps per beat";
}

class ClockGridTest : public ::testing::TestWithParam<GridCase>
{
};

// Steps per beat 2, 3, 4, 6 and 8 give 48, 32, 24, 16 and 12 ticks per step of the 96-tick beat. Odd
// steps obey the swing window even at groove 0: one whose boundary sample lies in the last 5 % of the
// samplesPerStep grid (posInStep >= 0.95 x samplesPerStep) fires one sample later, when posInStep wraps
// to 0. With 2, 3 and 6 steps per beat the odd boundaries fall on posInStep = samplesPerStep - 1
// (11024 of 11025, 7349 of 7350, 3674 of 3675), so those ticks come one sample late.
TEST_P(ClockGridTest, TicksAtEachStepBoundary)
{
    Clock clock;
    prepare(clock, GetParam().stepsPerBeat);
    Indices found = ticks(clock, timeline(), 34000);
    found.resize(4);
    EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(StepsPerBeat, ClockGridTest,
                         ::testing::Values(GridCase{2.0, {0, 11025, 22049, 33075}},
                                           GridCase{3.0, {0, 7350, 14699, 22050}},
                                           GridCase{4.0, {0, 5512, 11024, 16537}},
                                           GridCase{6.0, {0, 3675, 7349, 11025}},
                                           GridCase{8.0, {0, 2756, 5512, 8268}}));

struct GrooveCase
{
    double groove;
    Indices expected; // every tick of the first 34000 samples
};

void PrintTo(const GrooveCase& c, std::ostream* os)
{
    *os << "groove " << c.groove;
}

class ClockGrooveTest : public ::testing::TestWithParam<GrooveCase>
{
};

// 4 steps per beat: samplesPerStep 5512. An odd step waits until posInStep (the sample index modulo
// 5512) reaches floor(groove x 5512); a delay of 95 % of the step or more drops it, and the next even
// step fires once. Step boundaries lie at 5512, 16537 and 27562, whose posInStep are 0, 1 and 2: the
// 5512-sample grid drifts against the beat by 2 samples per beat.
TEST_P(ClockGrooveTest, DelaysOrDropsOddSteps)
{
    Clock clock;
    prepare(clock, 4.0, GetParam().groove);
    EXPECT_EQ(ticks(clock, timeline(), 34000), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Grooves, ClockGrooveTest,
    ::testing::Values(GrooveCase{0.0, {0, 5512, 11024, 16537, 22049, 27562, 33074}},
                      GrooveCase{-1.0, {0, 5512, 11024, 16537, 22049, 27562, 33074}},
                      GrooveCase{0.5, {0, 5512 + 2756, 11024, 16536 + 2756, 22049, 27560 + 2756, 33074}},
                      GrooveCase{0.9, {0, 5512 + 4960, 11024, 16536 + 4960, 22049, 27560 + 4960, 33074}},
                      GrooveCase{0.96, {0, 11024, 22049, 33074}}, GrooveCase{1.0, {0, 11024, 22049, 33074}}));

// Slices cut at note events must not move a tick: each slice starts `offset` samples into its block.
TEST(ClockTest, SlicingABlockKeepsTicksInPlace)
{
    Clock whole;
    prepare(whole, 4.0, 0.5);
    const Indices reference = ticks(whole, timeline(), 34000);

    HostTimeline sliced = timeline();
    sliced.cuts = {1, 100, 333, 511};
    Clock cut;
    prepare(cut, 4.0, 0.5);
    EXPECT_EQ(ticks(cut, sliced, 34000), reference);

    HostTimeline small = timeline();
    small.blockSize = 64;
    Clock smallBlocks;
    prepare(smallBlocks, 4.0, 0.5);
    EXPECT_EQ(ticks(smallBlocks, small, 34000), reference);

    // Most small slices hold no boundary; one that does must still find the tick where the per-sample
    // walk from the last context puts it.
    Clock carried;
    prepare(carried, 4.0, 0.5);
    EXPECT_EQ(ticks(carried, small, 34000, true), reference);
}

// A position in the middle of a step fires nothing until the next boundary, whether playback starts
// there or the host jumps there while playing.
TEST(ClockTest, MidStepPositionWaitsForTheNextBoundary)
{
    Clock started;
    prepare(started);
    EXPECT_EQ(ticks(started, timeline(0.1), 4000), (Indices{3307}));

    Clock jumped;
    prepare(jumped);
    ticks(jumped, timeline(), 1024);
    EXPECT_EQ(ticks(jumped, timeline(1.1), 4000), (Indices{3307}));
}

TEST(ClockTest, StoppedTransportFiresNothingAndStartingRearms)
{
    Clock clock;
    prepare(clock);
    HostTimeline stopped = timeline();
    stopped.playing = false;
    EXPECT_TRUE(ticks(clock, stopped, 12000).empty());

    // Starting at the same position again: the tick of the current step boundary fires.
    EXPECT_EQ(ticks(clock, timeline(), 100), (Indices{0}));
}

// A host context without a usable beat grid must not divide by a zero step length or convert an
// infinity to an integer: the clock stays silent, and recovers with the next good context.
TEST(ClockTest, UnusableHostContextFiresNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Context
    {
        double tempo;
        double position;
    };
    const Context contexts[] = {{0.0, 0.0},   {-120.0, 0.0}, {nan, 0.0},    {inf, 0.0},
                                {-inf, 0.0},  {1e9, 0.0},    {1e-300, 0.0}, {120.0, nan},
                                {120.0, inf}, {120.0, -inf}, {120.0, 1e300}};
    for (const Context& c : contexts)
    {
        Clock clock;
        prepare(clock, 4.0, 0.5);
        HostTimeline bad = timeline(c.position);
        bad.tempo = c.tempo;
        EXPECT_TRUE(ticks(clock, bad, 2048).empty()) << "tempo " << c.tempo << ", position " << c.position;
        EXPECT_EQ(ticks(clock, timeline(), 6000), (Indices{0}))
            << "recovery after tempo " << c.tempo << ", position " << c.position;
    }
}

// Steps per beat so small or so large that a step spans no whole tick or sample, or more samples than
// a double counts exactly, also fire nothing.
TEST(ClockTest, ExtremeStepsPerBeatFireNothing)
{
    for (double stepsPerBeat : {1e-300, 1e-12, 200.0, 1e300})
    {
        Clock clock;
        prepare(clock, stepsPerBeat);
        EXPECT_TRUE(ticks(clock, timeline(), 2048).empty()) << stepsPerBeat;
    }
}

TEST(ClockTest, ProbabilityDecidesWhetherADueTickFires)
{
    // A due tick fires when round(probability x 10) >= draw % 1001, one draw of the clock's own
    // generator per due tick; even 0 % fires on a draw of 0, about once in a thousand ticks.
    // Replaying a generator from the clock's seed tells exactly which due ticks must fire, whatever
    // the seed.
    Clock always; // 100 % fires every due tick without a draw
    prepare(always, 8.0);
    // Step 0 and the 160 step boundaries of 10 seconds at 8 steps per beat (the last one ticks on
    // the last sample).
    const auto due = ticks(always, timeline(), 441000);
    ASSERT_EQ(due.size(), 161u);

    std::size_t firedAtZero = 0;
    for (unsigned int seed = 1; seed <= 20; ++seed)
        for (const double percent : {0.0, 0.1, 50.0})
        {
            Clock clock;
            prepare(clock, 8.0);
            clock.setProbability(percent);
            clock.seedRandom(seed);
            const auto fired = ticks(clock, timeline(), 441000);

            RandomSource replay(seed);
            Indices expected;
            for (const auto tick : due)
                if (std::round(percent * 10.0) >= static_cast<double>(replay.next() % 1001))
                    expected.push_back(tick);
            EXPECT_EQ(fired, expected) << "seed " << seed << ", " << percent << " %";
            if (percent == 0.0)
                firedAtZero += fired.size();
            if (percent == 50.0)
            {
                EXPECT_GT(fired.size(), 40u) << "seed " << seed;
                EXPECT_LT(fired.size(), 120u) << "seed " << seed;
            }
        }
    // These seeds include draws of 0: 0 % is rare, not never.
    EXPECT_GT(firedAtZero, 0u);
}

TEST(ClockTest, SettersClampOrIgnoreOutOfRangeValues)
{
    Clock clock;
    clock.setGroove(5.0);
    EXPECT_EQ(clock.getGroove(), 1.0);
    clock.setGroove(std::nan(""));
    EXPECT_EQ(clock.getGroove(), 0.0);
    clock.setProbability(250.0);
    EXPECT_EQ(clock.getProbability(), 100.0);
    clock.setStepsPerBeat(6.0);
    clock.setStepsPerBeat(0.0);
    clock.setStepsPerBeat(std::numeric_limits<double>::infinity());
    EXPECT_EQ(clock.getStepsPerBeat(), 6.0);
}

struct FreeCase
{
    double groove;
    long triggerAt; // -1: no trigger buffer
    Indices expected;
};

void PrintTo(const FreeCase& c, std::ostream* os)
{
    *os << "groove " << c.groove << ", trigger " << c.triggerAt;
}

class ClockFreeRunningTest : public ::testing::TestWithParam<FreeCase>
{
};

// 250 ms at 44.1 kHz is 11025 samples; groove g alternates (1 + g) and (1 - g) of that. A trigger above
// 0 restarts the period at its sample. The transport does not matter in this mode.
TEST_P(ClockFreeRunningTest, TicksAtItsOwnPeriod)
{
    Clock clock;
    prepare(clock, 4.0, GetParam().groove);
    clock.setSynchronised(false);
    const unsigned long total = 40000;
    std::vector<float> trigger(total, 0.0f);
    if (GetParam().triggerAt >= 0)
        trigger[static_cast<unsigned long>(GetParam().triggerAt)] = 1.0f;
    std::vector<float> out(total, -1.0f);
    for (unsigned long pos = 0; pos < total; pos += 500)
        clock.process(out.data() + pos, 500, pos, GetParam().triggerAt >= 0 ? trigger.data() + pos : nullptr);

    Indices found;
    for (unsigned long i = 0; i < total; ++i)
    {
        if (out[i] != 0.0f)
            found.push_back(i);
    }
    EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClockFreeRunningTest,
                         ::testing::Values(FreeCase{0.0, -1, {0, 11025, 22050, 33075}},
                                           FreeCase{0.2, -1, {0, 13230, 22050, 35280}},
                                           FreeCase{0.0, 5000, {0, 5000, 16025, 27050, 38075}}));
} // namespace
