/*
 * Exercises Parameter as the engine uses it: setValue asks for a target and a ramp length, and
 * each checkoutValue returns the next block of samples with a flag saying whether the block was
 * refilled. Requests made between blocks take effect at the next checkout, and init, prepare and
 * reset act on the running ramp in between. Further tests cover integer rounding, text for each
 * unit, lookup in value lists and name tables, construction from templates and SyncRateParameter's
 * fraction table. One test sets values on a second thread while the main thread checks out blocks.
 */
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterRamper.h"
#include "Common/Parameters/SyncRateParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Block
{
    std::vector<float> values;
    bool changed = false;
};

// Copies the samples into the Block so each one can be inspected after further checkouts; on a
// null pointer the failure is recorded and the values stay empty.
Block checkout(Parameter& p, unsigned long n)
{
    Block block;
    float* data = p.checkoutValue(n, &block.changed);
    EXPECT_NE(data, nullptr);
    if (data != nullptr)
    {
        block.values.assign(data, data + n);
    }
    return block;
}

// Default 0 and no flags, so each ramp starts from 0 and the parameter has a ramper.
Parameter makeRamped(float min = 0.0f, float max = 1.0f, ParameterUnit unit = ParameterUnit::Generic)
{
    return Parameter(0, "Ramped", min, max, 0.0f, unit);
}
} // namespace

TEST(ParameterRamp, RampOf960SamplesOverTwoBlocksOf512)
{
    Parameter p = makeRamped();
    p.setValue(1.0f, 960);

    // Sample k of the ramp is k / 960, so the first block ends at 511 / 960.
    const Block first = checkout(p, 512);
    EXPECT_TRUE(first.changed);
    EXPECT_EQ(first.values[0], 0.0f);
    EXPECT_NEAR(first.values[511], 511.0f / 960.0f, 1e-6f);

    const Block second = checkout(p, 512);
    EXPECT_TRUE(second.changed);
    // Consecutive blocks join without a step: the second starts one sample after the first ends.
    EXPECT_NEAR(second.values[0], 512.0f / 960.0f, 1e-6f);
    // Sample 447 of the second block is ramp sample 959, just below 1; sample 448 is ramp sample
    // 960, where the ramp ends and the value holds at 1.
    EXPECT_LT(second.values[447], 1.0f);
    EXPECT_FLOAT_EQ(second.values[448], 1.0f);
    for (unsigned long i = 449; i < 512; ++i)
    {
        ASSERT_EQ(second.values[i], 1.0f) << "sample " << i;
    }
    EXPECT_EQ(p.value.ramper->getRemaining(), 0u);
}

TEST(ParameterRamp, ValueChangedMidRampContinuesFromCurrentPoint)
{
    Parameter p = makeRamped();
    p.setValue(1.0f, 1000);
    const Block first = checkout(p, 500);
    // Extrapolates one step past the last sample, 499/1000 + 1/1000 = 0.5, which is where the next
    // block must start.
    const float reached = first.values[499] + (first.values[499] - first.values[498]);

    p.setValue(0.0f, 1000);
    const Block second = checkout(p, 1000);
    EXPECT_NEAR(second.values[0], reached, 1e-5f); // about 0.5, not 0 or 1
    EXPECT_NEAR(second.values[0], 0.5f, 1e-5f);
    EXPECT_GT(second.values[1], 0.0f);
    EXPECT_LT(second.values[1], second.values[0]);
    // The second ramp used all 1000 samples of the previous block, so this block starts at its
    // target.
    const Block third = checkout(p, 16);
    EXPECT_EQ(third.values[0], 0.0f);
}

TEST(ParameterRamp, IdleCheckoutsRefillOnlyWhenNeeded)
{
    Parameter p = makeRamped();
    // A ramp length of 0 jumps straight to the target.
    p.setValue(0.75f, 0);

    struct Step
    {
        unsigned long n;
        bool changed;
    };
    // Per the table, a refill is reported on the first checkout and whenever the block length
    // differs from the previous checkout, never for a repeated length.
    const Step steps[] = {{64, true}, {64, false}, {64, false}, {128, true}, {128, false}, {64, true}};
    for (const Step& step : steps)
    {
        const Block block = checkout(p, step.n);
        EXPECT_EQ(block.changed, step.changed) << "block of " << step.n;
        EXPECT_EQ(block.values.front(), 0.75f);
        EXPECT_EQ(block.values.back(), 0.75f);
    }
}

