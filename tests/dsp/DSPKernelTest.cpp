/*
 * Tests how the DSP kernel stores, maps, ramps, randomises and reports parameters, using a
 * ten-entry TestList and a TestKernel that records what reaches the engine. A TestKernel allocates
 * and initialises its list in the constructor unless told not to. init then sets the sample rate
 * and ramp length. setParameter and startRamp change values, and process checks out per-parameter
 * buffers so tests can read the ramped value of each sample. The last test shows that after the
 * first block, parameter changes and processing allocate nothing.
 */
#include "Common/FilterDSPKernel.h"
#include "Common/Parameters/GenericTemplates.h"
#include "Common/Parameters/SyncRateParameter.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Entry indices; kEntries is the entry count, and the kernel's slot count equals it.
enum Index : unsigned long
{
    Gain,
    Steps,
    Tune,
    Mode,
    Toggle,
    Count,
    Release,
    Rate,
    Meter,
    Route,
    kEntries
};

// A small parameter table with one parameter of every kind the kernel treats differently,
// registered out of index order.
class TestList : public ParameterList
{
public:
    TestList() : ParameterList(kEntries)
    {
        // Steps is NoRamp, so setParameter hands its value straight to updateParameter instead of
        // ramping it in a buffer.
        addDSPParameter(std::make_unique<Parameter>(Steps, "Steps", 0, 4, 2, ParameterUnit::Integer,
                                                    std::vector<ParameterFlags>{NoRamp}));
        // The trailing 2.0f scales the engine value: UI 0.25 becomes 0.5, and the default 0.5
        // reaches the buffer as 1.0.
        addDSPParameter(std::make_unique<Parameter>(Gain, "Gain", -1, 1, 0.5f, ParameterUnit::Generic,
                                                    std::vector<ParameterFlags>{}, 2.0f));
        // The engine holds a Frequency value as a note number: 37 Hz becomes about 26.137, and
        // values are clamped to 20 to 100 Hz first.
        addDSPParameter(std::make_unique<Parameter>(Tune, "Tune", 20, 100, 37, ParameterUnit::Frequency));
        // A UI value picks one of the four listed values by rounding: 2.6 picks entry 3, giving
        // 2.0, and the default 1 gives 0.5.
        addTemplate(Mode, "Mode", ParameterTemplate{.min = 0, .max = 3, .values = {0.25f, 0.5f, 1.0f, 2.0f}},
                    1, 0);
        addTemplate(Toggle, "Toggle", ParameterTemplate{.min = 0, .max = 1, .unit = ParameterUnit::OnOff}, 0,
                    0);
        addTemplate(Count, "Count", ParameterTemplate{.min = 1, .max = 8, .unit = ParameterUnit::Integer}, 4,
                    0);
        // The cube curve affects only normalisation; randomize results for Release come from
        // TestKernel's hook, 1234, which lies outside 20 to 2000.
        addTemplate(Release, "Release",
                    ParameterTemplate{.min = 20,
                                      .max = 2000,
                                      .unit = ParameterUnit::Milliseconds,
                                      .fromNormalised = GenericTemplates::powThree,
                                      .toNormalised = GenericTemplates::invertPowThree},
                    100, 0);
        // The value is an index into the three ratios: default 1 reaches the engine as 0.5, 1.7
        // rounds and clamps to 1/1, and 0.2 goes to 1/4.
        addDSPParameter(std::make_unique<SyncRateParameter>(
            Rate, "Rate", 0, 2, 1, ParameterUnit::Integer, std::vector<ParameterFlags>{NoRamp}, 1.0f,
            std::vector<SyncRateParameter::Rate>{{1, 4}, {1, 2}, {1, 1}}));
        // A UI entry with a one-value slot; setParameter ignores it and getParameter reads 0.
        addUI(Meter, "Meter", 1);
        // A selector whose value picks one of three routings; it also shows its value in a slot.
        addDSPParameter(std::make_unique<Parameter>(Route, "Route",
                                                    ParameterTemplate{.min = 0,
                                                                      .max = 2,
                                                                      .unit = ParameterUnit::Integer,
                                                                      .flags = FeedbackNotifies,
                                                                      .modulations = &routings},
                                                    0, 1));
    }

    std::vector<uint64_t> getFavourites() override { return {Tune}; }
    // Count and Steps are left out of randomize, which is why its result has seven entries.
    std::vector<uint64_t> getUnrandomizable() override { return {Count, Steps}; }

