/*
 * Checks a parameter table that keeps each DSP or UI parameter in a fixed slot by its index, while
 * also listing the DSP parameters in the order they were added. It also checks the buffer list
 * through which ramped values reach the engine per block and per voice. Misusing the table ends
 * the process with a message: an index past the end, a reused slot or a name with a colon. Per
 * block the tests call prepareParameters and then checkOutBuffers, which fills one buffer entry
 * per slot.
 */
#include "Common/Parameters/ParameterList.h"
#include "Common/Parameters/GenericTemplates.h"
#include "Common/Parameters/ParameterBufferList.h"
#include "Common/Parameters/ParameterUI.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// Smallest concrete list: it inherits the constructor, whose argument becomes the number of slots,
// and reports no favourites.
class TestList : public ParameterList
{
public:
    using ParameterList::ParameterList;
    std::vector<uint64_t> getFavourites() override { return {}; }
};

std::vector<std::string> names(const std::vector<Parameter*>& parameters)
{
    std::vector<std::string> result;
    for (const Parameter* p : parameters)
    {
        result.push_back(p->name);
    }
    return result;
}
} // namespace

TEST(ParameterList, KeepsIndexAndRegistrationViews)
{
    TestList list(38);
    // Adding in descending index order makes the two views differ: parameters is ordered by index,
    // dspParameters by the order of the calls.
    for (int i = 35; i >= 0; --i)
    {
        std::string name = "P";
        name += std::to_string(i);
        list.addDSPParameter(std::make_unique<Parameter>(i, name, 0.0f, 1.0f, 0.0f, ParameterUnit::Generic));
    }
    list.addUI(36, "KickPeak", 4);
    list.addUI(37, "SourcePeak", 0);

    ASSERT_EQ(list.parameters.size(), 38u);
    ASSERT_EQ(list.dspParameters.size(), 36u);
    EXPECT_EQ(list.dspParameters.front()->name, "P35");
    EXPECT_EQ(list.dspParameters.back()->name, "P0");
    for (int i = 0; i < 38; ++i)
    {
        EXPECT_EQ(list.parameters[static_cast<std::size_t>(i)]->index, i);
    }
    EXPECT_EQ(list.getDSPParameter(36), nullptr);
    // Both UI entries report an output size of 1, whatever size addUI was given (4 and 0 here).
    EXPECT_EQ(list.parameters[36]->outputSize, 1u);
    EXPECT_EQ(list.parameters[37]->outputSize, 1u);
    EXPECT_NE(dynamic_cast<ParameterUI*>(list.parameters[37]), nullptr);
    EXPECT_EQ(list.getDSPParameter(5)->name, "P5");
    EXPECT_EQ(list.getDSPParameter(38), nullptr);
    EXPECT_EQ(list.getDSPParameter(-1), nullptr);
    EXPECT_TRUE(list.getUnrandomizable().empty());
    EXPECT_TRUE(list.displayModulations());
}

TEST(ParameterList, TemplatesAndUIEntriesGetFixedOutputSizes)
{
    TestList list(4);
    list.addTemplate(2, "Gain", ParameterTemplate{.min = -6, .max = 6, .unit = ParameterUnit::Decibels}, 0.0f,
                     5);
    list.addTemplate(0, "Tone", ParameterTemplate{}, 0.5f, 0);
    list.addUI(3, "Meter", 8);

    // A template entry reports an output size of 0 even though 5 was passed, and takes its range
    // from the template.
    EXPECT_EQ(list.getDSPParameter(2)->outputSize, 0u);
    EXPECT_EQ(list.getDSPParameter(2)->min, -6.0f);
    EXPECT_EQ(list.parameters[3]->outputSize, 1u);
    EXPECT_EQ(list.getDSPParameter(1), nullptr); // empty slot
    EXPECT_EQ(names(list.dspParameters), (std::vector<std::string>{"Gain", "Tone"}));
}

TEST(ParameterList, ABadTableStopsTheProgramWithTheReason)
{
    TestList list(2);
    list.addDSPParameter(std::make_unique<Parameter>(0, "First", 0, 1, 0, ParameterUnit::Generic));
    // EXPECT_DEATH runs each failing call in a child process, so the list in this process keeps
    // only First, as the last check confirms; slot 2 equals the slot count and is already outside.
    EXPECT_DEATH(
        list.addDSPParameter(std::make_unique<Parameter>(2, "Late", 0, 1, 0, ParameterUnit::Generic)),
        "outside the list: Late");
    EXPECT_DEATH(list.addUI(7, "Meter", 1), "outside the list: Meter");
    EXPECT_DEATH(
        list.addDSPParameter(std::make_unique<Parameter>(0, "Again", 0, 1, 0, ParameterUnit::Generic)),
        "filled twice: Again");
    EXPECT_DEATH(
        list.addDSPParameter(std::make_unique<Parameter>(1, "Kick:Tune", 0, 1, 0, ParameterUnit::Generic)),
        "':'");
    EXPECT_EQ(list.dspParameters.size(), 1u);
}