TEST(ParameterRamp, RampEndIsFollowedByOneRefill)
{
    Parameter p = makeRamped();
    p.setValue(1.0f, 100);
    EXPECT_TRUE(checkout(p, 64).changed);
    // Samples 64 to 127 hold ramp sample 100, where the value reaches 1.
    EXPECT_TRUE(checkout(p, 64).changed); // ramp ends inside this block
    const Block settled = checkout(p, 64);
    EXPECT_TRUE(settled.changed); // refilled once with the end value
    EXPECT_EQ(settled.values[0], 1.0f);
    EXPECT_FALSE(checkout(p, 64).changed);
}

TEST(ParameterRamp, TargetIsVisibleBeforeAnyCheckout)
{
    Parameter p = makeRamped(0.0f, 10.0f);
    p.setValue(3.5f, 1000);
    // Both getters report the target at once, though no sample of the ramp has been produced yet.
    EXPECT_EQ(p.getDSPValue(), 3.5f);
    EXPECT_EQ(p.getUIValue(), 3.5f);
    EXPECT_EQ(p.value.value.load(), 3.5f); // cached by getDSPValue

    // Repeating the same request restarts the ramp from where it stands.
    checkout(p, 500);
    // An identical request is not ignored: the ramp restarts over 1000 samples, so one sample
    // later 999 remain.
    p.setValue(3.5f, 1000);
    checkout(p, 1);
    EXPECT_EQ(p.value.ramper->getRemaining(), 999u);
}

TEST(ParameterRamp, InitJumpsToTargetWithoutACheckoutInBetween)
{
    Parameter p = makeRamped(0.0f, 10.0f);
    p.setValue(5.0f, 1000);
    // init ends the ramp at its target, so the next block is flat at 5.
    p.init();
    const Block block = checkout(p, 256);
    EXPECT_TRUE(block.changed);
    EXPECT_EQ(block.values.front(), 5.0f);
    EXPECT_EQ(block.values.back(), 5.0f);

    // After a checkout too: the running ramp stops at the target.
    p.setValue(1.0f, 1000);
    checkout(p, 100);
    p.init();
    EXPECT_EQ(checkout(p, 256).values.front(), 1.0f);
}

TEST(ParameterRamp, RequestsBetweenBlocksActAsIfAppliedAtOnce)
{
    // A jump and then a ramp: the ramp starts from the jump's value.
    Parameter p = makeRamped();
    p.setValue(1.0f, 0);
    p.setValue(0.0f, 100);
    Block block = checkout(p, 128);
    EXPECT_EQ(block.values[0], 1.0f);
    // The ramp runs from 1 to 0 over 100 samples: sample 50 is 0.5 and sample 100 is the target.
    EXPECT_NEAR(block.values[50], 0.5f, 1e-6f);
    EXPECT_EQ(block.values[100], 0.0f);

    // A ramp and then a jump: the jump wins.
    p.setValue(1.0f, 100);
    p.setValue(0.5f, 0);
    block = checkout(p, 128);
    EXPECT_EQ(block.values[0], 0.5f);
    EXPECT_EQ(block.values[127], 0.5f);
}

