/*
 * Checks the parameter list against a hand-written table. expectedOrder lists the DSP parameters
 * in the order dspParameters must hold them, and each row's index gives the slot where the same
 * Parameter must also appear in the indexed parameters array. The other tests check the two
 * editor-only meter slots, display and parse texts for chosen values, the favourite and
 * unrandomisable index lists, and that only CompressorRelease carries normalising functions. Each
 * test builds its own fresh list.
 */
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "KorvenBrimvaleParameterList.h"
#include "ParameterTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One expected DSP parameter; a null name marks a step row, whose name stepName derives from
// index.
struct Row
{
    const char* name;
    int index;
    float min;
    float max;
    float defaultValue;
    ParameterUnit unit;
    bool noRamp;
};

// The host order: SequenceLength (18) comes before StepsPerBeat (17).
std::vector<Row> expectedOrder()
{
    using U = ParameterUnit;
    // Trigger is the first row and sits at index 0.
    std::vector<Row> rows{{"Trigger", 0, 0, 1, 0, U::OnOff, true}};
    for (int step = 1; step <= 16; ++step)
    {
        // Steps 1, 5, 9 and 13 give (step - 1) % 4 == 0 and default to 127, one hit every four
        // steps; the other twelve default to 0. Example: step 6 gives 5 % 4 = 1, so 0.
        rows.push_back({nullptr, step, 0, 127, (step - 1) % 4 == 0 ? 127.0f : 0.0f, U::Generic, true});
    }
    // Rows run in host order, not index order, so index 18 is listed before 17.
    const std::vector<Row> rest{
        {"SequenceLength", 18, 4, 16, 16, U::Integer, true},
        {"StepsPerBeat", 17, 0, 4, 2, U::Integer, true},
        {"Groove", 19, 50, 75, 50, U::Integer, true},
        {"KickWaveform", 20, 0, 1, 0, U::Generic, false},
        {"KickHardness", 21, 0, 100, 0, U::Percent, false},
        {"KickTune", 22, 20, 100, 37, U::Frequency, false},
        {"KickBody", 23, -18, 0, -15, U::Decibels, false},
        {"KickImpact", 24, -36, 0, -3, U::Decibels, false},
        {"KickPunch", 25, 0, 100, 50, U::Percent, false},
        {"KickPunchDecay", 26, 20, 500, 80, U::Milliseconds, false},
        {"KickDecay", 27, 200, 1000, 300, U::Milliseconds, false},
        {"KickVolume", 28, -46, 6, 0, U::Decibels, false},
        {"GhostMode", 29, 0, 1, 0, U::OnOff, false},
        {"CompressorAttack", 30, 0, 100, 10, U::Milliseconds, false},
        {"CompressorRelease", 31, 20, 2000, 100, U::Milliseconds, false},
        {"CompressorThreshold", 32, -60, 10, -10, U::Decibels, false},
        {"CompressorRatio", 33, 1, 100, 30, U::Ratio, false},
        {"CompressorMakeUp", 34, -6, 12, 0, U::Decibels, false},
        {"MidiNotes", 35, 0, 1, 0, U::OnOff, true},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

std::string stepName(int step)
{
    // Pads single digits so that names sort as text: 7 gives "Step07", 12 gives "Step12".
    return (step < 10 ? "Step0" : "Step") + std::to_string(step);
}

} // namespace

TEST(ParameterTable, EngineParametersInHostOrderWithRangesDefaultsAndFlags)
{
    KorvenBrimvaleParameterList list;
    const std::vector<Row> rows = expectedOrder();
    // There are 36 rows (Trigger, 16 steps, 19 others) against 38 slots, so two entries of
    // parameters are not DSP parameters.
    ASSERT_EQ(list.dspParameters.size(), rows.size());
    ASSERT_EQ(list.parameters.size(), 38u);

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        Parameter* p = list.dspParameters[i];
        const std::string name = row.name != nullptr ? row.name : stepName(row.index);
        SCOPED_TRACE(name);
        EXPECT_EQ(p->name, name);
        EXPECT_EQ(p->index, row.index);
        // parameters is indexed by each parameter's own index, which ties the host-ordered view to
        // the indexed one.
        EXPECT_EQ(list.parameters[static_cast<std::size_t>(row.index)], p);
        EXPECT_EQ(p->min, row.min);
        EXPECT_EQ(p->max, row.max);
        EXPECT_EQ(p->defaultValue, row.defaultValue);
        EXPECT_EQ(p->unit, row.unit);
        EXPECT_EQ(p->hasFlag(NoRamp), row.noRamp);
        EXPECT_EQ(p->scale, 1.0f);
        EXPECT_TRUE(p->values.empty());
        EXPECT_EQ(p->outputSize, 0u);
        EXPECT_EQ(name.find(':'), std::string::npos);
    }
}