    // Route's value picks one of these by position; the kernel resolves each name to the parameter
    // of that name, and "Nothing" to null.
    std::vector<ParameterModulation> routings{{"Gain"}, {"Nothing"}, {"Tune"}};
};

class TestKernel : public FilterDSPKernel
{
public:
    // The two flags let a test skip allocParameters or initParameters to check that init refuses
    // such a kernel.
    explicit TestKernel(bool allocate = true, bool initialise = true)
    {
        // The reserve keeps updateParameter's recording from allocating inside the counted scope
        // of the last test.
        updates.reserve(4096);
        if (allocate)
        {
            allocParameters(std::make_unique<TestList>());
        }
        if (initialise)
        {
            initParameters();
        }
    }

    // The test's view of values handed to the engine, in arrival order, as received rather than
    // clamped.
    void updateParameter(unsigned long index, float value) override { updates.emplace_back(index, value); }
    void clear() override { ++clearCount; }
    // Records how many parameters were already chosen at each call, and overrides Release to show
    // that the hook's value ends up in the result.
    float getFineTunedRandomize(std::map<int, float> chosen, int index, float value) override
    {
        chosenBefore.push_back(chosen.size());
        return index == Release ? 1234.0f : value;
    }
    // After the base processing, checks out this block's parameter buffers into buffers so tests
    // can read values per sample.
    void process(unsigned long frames, unsigned long offset, long bus) override
    {
        DSPKernel::process(frames, offset, bus);
        getParameters()->checkOutBuffers(frames, &buffers);
    }

    Parameter& parameter(unsigned long index)
    {
        return *getParameters()->getDSPParameter(static_cast<int>(index));
    }
    // Valid only because the constructor allocated a TestList; a kernel built with allocate false
    // has none to cast.
    TestList& list() { return static_cast<TestList&>(*getParameters()); }

    ParameterBufferList buffers;
    std::vector<std::pair<unsigned long, float>> updates;
    std::vector<std::size_t> chosenBefore;
    int clearCount = 0;
};

// Converts Hz to the note number the engine stores for Frequency parameters.
float note(float hz)
{
    return GenericTemplates::frequencyToNote(hz);
}
} // namespace

TEST(DSPKernel, InitDerivesRampLengthAndNyquistFromTheSampleRate)
{
    struct Case
    {
        double rate;
        uint64_t rampSamples;
        float nyquist;
    };
    // The ramp lasts 20 ms less one sample: 0.02 x 44100 = 882 gives 881, 960 gives 959 and 1920
    // gives 1919; Nyquist is half the rate.
    for (const Case& c : {Case{44100, 881, 22050}, Case{48000, 959, 24000}, Case{96000, 1919, 48000}})
    {
        TestKernel kernel;
        kernel.init(1, c.rate);
        EXPECT_EQ(kernel.rampSamples, c.rampSamples) << c.rate;
        EXPECT_EQ(kernel.getParameters()->rampLength, c.rampSamples);
        EXPECT_EQ(kernel.nyquist, c.nyquist);
        EXPECT_EQ(kernel.inverseNyquist, 1.0f / c.nyquist);
        EXPECT_EQ(kernel.sampleRate, c.rate);
        EXPECT_EQ(kernel.channels, 1);
    }
    TestKernel odd;
    odd.init(2, 44100.0001); // kept in single precision
    EXPECT_EQ(odd.sampleRate, static_cast<double>(static_cast<float>(44100.0001)));
}

TEST(DSPKernel, InitRefusesAKernelThatBrokeTheConstructionContract)
{
    for (const bool allocated : {false, true})
    {
        // Without both allocParameters and initParameters, init returns false and sets nothing up.
        TestKernel kernel(allocated, false);
        EXPECT_FALSE(kernel.init(2, 48000)) << allocated;
        EXPECT_EQ(kernel.sampleRate, 44100.0) << allocated; // nothing set up
        EXPECT_EQ(kernel.rampSamples, 0u) << allocated;
    }
    TestKernel complete;
    EXPECT_TRUE(complete.init(2, 48000));
}