TEST(ParameterRamp, IntegerParametersRampToRoundedTargets)
{
    Parameter p(0, "Count", 0.0f, 10.0f, 0.0f, ParameterUnit::Integer);
    p.setValue(2.6f, 100);
    // getDSPValue reports the requested 2.6, while the ramp ends at the rounded 3; sample 50 is
    // halfway from 0 to 3, that is 1.5.
    EXPECT_EQ(p.getDSPValue(), 2.6f);
    const Block block = checkout(p, 200);
    EXPECT_EQ(block.values.back(), 3.0f);
    EXPECT_NEAR(block.values[50], 1.5f, 1e-5f);

    // A jump stores the rounded value as the target.
    p.setValue(-2.5f, 0);
    // The half rounds away from zero, so -2.5 is stored as -3.
    EXPECT_EQ(p.getDSPValue(), -3.0f);
    EXPECT_EQ(checkout(p, 8).values[0], -3.0f);

    // A list parameter never rounds, whatever its unit.
    ParameterTemplate listTemplate{
        .min = 0, .max = 1, .unit = ParameterUnit::Integer, .values = {0.5f, 1.5f}};
    Parameter list(1, "List", listTemplate, 0.0f, 0);
    list.setValue(1.5f, 10);
    // The list's entries are 0.5 and 1.5, so its Integer unit does not stop 1.5 being reached.
    EXPECT_EQ(checkout(list, 16).values.back(), 1.5f);
}

TEST(ParameterRamp, RaisedChangeLatchRestartsARampOnPrepare)
{
    Parameter p = makeRamped();
    p.setValue(1.0f, 10000);
    checkout(p, 100);
    // After 100 of 10000 samples the value is 0.01; with the latch raised, prepare(10) restarts
    // the ramp from there over 10 samples, so sample 10 is 1.
    p.value.ramper->markChanged();
    p.prepare(10);
    const Block block = checkout(p, 16);
    EXPECT_LT(block.values[0], 0.02f);
    EXPECT_EQ(block.values[10], 1.0f);

    // reset lowers the latch, so prepare leaves a new ramp alone.
    p.setValue(0.0f, 10000);
    p.value.ramper->markChanged();
    p.reset();
    p.prepare(10);
    // A ten-sample restart would have reached 0 by sample 15; staying above 0.9 shows the
    // 10000-sample ramp kept running.
    EXPECT_GT(checkout(p, 16).values[15], 0.9f);
}

TEST(ParameterRamp, NoRampParameterHasNoBufferAndSetsAtOnce)
{
    Parameter p(0, "Switch", 0.0f, 1.0f, 0.0f, ParameterUnit::OnOff, {NoRamp});
    EXPECT_EQ(p.value.ramper, nullptr);
    p.setValue(0.6f, 500); // no rounding, no ramp
    EXPECT_EQ(p.getDSPValue(), 0.6f);
    bool changed = false;
    // Without a ramper no buffer is handed out, and the changed flag stays false.
    EXPECT_EQ(p.checkoutValue(64, &changed), nullptr);
    EXPECT_FALSE(changed);
}

// Values set on one thread while another checks out blocks: every sample stays inside the range
// of requested values and the last request wins. Run under the thread sanitizer to catch races.
TEST(ParameterRamp, SettingWhileCheckingOutIsRaceFree)
{
    Parameter p = makeRamped();
    std::atomic<bool> done{false};
    std::thread setter(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                // Targets are tenths from 0 to 1 and ramp lengths 0 to 299, so no sample may leave
                // 0..1 beyond float tolerance.
                p.setValue(static_cast<float>(i % 11) / 10.0f, static_cast<unsigned long>(i % 300));
                if (i % 7 == 0)
                {
                    EXPECT_GE(p.getDSPValue(), 0.0f);
                }
            }
            // A final jump fixes the last request, so after join the next block must end at 0.25.
            p.setValue(0.25f, 0);
            done = true;
        });

    bool inRange = true;
    while (!done.load())
    {
        bool changed = false;
        const float* data = p.checkoutValue(64, &changed);
        for (int i = 0; i < 64; ++i)
        {
            // Folded into one flag so a stray value gives one failed expectation rather than one
            // per sample.
            inRange = inRange && data[i] >= -1e-6f && data[i] <= 1.0f + 1e-6f;
        }
    }
    setter.join();
    EXPECT_TRUE(inRange);
    EXPECT_EQ(checkout(p, 64).values[63], 0.25f);
}

// One formatting case: unit and flags, the range, the value to format and the expected text.
struct TextCase
{
    ParameterUnit unit;
    std::vector<ParameterFlags> flags;
    float min;
    float max;
    float x;
    std::string text;
};

