#include "Common/ProcessBlock/Sync/Sequencer.h"
#include "Common/ProcessBlock/Sync/Clock.h"
#include "HostTimeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

namespace
{
using Floats = std::vector<float>;

// Step i holds (i + 1) x 10, so a value names its step.
float valueOf(int step)
{
    return static_cast<float>((step + 1) * 10);
}

void fillSteps(Sequencer& sequencer)
{
    for (unsigned long i = 0; i < sequencer.getStepCount(); ++i)
        sequencer.setStep(i, valueOf(static_cast<int>(i)));
}

void prepare(Sequencer& sequencer)
{
    sequencer.init(1, 44100.0);
    fillSteps(sequencer);
}

// One slice at the given host context; ticks at the listed samples.
Floats runSlice(Sequencer& sequencer, double position, const std::vector<unsigned long>& tickAt,
                unsigned long n, unsigned long offset = 0, double tempo = 120.0)
{
    MusicalContextStruct context;
    context.tempo = tempo;
    context.positionInQuarterNotes = position;
    sequencer.updateContext(context, TransportStateStruct{});
    Floats ticks(n, 0.0f);
    for (unsigned long i : tickAt)
        ticks[i] = 1.0f;
    Floats out(n, -1.0f);
    sequencer.process(ticks.data(), out.data(), n, offset);
    return out;
}

struct StepCase
{
    unsigned long length;
    double position; // quarter notes at the slice's block start
    unsigned long offset;
    int expectedStep;
};

// Names each case in test output (and in ctest's test list).
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << "length " << c.length << ", position " << c.position << ", offset " << c.offset;
}

class SequencerStepTest : public ::testing::TestWithParam<StepCase>
{
};

// At a tick the step is floor(position x steps per beat) modulo the length, with the position advanced
// to the tick's following sample; the remainder keeps the sign, so pre-roll gives negative steps, which
// play 0. Lengths outside 1 ... 16 are clamped and never read past the steps.
TEST_P(SequencerStepTest, TickPicksTheStepUnderThePosition)
{
    const StepCase& c = GetParam();
    Sequencer sequencer;
    prepare(sequencer);
    sequencer.setLength(c.length);
    const Floats out = runSlice(sequencer, c.position, {0}, 4, c.offset);
    EXPECT_EQ(sequencer.getStepPosition(), c.expectedStep);
    EXPECT_EQ(out, Floats(4, c.expectedStep < 0 ? 0.0f : valueOf(c.expectedStep)));
}

INSTANTIATE_TEST_SUITE_P(Positions, SequencerStepTest,
                         ::testing::Values(StepCase{12, 3.0, 0, 0},    // 12 mod 12
                                           StepCase{16, 3.0, 0, 12},   //
                                           StepCase{16, 0.3, 0, 1},    //
                                           StepCase{5, 2.0, 0, 3},     // 8 mod 5
                                           StepCase{16, 0.0, 5512, 1}, // the slice starts a step later
                                           StepCase{16, -0.5, 0, -2},  // pre-roll
                                           StepCase{12, -3.1, 0, -1},  // -13 mod 12
                                           StepCase{0, 3.0, 0, 0},     // length clamped to 1
                                           StepCase{100, 5.0, 0, 4})); // length clamped to 16: 20 mod 16

TEST(SequencerTest, HoldsTheValueBetweenTicksAndWhileStopped)
{
    Sequencer sequencer;
    prepare(sequencer);
    const Floats out = runSlice(sequencer, 0.0, {0, 100}, 200, 0);
    // Sample 100 sees position 101 samples in: still step 0. A tick in step 1 needs 5512 samples.
    EXPECT_EQ(out, Floats(200, valueOf(0)));

    const Floats next = runSlice(sequencer, 0.26, {10}, 20);
    EXPECT_EQ(next[9], valueOf(0));
    EXPECT_EQ(next[10], valueOf(1));
    EXPECT_EQ(next[19], valueOf(1));

    // No ticks (a stopped clock): the last step's value stays.
    EXPECT_EQ(runSlice(sequencer, 5.0, {}, 8), Floats(8, valueOf(1)));
    EXPECT_EQ(sequencer.getStepPosition(), 1);
}

// A context without a usable position must not choose a step: the output holds and the step position
// stays where it was.
TEST(SequencerTest, UnusableHostContextHoldsTheLastValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> contexts[] = {{nan, 1.0},   {inf, 1.0},    {0.0, 1.0},    {-120.0, 1.0},
                                                  {120.0, nan}, {120.0, -inf}, {120.0, 1e300}};
    for (const auto& [tempo, position] : contexts)
    {
        Sequencer sequencer;
        prepare(sequencer);
        runSlice(sequencer, 0.5, {0}, 4);
        ASSERT_EQ(sequencer.getStepPosition(), 2);
        EXPECT_EQ(runSlice(sequencer, position, {0, 3}, 6, 0, tempo), Floats(6, valueOf(2)))
            << "tempo " << tempo << ", position " << position;
        EXPECT_EQ(sequencer.getStepPosition(), 2);
    }
}