TEST(DSPKernel, StartsExactlyOnTheDefaults)
{
    TestKernel kernel;
    EXPECT_EQ(kernel.getParameter(Gain), 0.5f);
    EXPECT_EQ(kernel.getParameter(Steps), 2.0f);
    // Near rather than equal, because 37 Hz is stored as a note and converted back.
    EXPECT_NEAR(kernel.getParameter(Tune), 37.0f, 1e-4f);
    EXPECT_EQ(kernel.getParameter(Mode), 1.0f);
    EXPECT_EQ(kernel.getParameter(Count), 4.0f);
    EXPECT_EQ(kernel.getParameter(Release), 100.0f);
    EXPECT_EQ(kernel.getParameter(Rate), 1.0f);
    EXPECT_EQ(kernel.getParameter(Meter), 0.0f);
    // NoRamp defaults reach the engine, in registration order; the sync rate as a ratio.
    EXPECT_EQ(kernel.updates, (std::vector<std::pair<unsigned long, float>>{{Steps, 2.0f}, {Rate, 0.5f}}));

    // The buffers below are read after a 256-sample block; Mode's default entry 1 is 0.5.
    kernel.init(2, 48000);
    kernel.process(256, 0, 0);
    EXPECT_EQ(kernel.buffers[Gain][0], 1.0f); // no ramp up from zero
    EXPECT_EQ(kernel.buffers[Mode][255], 0.5f);
    EXPECT_NEAR(kernel.buffers[Tune][0], 26.137f, 1e-3f); // 37 Hz in semitones
}

TEST(DSPKernel, AllocatingOrInitialisingTwiceChangesNothing)
{
    TestKernel kernel;
    ParameterList* first = kernel.getParameters();
    // A second allocation is ignored: the kernel keeps its first list.
    kernel.allocParameters(std::make_unique<TestList>());
    EXPECT_EQ(kernel.getParameters(), first);

    kernel.setParameter(Steps, 3);
    kernel.setParameter(Gain, -1);
    const std::size_t updates = kernel.updates.size();
    // A second initParameters neither resets values nor sends the NoRamp defaults again.
    kernel.initParameters();
    EXPECT_EQ(kernel.updates.size(), updates);
    EXPECT_EQ(kernel.getParameter(Steps), 3.0f);
    EXPECT_EQ(kernel.getParameter(Gain), -1.0f);
}

TEST(DSPKernel, NoRampValuesAreStoredClampedAndHandedOnAsReceived)
{
    TestKernel kernel;
    // 9 is stored clamped to Steps' maximum of 4, while the engine gets the raw 9.
    kernel.setParameter(Steps, 9);
    EXPECT_EQ(kernel.parameter(Steps).getDSPValue(), 4.0f);
    EXPECT_EQ(kernel.getParameter(Steps), 4.0f);
    EXPECT_EQ(kernel.updates.back(), (std::pair<unsigned long, float>{Steps, 9.0f}));

    kernel.setParameter(Steps, -3.5f);
    EXPECT_EQ(kernel.getParameter(Steps), 0.0f);
    EXPECT_EQ(kernel.updates.back().second, -3.5f);

    kernel.setParameter(Rate, 1.7f); // rounds to the last rate, 1/1
    EXPECT_EQ(kernel.updates.back(), (std::pair<unsigned long, float>{Rate, 1.0f}));
    kernel.setParameter(Rate, 0.2f);
    EXPECT_EQ(kernel.updates.back().second, 0.25f);

    kernel.setParameter(Meter, 0.5f); // not a parameter: ignored
    EXPECT_EQ(kernel.updates.back().first, Rate);
}