// Names each case in test output (and in ctest's test list).
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.x << " in " << c.min << " ... " << c.max << " as \"" << c.text << "\"";
}

class ParameterText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ParameterText, FormatsByUnit)
{
    const TextCase& c = GetParam();
    Parameter p(0, "P", c.min, c.max, c.min, c.unit, c.flags);
    EXPECT_EQ(p.stringFromValue(c.x), c.text);
}

// 999.6 ms rounds to 1000ms but stays in milliseconds, while 1000 switches to seconds. Rate shows
// the period, 1 / 2 Hz = 500ms, unless RateAsFrequency is set. Generic uses two decimals without a
// leading zero for -0.5..0.5, but one decimal for 0..127.
INSTANTIATE_TEST_SUITE_P(
    Units, ParameterText,
    ::testing::Values(TextCase{ParameterUnit::Milliseconds, {}, 20, 2000, 999.6f, "1000ms"},
                      TextCase{ParameterUnit::Milliseconds, {}, 20, 2000, 1000.0f, "1.0s"},
                      TextCase{ParameterUnit::Milliseconds, {}, 20, 2000, 80.0f, "80ms"},
                      TextCase{ParameterUnit::Frequency, {}, -100, 100, 37.0f, "37Hz"},
                      TextCase{ParameterUnit::Frequency, {}, -100, 100, 9.5f, "9.5Hz"},
                      TextCase{ParameterUnit::Frequency, {}, -100, 100, -10.0f, "-10Hz"},
                      TextCase{ParameterUnit::OnOff, {}, 0, 1, 0.5f, "On"},
                      TextCase{ParameterUnit::OnOff, {}, 0, 1, 0.49f, "Off"},
                      TextCase{ParameterUnit::OnOff, {}, 0, 2, 2.0f, "Off"},
                      TextCase{ParameterUnit::Rate, {}, 0.1f, 40, 2.0f, "500ms"},
                      TextCase{ParameterUnit::Rate, {}, 0.1f, 40, 0.5f, "2.0s"},
                      TextCase{ParameterUnit::Rate, {RateAsFrequency}, 0.1f, 40, 2.0f, "2.00Hz"},
                      TextCase{ParameterUnit::Generic, {}, -0.5f, 0.5f, 0.256f, ".26"},
                      TextCase{ParameterUnit::Generic, {}, -0.5f, 0.5f, -0.25f, "-.25"},
                      TextCase{ParameterUnit::Generic, {}, -0.5f, 0.5f, 0.0f, ".00"},
                      TextCase{ParameterUnit::Generic, {}, 0, 127, 127.0f, "127.0"},
                      TextCase{ParameterUnit::Integer, {}, 50, 75, 50.0f, "50"},
                      TextCase{ParameterUnit::Percent, {}, 0, 100, 50.0f, "50%"},
                      TextCase{ParameterUnit::Seconds, {}, 0, 10, 2.5f, "2.5s"},
                      TextCase{ParameterUnit::Degrees, {}, -180, 180, -90.0f, "-90\u00b0"},
                      TextCase{ParameterUnit::Decibels, {}, -18, 0, -15.0f, "-15dB"},
                      TextCase{ParameterUnit::Semitones, {}, -24, 24, 7.0f, "7.0"},
                      TextCase{ParameterUnit::Ratio, {}, 1, 100, 30.0f, "30.0"}));

class ListParameter : public ::testing::Test
{
protected:
    // Values of this parameter are indices 0 to 3 into the entry table; the default is index 1.
    Parameter list{0, "List", ParameterTemplate{.min = 0, .max = 3, .values = {0.25f, 0.5f, 1.0f, 2.0f}},
                   1.0f, 0};
};

TEST_F(ListParameter, ShowsEntriesWithTheDecimalsTheyNeed)
{
    // Texts drop trailing zeros, and 2.4 selects index 2, whose entry is 1.
    EXPECT_EQ(list.stringFromValue(0.0f), "0.25");
    EXPECT_EQ(list.stringFromValue(1.0f), "0.5");
    EXPECT_EQ(list.stringFromValue(2.4f), "1");
    EXPECT_EQ(list.stringFromValue(3.0f), "2");
}