TEST(ParameterList, CheckOutBuffersWritesOnlyChangedSources)
{
    TestList list(3);
    list.addDSPParameter(std::make_unique<Parameter>(0, "Ramped", 0, 1, 0, ParameterUnit::Generic));
    list.addDSPParameter(std::make_unique<Parameter>(1, "Switch", 0, 1, 0, ParameterUnit::OnOff,
                                                     std::vector<ParameterFlags>{NoRamp}));
    list.addDSPParameter(std::make_unique<Parameter>(2, "Other", 0, 1, 0, ParameterUnit::Generic));
    // A 100-sample ramp from the default 0 to 1: the first 64-sample block ends at 63/100, and 36
    // samples are left for the next block.
    list.getDSPParameter(0)->setValue(1.0f, 100);
    ParameterBufferList buffers;

    list.prepareParameters();
    list.checkOutBuffers(64, &buffers);
    ASSERT_EQ(buffers.buffers.size(), 3u);
    EXPECT_EQ(buffers.blockLength, 64u);
    EXPECT_EQ(buffers[1], nullptr); // NoRamp parameters have no buffer
    EXPECT_NEAR(buffers[0][63], 63.0f / 100.0f, 1e-6f);

    // Still ramping: the source is rewritten. Idle: the source is left as it was.
    float sentinel[64] = {};
    // Pointing the sources at a local array and zeroing blockLength shows what the next checkout
    // writes: blockLength and the still-ramping slot 0, but not idle slot 2.
    buffers.buffers[0]->source = sentinel;
    buffers.buffers[2]->source = sentinel;
    buffers.blockLength = 0;
    list.prepareParameters();
    list.checkOutBuffers(64, &buffers);
    EXPECT_EQ(buffers.blockLength, 64u);
    EXPECT_NE(buffers[0], sentinel);
    EXPECT_EQ(buffers[2], sentinel);
}

TEST(ParameterBufferList, PerVoiceCopiesAreFilledLazilyPerBlock)
{
    ParameterBufferList buffers;
    // Each pair is a parameter index and whether it is modulated per voice: index 3 gets one copy
    // per voice for 4 voices, index 1 a single copy, and index 9 is not listed.
    buffers.setModulatedParameters({{3, true}, {1, false}}, 4);
    EXPECT_EQ(buffers.voiceCount, 4u);
    EXPECT_TRUE(buffers.isParameterModulatedPerVoice(3));
    EXPECT_FALSE(buffers.isParameterModulatedPerVoice(1));
    EXPECT_FALSE(buffers.isParameterModulatedPerVoice(9));

    float source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    buffers.writeAt(3, source, true, 8);
    float* voice2 = buffers.getBuffer(2, 3);
    ASSERT_NE(voice2, source);
    EXPECT_EQ(voice2[7], 8.0f);
    EXPECT_EQ(buffers.getBuffer(9, 3), buffers.getBuffer(0, 3)); // out-of-range voices read copy 0

    // The copy stays as made within the block; a new block marks it stale.
    source[7] = 80.0f;
    EXPECT_EQ(buffers.getBuffer(2, 3)[7], 8.0f);
    // Writing the entry again makes the next per-voice read copy the source afresh, so the change
    // to sample 7 now shows.
    buffers.writeAt(3, source, false, 8);
    EXPECT_EQ(buffers.getBuffer(2, 3)[7], 80.0f);

    buffers.setLastPlayedVoice(2);
    EXPECT_EQ(buffers.getModulatedValue({3, true}, 7), 80.0f);
    EXPECT_EQ(buffers.getModulatedValue({3, false}, 0), 1.0f);

    // A single-copy entry reads the source once it is written.
    buffers.writeAt(1, source, true, 8);
    EXPECT_EQ(buffers[1][0], 1.0f);

    EXPECT_THROW(buffers.writeAt(20, source, false, 8), std::out_of_range);
}

TEST(GenericTemplates, CubeLawAndItsInverse)
{
    float values[] = {0.5f, -1.0f, 2.0f};
    // The law is min + (max - min) * x cubed with x clamped to 0..1: 0.5 gives 20 + 1980 * 0.125 =
    // 267.5, and the inverse clamps too, so 5000 gives 1 and 0 gives 0.
    GenericTemplates::powThree(20.0f, 2000.0f, values, 3);
    EXPECT_FLOAT_EQ(values[0], 267.5f);
    EXPECT_EQ(values[1], 20.0f);
    EXPECT_EQ(values[2], 2000.0f);

    float back[] = {267.5f, 5000.0f, 0.0f};
    GenericTemplates::invertPowThree(20.0f, 2000.0f, back, 3);
    EXPECT_NEAR(back[0], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(back[1], 1.0f);
    EXPECT_EQ(back[2], 0.0f);
}

TEST(GenericTemplates, PitchLawAndItsInverse)
{
    float values[] = {0.5f, 0.0f, 1.0f, 3.0f};
    // The law is geometric, min * (max / min) to the power x: 0.5 gives the square root of 20 *
    // 20000, about 632.46, and 3 clamps to 20000.
    GenericTemplates::ratioToFrequencies(20.0f, 20000.0f, values, 4);
    EXPECT_NEAR(values[0], 632.46f, 0.05f); // geometric middle
    EXPECT_NEAR(values[1], 20.0f, 1e-3f);
    EXPECT_NEAR(values[2], 20000.0f, 1.0f);
    EXPECT_NEAR(values[3], 20000.0f, 1.0f);

    float back[] = {632.46f, 1.0f, 1e6f};
    GenericTemplates::frequenciesToRatio(20.0f, 20000.0f, back, 3);
    EXPECT_NEAR(back[0], 0.5f, 1e-4f);
    EXPECT_NEAR(back[1], 0.0f, 1e-5f);
    EXPECT_NEAR(back[2], 1.0f, 1e-5f);

    // Zero frequency gives -1500 instead of minus infinity; otherwise notes follow the convention
    // that note 69 is 440 Hz.
    EXPECT_EQ(GenericTemplates::frequencyToNote(0.0f), -1500.0f);
    EXPECT_NEAR(GenericTemplates::frequencyToNote(440.0f), 69.0f, 1e-4f);
    EXPECT_NEAR(GenericTemplates::noteToFrequency(69.0f), 440.0f, 1e-3f);
}