TEST(DSPKernel, MapsUIValuesToEngineValuesAndBack)
{
    struct Case
    {
        Index index;
        float ui;
        float engine;
        float reported;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Engine is the value in the parameter, reported is what getParameter returns; Mode -1 clamps
    // to entry 0 and reports the minimum 0.
    const Case cases[] = {
        {Gain, 0.25f, 0.5f, 0.25f},            // scaled
        {Gain, 5.0f, 2.0f, 1.0f},              // clamped to max * scale
        {Gain, nan, 2.0f, 1.0f},               // NaN goes to the upper bound
        {Tune, 0.0f, note(20.0f), 20.0f},      // 0 Hz is note -1500, clamped to the lowest pitch
        {Tune, 1000.0f, note(100.0f), 100.0f}, //
        {Mode, 2.6f, 2.0f, 2.6f},              // entry 3, remembering 2.6
        {Mode, -1.0f, 0.25f, 0.0f},            //
        {Count, 2.6f, 2.6f, 2.6f},             // ramps to 3, but reports what was asked for
        {Release, 150.0f, 150.0f, 150.0f},     //
    };
    for (const Case& c : cases)
    {
        TestKernel kernel;
        kernel.init(2, 44100);
        kernel.setParameter(c.index, c.ui);
        EXPECT_FLOAT_EQ(kernel.parameter(c.index).getDSPValue(), c.engine) << c.index << " " << c.ui;
        EXPECT_NEAR(kernel.getParameter(c.index), c.reported, 1e-3f) << c.index << " " << c.ui;
    }
    EXPECT_NEAR(note(37.0f), 26.137f, 1e-3f);
}

TEST(DSPKernel, RampsLastAtLeastTheKernelRampLength)
{
    TestKernel kernel;
    kernel.init(2, 48000);
    // At 48 kHz the kernel ramp is 959 samples, so this ramp from engine 1.0 to 0 is still at 1 -
    // 512/959, about 0.47, after 512 samples.
    kernel.startRamp(Gain, 0.0f, 100); // 959 samples, not 100
    kernel.process(512, 0, 0);
    EXPECT_GT(kernel.buffers[Gain][511], 0.4f);
    kernel.process(512, 0, 0);
    EXPECT_GT(kernel.buffers[Gain][446], 0.0f);
    // Sample 447 of the second block is sample 959 of the ramp (512 + 447), where the ramp ends at
    // 0.
    EXPECT_NEAR(kernel.buffers[Gain][447], 0.0f, 1e-6f);

    kernel.startRamp(Gain, 0.5f, 2000); // longer requests are kept
    kernel.process(1024, 0, 0);
    // The ramp goes from 0 to the engine value 1.0 (UI 0.5 x scale 2) over 2000 samples: 0.5 at
    // sample 1000, and 1024/2000 = 0.512 at the last sample.
    EXPECT_NEAR(kernel.buffers[Gain][1000], 0.5f, 1e-4f);
    EXPECT_LT(kernel.buffers[Gain][1023], 0.52f);
}

TEST(DSPKernel, RandomizeSkipsUnrandomizableParametersAndKeepsRegistrationOrder)
{
    TestKernel kernel;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        kernel.seedRandom(seed);
        kernel.chosenBefore.clear();
        const auto result = kernel.randomize();

        std::vector<unsigned long> order;
        for (const auto& [p, value] : result)
        {
            order.push_back(static_cast<unsigned long>(p->index));
            // Release is skipped because the hook puts it outside its range.
            if (p->index != Release)
            {
                EXPECT_GE(value, p->min) << p->name;
                EXPECT_LE(value, p->max) << p->name;
            }
            // Integer and on/off values must be whole numbers.
            if (p->unit == ParameterUnit::Integer || p->unit == ParameterUnit::OnOff)
            {
                EXPECT_EQ(value, std::round(value)) << p->name;
            }
        }
        EXPECT_EQ(order, (std::vector<unsigned long>{Gain, Tune, Mode, Toggle, Release, Rate, Route}));
        // Release is the fifth entry of the result.
        EXPECT_EQ(result[4].second, 1234.0f); // the product's fine-tuning has the last word
        // The hook runs once per randomised parameter, each time seeing the parameters chosen
        // before it.
        EXPECT_EQ(kernel.chosenBefore, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    }
    // The randomize test expects one clear call per randomize call.
    EXPECT_EQ(kernel.clearCount, 5);
    EXPECT_EQ(kernel.getParameter(Gain), 0.5f); // values change only when the result is applied
}

TEST(DSPKernel, ValueSlotsAndChangeFlagsFollowTheEntries)
{
    TestKernel kernel;
    EXPECT_EQ(kernel.getSlotCount(), static_cast<unsigned long>(kEntries));
    // Meter's slot comes from addUI's last argument, and Route's from the last argument of its
    // constructor.
    EXPECT_EQ(kernel.getValueSlotSize(Meter), 1u);
    EXPECT_EQ(kernel.getValueSlotSize(Route), 1u);
    EXPECT_FALSE(kernel.hasValueSlot(Gain));

    kernel.setValueSlot(Meter, 0.7f);
    kernel.setValueSlot(Gain, 0.3f);     // no slot: ignored
    // Slot index 1 is past a one-value slot.
    kernel.setValueSlot(Meter, 0.9f, 1); // beyond the slot: ignored
    EXPECT_EQ(kernel.getValueSlot(Meter), 0.7f);
    EXPECT_EQ(kernel.getValueSlot(Gain), 0.0f);
    EXPECT_EQ(kernel.getValueSlot(Meter, 1), 0.0f);

    EXPECT_FALSE(kernel.getChangeFlag(Gain));
    kernel.setChangeFlag(Gain, true);
    EXPECT_TRUE(kernel.getChangeFlag(Gain));
    // takeChangeFlag returns the flag and clears it, so a second take returns false.
    EXPECT_TRUE(kernel.takeChangeFlag(Gain));
    EXPECT_FALSE(kernel.takeChangeFlag(Gain));
    // An index past the entries reads as false.
    EXPECT_FALSE(kernel.getChangeFlag(kEntries + 5));
}

TEST(DSPKernel, ModulationFeedbackPublishesNormalisedValuesAndRaisesTargets)
{
    TestKernel kernel; // not initialised for a sample rate: ramps take 0 samples
    const auto& routings = kernel.list().routings;
    // Routing names are resolved to the parameters of the same name, and "Nothing" resolves to
    // null.
    EXPECT_EQ(routings[0].target, &kernel.parameter(Gain));
    EXPECT_EQ(routings[1].target, nullptr);
    EXPECT_EQ(routings[2].target, &kernel.parameter(Tune));

    kernel.setParameter(Route, 1);
    kernel.process(16, 0, 0);
    // Route 1 of 0 to 2 publishes 0.5 in its slot and raises its own flag, but routing 1 targets
    // nothing, so Tune stays unflagged.
    kernel.fillModulationFeedbacks(&kernel.buffers, {{Route, false}});
    EXPECT_EQ(kernel.getValueSlot(Route), 0.5f);
    EXPECT_TRUE(kernel.takeChangeFlag(Route));
    EXPECT_FALSE(kernel.getChangeFlag(Tune));

    kernel.setParameter(Route, 2);
    kernel.process(16, 0, 0);
    kernel.fillModulationFeedbacks(&kernel.buffers, {{Route, false}});
    EXPECT_EQ(kernel.getValueSlot(Route), 1.0f);
    // Value 2 selects routing 2, whose target is Tune.
    EXPECT_TRUE(kernel.getChangeFlag(Tune)); // the routing selected by the value

    // With feedback disabled, the slot keeps the previous 1.0 instead of publishing 0.
    kernel.modulationFeedbackEnabled = false;
    kernel.setParameter(Route, 0);
    kernel.process(16, 0, 0);
    kernel.fillModulationFeedbacks(&kernel.buffers, {{Route, false}});
    EXPECT_EQ(kernel.getValueSlot(Route), 1.0f);
}

TEST(FilterDSPKernel, SetBuffersCopiesTheBusPointers)
{
    TestKernel kernel;
    BufferList in, main, second;
    kernel.setBuffers({&in}, {&main, &second});
    EXPECT_EQ(kernel.inputs, (std::vector<BufferList*>{&in}));
    EXPECT_EQ(kernel.outputs, (std::vector<BufferList*>{&main, &second}));
    // Passing the kernel's own vectors back must leave them unchanged.
    kernel.setBuffers(kernel.inputs, kernel.outputs);
    EXPECT_EQ(kernel.outputs, (std::vector<BufferList*>{&main, &second}));
}

TEST(DSPKernel, BlockProcessingDoesNotAllocateOnceBuffersExist)
{
    {
        // The counter itself works.
        AllocationCounter::Scope scope;
        // volatile keeps the compiler from removing the paired new and delete, so the count really
        // sees one allocation.
        void* volatile p = ::operator new(16);
        ::operator delete(p);
        ASSERT_EQ(scope.allocations(), 1u);
    }

    TestKernel kernel;
    kernel.init(2, 48000);
    kernel.process(512, 0, 0); // the first block makes the buffer entries

    AllocationCounter::Scope scope;
    for (int block = 0; block < 16; ++block)
    {
        // Ramp restarts and immediate updates between blocks, as automation does.
        kernel.setParameter(Gain, block % 2 == 0 ? -0.5f : 0.75f);
        kernel.setParameter(Mode, static_cast<float>(block % 4));
        kernel.setParameter(Count, static_cast<float>(block % 8) + 1.0f);
        kernel.setParameter(Steps, static_cast<float>(block % 5));
        // prepareParameters also runs between blocks, so it is counted too.
        kernel.getParameters()->prepareParameters();
        // Block sizes and buses alternate to cover more than one buffer shape.
        kernel.process(block % 3 == 0 ? 512 : 128, 0, block % 2);
        kernel.setValueSlot(Meter, kernel.buffers[Gain][0]);
    }
    EXPECT_EQ(scope.allocations(), 0u);
    // The blocks really ran: values arrived and the last block still ramps.
    EXPECT_EQ(kernel.updates.back(), (std::pair<unsigned long, float>{Steps, 0.0f}));
    // 15 % 8 + 1 = 8.
    EXPECT_EQ(kernel.getParameter(Count), 8.0f);
    // Block 15 set Gain to 0.75, so a ramp is still under way across the 128-sample block.
    EXPECT_NE(kernel.buffers[Gain][0], kernel.buffers[Gain][127]);
}