// A host may ask for the text of any value: outside the table it gets the nearest entry, for NaN
// the first, never an exception through its call.
TEST_F(ListParameter, ShowsTheNearestEntryForAValueOutsideTheTable)
{
    Parameter named{1, "Named", ParameterTemplate{.min = 0, .max = 1, .valueNames = {"Off", "On"}}, 0.0f, 0};
    const struct
    {
        float x;
        const char* listText;
        const char* nameText;
    } cases[] = {{4.0f, "2", "On"},
                 {-1.0f, "0.25", "Off"},
                 {3.0e9f, "2", "On"},
                 {std::numeric_limits<float>::infinity(), "2", "On"},
                 {std::numeric_limits<float>::quiet_NaN(), "0.25", "Off"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.stringFromValue(c.x), c.listText) << c.x;
        EXPECT_EQ(named.stringFromValue(c.x), c.nameText) << c.x;
    }
}

TEST_F(ListParameter, FindsTheNearestEntry)
{
    // 0.7 lies 0.2 from entry 0.5 and 0.3 from entry 1, so index 1; values beyond either end take
    // the end index.
    EXPECT_EQ(list.valueToIndex(0.7f, 0.0f), 1.0f);
    EXPECT_EQ(list.valueToIndex(5.0f, 0.0f), 3.0f);
    EXPECT_EQ(list.valueToIndex(-1.0f, 3.0f), 0.0f);
    EXPECT_EQ(list.valueToIndex(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(list.valueToIndex(0.375f, 0.0f), 0.0f); // a tie goes to the earlier entry

    float buffer[] = {2.0f, 1.9f, 0.3f, 0.6f};
    list.valueToIndex(buffer, 4);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 4), (std::vector<float>{3, 3, 0, 1}));
    // The buffer form maps every sample, 1.9 to index 3 since 2 is nearer than 1, and leaves
    // lastIndex at the final sample's index.
    EXPECT_EQ(list.lastIndex, 1.0f);
}

TEST_F(ListParameter, MapsIndicesToEntries)
{
    float buffer[] = {-1.0f, 0.4f, 1.6f, 2.5f, 9.0f};
    // Indices are clamped to 0..3 before lookup: -1 gives entry 0.25 and 9 gives 2; 1.6 and 2.5
    // both select index 2.
    list.indexToValue(buffer, 5);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 5), (std::vector<float>{0.25f, 0.25f, 1.0f, 1.0f, 2.0f}));

    // Entry 1.0 sits at index 2. setValue takes an entry value: the UI sees its index, and the DSP
    // sees the entry itself.
    EXPECT_EQ(list.convertValueForUI(1.0f), 2.0f);
    list.setValue(0.5f, 0);
    EXPECT_EQ(list.getUIValue(), 1.0f);
    EXPECT_EQ(list.getDSPValue(), 0.5f);
}