TEST(ParameterTable, MetersAreEditorOnlySlots)
{
    KorvenBrimvaleParameterList list;
    // Each meter must be a ParameterUI with one output value, be unreachable through
    // getDSPParameter, and share no name with any DSP parameter.
    for (unsigned long index : {Brimvale::KickPeak, Brimvale::SourcePeak})
    {
        ParameterBase* entry = list.parameters[index];
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(dynamic_cast<ParameterUI*>(entry), nullptr);
        EXPECT_EQ(entry->outputSize, 1u);
        EXPECT_EQ(list.getDSPParameter(static_cast<int>(index)), nullptr);
        for (Parameter* p : list.dspParameters)
        {
            EXPECT_NE(p->name, entry->name);
        }
    }
    EXPECT_EQ(list.parameters[Brimvale::KickPeak]->name, "KickPeak");
    EXPECT_EQ(list.parameters[Brimvale::SourcePeak]->name, "SourcePeak");
}

TEST(ParameterTable, DisplayTexts)
{
    KorvenBrimvaleParameterList list;
    struct Case
    {
        unsigned long index;
        float value;
        const char* text;
    };
    // Covers one formatting rule per unit: Generic and Ratio with one decimal, Integer with none,
    // Hz, dB, %, On/Off, milliseconds switching to seconds at 1000, and the five named
    // StepsPerBeat choices.
    const Case cases[] = {
        {Brimvale::Step01, 127, "127.0"},       {Brimvale::KickWaveform, 0.5f, "0.5"},
        {Brimvale::KickTune, 37, "37Hz"},       {Brimvale::KickBody, -15, "-15dB"},
        {Brimvale::KickDecay, 300, "300ms"},    {Brimvale::KickDecay, 1000, "1.0s"},
        {Brimvale::KickHardness, 50, "50%"},    {Brimvale::CompressorRatio, 30, "30.0"},
        {Brimvale::Groove, 50, "50"},           {Brimvale::Trigger, 1, "On"},
        {Brimvale::Trigger, 0, "Off"},          {Brimvale::StepsPerBeat, 0, "8th"},
        {Brimvale::StepsPerBeat, 1, "8th T."},  {Brimvale::StepsPerBeat, 2, "16th"},
        {Brimvale::StepsPerBeat, 3, "16th T."}, {Brimvale::StepsPerBeat, 4, "32th"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(list.getDSPParameter(static_cast<int>(c.index))->stringFromValue(c.value), c.text);
    }

    Parameter* stepsPerBeat = list.getDSPParameter(Brimvale::StepsPerBeat);
    // Parsing maps a label back to its choice index; an unknown label such as "64th" yields 0.
    EXPECT_EQ(stepsPerBeat->stringToIntValue("8th T."), 1.0f);
    EXPECT_EQ(stepsPerBeat->stringToIntValue("16th"), 2.0f);
    EXPECT_EQ(stepsPerBeat->stringToIntValue("64th"), 0.0f);
}

TEST(ParameterTable, FavoritesAndUnrandomisable)
{
    KorvenBrimvaleParameterList list;
    // The lists are compared in the order given: favourites are KickTune, KickPunch, KickDecay and
    // CompressorThreshold; unrandomisable are KickVolume, GhostMode, MidiNotes and then Trigger.
    EXPECT_EQ(list.getFavourites(), (std::vector<uint64_t>{22, 25, 27, 32}));
    EXPECT_EQ(list.getUnrandomizable(), (std::vector<uint64_t>{28, 29, 35, 0}));
    EXPECT_TRUE(list.displayModulations());
}

TEST(ParameterTable, OnlyCompressorReleaseUsesTheCubeLaw)
{
    KorvenBrimvaleParameterList list;
    for (Parameter* p : list.dspParameters)
    {
        // Both conversion pointers must be set for CompressorRelease and null for every other
        // parameter.
        const bool cube = p->index == Brimvale::CompressorRelease;
        EXPECT_EQ(p->fromNormalised != nullptr, cube) << p->name;
        EXPECT_EQ(p->toNormalised != nullptr, cube) << p->name;
    }
    Parameter* release = list.getDSPParameter(Brimvale::CompressorRelease);
    float value = 0.5f;
    release->fromNormalised(release->min, release->max, &value, 1);
    // Worked value: 0.5 cubed is 0.125, and 20 + (2000 - 20) * 0.125 = 267.5 ms.
    EXPECT_NEAR(value, 20.0f + 1980.0f * 0.125f, 1e-3f);
}