TEST(SequencerTest, FreeModeAdvancesEveryNthTickAndWraps)
{
    Sequencer sequencer;
    prepare(sequencer);
    sequencer.setSynchronised(false);
    sequencer.setAdvanceEvery(2);
    sequencer.setLength(3);
    const Floats out = runSlice(sequencer, 0.0, {0, 1, 2, 3, 4, 5, 6, 7}, 8);
    // Starts before the first step (-1), which plays 0.
    EXPECT_EQ(out, (Floats{0.0f, 10.0f, 10.0f, 20.0f, 20.0f, 30.0f, 30.0f, 10.0f}));

    sequencer.setResetPosition(1);
    sequencer.reset();
    EXPECT_EQ(sequencer.getStepPosition(), 1);
    EXPECT_EQ(runSlice(sequencer, 0.0, {1, 2}, 3), (Floats{0.0f, 20.0f, 30.0f}));
}

TEST(SequencerTest, HumaniseDeviatesWithinItsPercentage)
{
    Sequencer sequencer;
    prepare(sequencer);
    sequencer.seedRandom(3);
    sequencer.setHumanise(50.0f);
    std::set<float> values;
    for (int k = 0; k < 40; ++k)
    {
        const float v = runSlice(sequencer, 0.0, {0}, 1)[0];
        EXPECT_GE(v, valueOf(0) - 0.5f);
        EXPECT_LE(v, valueOf(0) + 0.5f);
        values.insert(v);
    }
    EXPECT_GT(values.size(), 10u);
}

TEST(SequencerTest, OutOfRangeSettingsAreRejectedOrClamped)
{
    Sequencer sequencer(4);
    prepare(sequencer);
    sequencer.setStep(4, 99.0f);
    EXPECT_EQ(sequencer.getStep(3), valueOf(3));
    EXPECT_EQ(sequencer.getStep(4), 0.0f);
    sequencer.setLength(9);
    EXPECT_EQ(sequencer.getLength(), 4);
    sequencer.setStepsPerBeat(-2.0);
    EXPECT_EQ(sequencer.getStepsPerBeat(), 4.0);
    EXPECT_EQ(Sequencer(0).getStepCount(), 1u);
}

// With the clock driving it, every tick reads the step that starts there, and a swung odd step reads
// the step that contains its delayed tick.
// Also with small blocks whose context reaches the modules only once: both then carry the position on
// sample by sample, through the slices without a tick too.
TEST(SequencerTest, FollowsTheClockIncludingDelayedOddSteps)
{
    for (const bool contextOnce : {false, true})
    {
        Clock clock;
        clock.init(1, 44100.0);
        clock.setGroove(0.5);
        Sequencer sequencer;
        prepare(sequencer);

        HostTimeline host;
        host.startPosition = 0.1 / 22050.0;
        host.blockSize = contextOnce ? 64 : 512;
        const unsigned long total = 34000;
        Floats ticks(total + 512);
        Floats values(total + 512);
        host.run(total,
                 [&](MusicalContextStruct context, TransportStateStruct transport, unsigned long offset,
                     unsigned long n, unsigned long first)
                 {
                     if (!contextOnce || first == 0)
                     {
                         clock.updateContext(context, transport);
                         sequencer.updateContext(context, transport);
                     }
                     clock.process(ticks.data() + first, n, offset, nullptr);
                     sequencer.process(ticks.data() + first, values.data() + first, n, offset);
                 });

        std::vector<std::pair<unsigned long, float>> fired;
        for (unsigned long i = 0; i < total; ++i)
        {
            if (ticks[i] > 0.0f)
                fired.emplace_back(i, values[i]);
        }
        const std::vector<std::pair<unsigned long, float>> expected = {
            {0, valueOf(0)},     {8268, valueOf(1)},  {11024, valueOf(2)}, {19292, valueOf(3)},
            {22049, valueOf(4)}, {30316, valueOf(5)}, {33074, valueOf(6)}};
        EXPECT_EQ(fired, expected) << (contextOnce ? "context once" : "context every slice");
        EXPECT_EQ(values[total - 1], valueOf(6));
    }
}

// The engine changes steps, length and steps per beat from another thread while the audio thread
// processes: every output must still be one of the values that were ever set, and never read past the
// steps (run with the thread sanitizer build to check the hand-off itself).
TEST(SequencerTest, SettingsChangedFromAnotherThreadStayConsistent)
{
    Sequencer sequencer;
    prepare(sequencer);
    std::atomic<bool> done{false};
    std::thread editor(
        [&]
        {
            unsigned long k = 0;
            while (!done.load())
            {
                sequencer.setLength(1 + k % 20);
                sequencer.setStepsPerBeat(k % 2 == 0 ? 4.0 : 8.0);
                sequencer.setStep(k % 16, valueOf(static_cast<int>(k % 16)));
                ++k;
            }
        });
    Floats ticks(512, 1.0f);
    Floats out(512);
    for (int block = 0; block < 400; ++block)
    {
        MusicalContextStruct context;
        context.positionInQuarterNotes = block * 0.37;
        sequencer.updateContext(context, TransportStateStruct{});
        sequencer.process(ticks.data(), out.data(), out.size(), 0);
        for (float v : out)
        {
            const float step = v / 10.0f - 1.0f;
            ASSERT_TRUE(step >= 0.0f && step < 16.0f && step == std::floor(step)) << v;
        }
        ASSERT_GE(sequencer.getStepPosition(), 0);
        ASSERT_LT(sequencer.getStepPosition(), 16);
    }
    done.store(true);
    editor.join();
}
} // namespace