TEST(ParameterTextLookup, NamesAndIndexTextsWinOverTheUnit)
{
    const std::vector<std::string> rates = {"8th", "8th T.", "16th", "16th T.", "32th"};
    // indexToString supplies the text for each index, and stringToIntValue searches these texts,
    // giving 0 for an unknown one such as 64th.
    ParameterTemplate tmpl{
        .min = 0, .max = 4, .unit = ParameterUnit::Integer, .flags = NoRamp, .indexToString = [rates](int i) {
            return rates[static_cast<std::size_t>(i)];
        }};
    Parameter stepsPerBeat(0, "StepsPerBeat", tmpl, 2.0f, 0);
    EXPECT_EQ(stepsPerBeat.stringFromValue(2.0f), "16th");
    EXPECT_EQ(stepsPerBeat.stringToIntValue("16th"), 2.0f);
    EXPECT_EQ(stepsPerBeat.stringToIntValue("8th T."), 1.0f);
    EXPECT_EQ(stepsPerBeat.stringToIntValue("64th"), 0.0f);

    Parameter named(1, "Shape", ParameterTemplate{.min = 0, .max = 1, .valueNames = {"Sine", "Square"}}, 0.0f,
                    0);
    EXPECT_EQ(named.stringFromValue(0.6f), "Square");
    EXPECT_EQ(named.stringToIntValue("Square"), 1.0f);
    EXPECT_EQ(named.stringFromValue(2.0f), "Square");
    // Out-of-range values are clamped to 0..4 before the lambda runs, so rates is never indexed
    // outside its five entries; NaN takes the first.
    EXPECT_EQ(stepsPerBeat.stringFromValue(7.0f), "32th");
    EXPECT_EQ(stepsPerBeat.stringFromValue(std::numeric_limits<float>::quiet_NaN()), "8th");

    Parameter percent(2, "Mix", -100.0f, 100.0f, 0.0f, ParameterUnit::Percent);
    // Without a name table or index texts, the Percent text is parsed back to its number.
    EXPECT_EQ(percent.stringToIntValue("-37%"), -37.0f);
}

TEST(ParameterConstruction, TemplateIsCopiedAndFlagsCombined)
{
    std::vector<ParameterModulation> routings;
    ParameterTemplate tmpl{.min = -2,
                           .max = 2,
                           .unit = ParameterUnit::Integer,
                           .flags = combineFlags({NoRamp, SavedAsText}),
                           .scale = 0.5f,
                           .modulations = &routings};
    Parameter p(4, "Octave", tmpl, 1.0f, 3);
    EXPECT_EQ(p.index, 4);
    EXPECT_EQ(p.name, "Octave");
    EXPECT_EQ(p.outputSize, 3u);
    // Flags given together are combined into one value, checked here against a fixed number;
    // NoRamp among them leaves the parameter without a ramper.
    EXPECT_EQ(p.flags, 34u);
    EXPECT_EQ(p.scale, 0.5f);
    EXPECT_EQ(p.defaultValue, 1.0f);
    EXPECT_EQ(p.modulations, &routings);
    EXPECT_EQ(p.value.ramper, nullptr);
    EXPECT_TRUE(p.value.roundToInteger);

    // convertValueForUI divides by the 2.0 passed last and clamps to the range: 1.5 / 2 = 0.75,
    // and 9 / 2 = 4.5 becomes the maximum 1.
    Parameter plain(5, "Drive", 0.0f, 1.0f, 0.2f, ParameterUnit::Generic, {LinearFrequency, RateAsFrequency},
                    2.0f);
    EXPECT_EQ(plain.flags, 20u);
    EXPECT_EQ(plain.outputSize, 0u);
    EXPECT_NE(plain.value.ramper, nullptr);
    EXPECT_FALSE(plain.value.roundToInteger);
    EXPECT_EQ(plain.convertValueForUI(1.5f), 0.75f);
    EXPECT_EQ(plain.convertValueForUI(9.0f), 1.0f);
}

TEST(SyncRate, PicksTheRoundedEntryAndNothingOutsideTheTable)
{
    // A table shorter than the range: the values past it select nothing rather than throwing from
    // whichever thread set the parameter.
    const SyncRateParameter rate(0, "Rate", 0, 4, 1, ParameterUnit::Integer, {NoRamp}, 1.0f,
                                 {{1, 4}, {1, 2}, {3, 2}});
    // Entries are numerator and denominator, 1/4, 1/2 and 3/2. The value is rounded to an index,
    // so 1.4 picks 1/2 and 2.4 picks 3/2, while -0.6 rounds to -1, before the table.
    const struct
    {
        float value;
        std::optional<float> expected;
    } cases[] = {
        {0.0f, 0.25f},        {1.4f, 0.5f},          {2.4f, 1.5f},
        {2.5f, std::nullopt}, // rounds away from zero, past the table
        {3.0f, std::nullopt}, {-0.6f, std::nullopt}, {std::numeric_limits<float>::quiet_NaN(), std::nullopt}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(rate.rateAt(c.value), c.expected) << c.value;
    }
}
