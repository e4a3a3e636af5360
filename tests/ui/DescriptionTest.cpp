/*
 * Checks the description records that tie parameters to controls and the code that reads them:
 * ParameterUISettings and ControlParameter construction, the enabling rules and value intake of
 * ParameterGroup, MutableGroup visibility, what PluginDesign::build gathers, display-name spacing,
 * and ContainerBuilder's type-code table. The Builder fixture resolves ids against a
 * ProcessorFixture and passes the entries to ContainerBuilder::build. It wraps the raw pointer
 * that build returns in a unique_ptr, so each container is destroyed when its test scope ends.
 */
#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/Button/SimpleButtonContainer.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/DropdownList/DropdownListContainer.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"
#include "UI/Controls/Mutable/MutableContainer.h"
#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/Radio/RadioContainer.h"
#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Controls/StepSequencer/StepSequencerContainer.h"
#include "UI/Page.h"
#include "UI/PluginDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace uitest;

TEST(ParameterUISettings, DefaultsAndTheFullConstructor)
{
    // A default record has type -1, the code for "no control", and two false side lines.
    const ParameterUISettings none;
    EXPECT_EQ(none.type, -1);
    EXPECT_TRUE(none.parameters.empty());
    EXPECT_EQ(none.sideLines, (std::vector<bool>{false, false}));
    EXPECT_EQ(none.colour, juce::Colours::black);

    // Full constructor: name, type 18, parameter ids, names, side lines and colours. The checks go
    // through a copy, so copy construction must keep every field. The single colour stays black
    // because only the colours list was given.
    const ParameterUISettings step("SEQUENCER", 18, {2, 3}, {"a"}, {true, false}, {Korven::red});
    const ParameterUISettings copy = step;
    EXPECT_EQ(copy.name, "SEQUENCER");
    EXPECT_EQ(copy.parameters, (std::vector<int>{2, 3}));
    EXPECT_EQ(copy.sideLines, (std::vector<bool>{true, false}));
    EXPECT_EQ(copy.colours.at(0), Korven::red);
    EXPECT_EQ(copy.colour, juce::Colours::black);

    // Built from a name and a parameter alone, a ControlParameter has no custom range. The long
    // form with bounds 1 and 3 sets hasCustomRange and keeps the unit.
    const ControlParameter plain("DECAY", nullptr);
    EXPECT_FALSE(plain.hasCustomRange);
    const ControlParameter custom("X", nullptr, 2.0f, "ms", 1.0f, 3.0f, nullptr, nullptr);
    EXPECT_TRUE(custom.hasCustomRange);
    EXPECT_EQ(custom.unit, "ms");
}

namespace
{
// Builds one condition from a parameter id, the list of values it accepts and the value it holds
// now.
ParameterGroup::StateParameter condition(int id, std::vector<int> values, int current)
{
    ParameterGroup::StateParameter c;
    c.parameterId = id;
    c.values = std::move(values);
    c.currentValue = current;
    return c;
}
} // namespace

// From the table: with an empty value list, a condition holds only for a positive current value (3
// holds, 0 and -1 fail). With a list, it holds when the current value is in the list. An empty
// "any" group is off and an empty "all" group is on.
TEST(ParameterGroup, EvaluationRules)
{
    struct Case
    {
        bool matchAny;
        std::vector<ParameterGroup::StateParameter> conditions;
        bool enabled;
    };
    const std::vector<Case> cases{
        {true, {}, false},                                              // any of nothing: greyed
        {false, {}, true},                                              // all of nothing: enabled
        {false, {condition(1, {}, 3)}, true},                           // a switch at 3 holds
        {false, {condition(1, {}, 0)}, false},                          // a switch at 0 fails
        {false, {condition(1, {2, 4}, 4), condition(2, {}, 1)}, true},  // all hold
        {false, {condition(1, {2, 4}, 3), condition(2, {}, 1)}, false}, // one fails
        {true, {condition(1, {2, 4}, 3), condition(2, {}, 1)}, true},   // one holds
        {true, {condition(1, {2, 4}, 3), condition(2, {}, -1)}, false}, // negative is off
    };
    // Each case gets a fresh group, and its index goes into the failure message.
    for (size_t i = 0; i < cases.size(); ++i)
    {
        ParameterGroup group;
        group.matchAny = cases[i].matchAny;
        group.conditions = cases[i].conditions;
        EXPECT_EQ(group.isEnabled(), cases[i].enabled) << "case " << i;
    }

    // A change goes to the first condition on that parameter only, truncated towards zero.
    ParameterGroup group;
    // Both conditions watch parameter 5. takeValue returns true, writes -1 to the first one only
    // (-1.7 truncates to -1, not -2) and raises needsUpdate. Id 6 has no condition, so it returns
    // false.
    group.conditions = {condition(5, {}, 0), condition(5, {}, 0)};
    EXPECT_TRUE(group.takeValue(5, -1.7f));
    EXPECT_EQ(static_cast<int>(group.conditions[0].currentValue), -1);
    EXPECT_EQ(static_cast<int>(group.conditions[1].currentValue), 0);
    EXPECT_TRUE(static_cast<bool>(group.needsUpdate));
    EXPECT_FALSE(group.takeValue(6, 1.0f));
}

// currentValue picks one of the controlSets by index. -1, 2 (equal to the set count) and 7 are all
// out of range and show nothing.
TEST(MutableGroup, ShowsOnlyTheCurrentSet)
{
    MutableGroup group;
    group.controlSets = {{1, 2}, {2, 3}};
    for (int current : {-1, 2, 7})
    {
        group.currentValue = current;
        EXPECT_TRUE(group.getVisibleControls().empty()) << current;
    }
    group.currentValue = 1;
    // Index 1 picks the second set.
    EXPECT_EQ(group.getVisibleControls(), (std::vector<int>{2, 3}));
    // Control 2 is in both sets: hidden with all, then shown with either set.
    EXPECT_EQ(group.getAllControls(), (std::vector<int>{1, 2, 2, 3}));
}

namespace
{
// A minimal design that overrides the four virtuals. The logo is a member, so the test can compare
// its address with what build stores.
class TestDesign : public PluginDesign
{
public:
    std::vector<Page*> getUiStack() override { return {}; }
    // One entry, for id 22, of type 0.
    std::map<int, ParameterUISettings> getUiSettings() override { return {{22, {"TUNE", 0}}}; }
    juce::XmlElement* getKorvenLogo() override { return &logo; }
    std::vector<juce::String> getCategories() override { return {"Kick"}; }

    juce::XmlElement logo{"svg"};
};
} // namespace

// The stale entry at id 3 is gone after build, so build replaces the settings rather than merging
// them. The size is checked before the indexed reads below.
TEST(PluginDesign, BuildCollectsTheDescriptionAndModulationColours)
{
    TestDesign design;
    design.uiSettings[3] = {"OLD", 2};
    ProductInfo product;
    product.identifier = "brimvale-id";
    design.build(product);
    EXPECT_EQ(design.uiSettings.size(), 1u);
    EXPECT_EQ(design.uiSettings[22].name, "TUNE");
    // A parameter without an entry gets a default record: no control.
    EXPECT_EQ(design.uiSettings[0].type, -1);
    // The header takes the overridden logo, categories and the product passed to build. appLogo
    // stays null because it is not overridden, and the refresh rate is 60.
    EXPECT_EQ(design.headerSettings.korvenLogo, &design.logo);
    EXPECT_EQ(design.headerSettings.appLogo, nullptr);
    EXPECT_EQ(design.headerSettings.categories, (std::vector<juce::String>{"Kick"}));
    EXPECT_EQ(design.headerSettings.product.identifier, "brimvale-id");
    EXPECT_EQ(design.getRefreshRate(), 60);

    // The match is exact and case-sensitive: only "None" gives the background colour, while "none"
    // and the empty string fall back to white.
    EXPECT_EQ(design.getCustomColorForModulationDestination("None"), Korven::background);
    EXPECT_EQ(design.getCustomColorForModulationDestination("none"), Korven::white);
    EXPECT_EQ(design.getCustomColorForModulationDestination(""), Korven::white);
}

// Upper-cases and puts a space before each capital after the first. Digits are not split off
// ("Step01"), and each capital in a run gets its own space ("LFO"). spaceBeforeCapitals spaces the
// same way but keeps the case.
TEST(UIContainer, ConvertStringForDisplay)
{
    EXPECT_EQ(UIContainer::convertStringForDisplay("KickPunchDecay"), "KICK PUNCH DECAY");
    EXPECT_EQ(UIContainer::convertStringForDisplay("Step01"), "STEP01");
    EXPECT_EQ(UIContainer::convertStringForDisplay("LFO"), "L F O");
    EXPECT_EQ(UIContainer::convertStringForDisplay(""), "");
    EXPECT_EQ(DropdownListContainer::spaceBeforeCapitals("HighShelf"), "High Shelf");
    EXPECT_EQ(DropdownListContainer::spaceBeforeCapitals("LFO"), "L F O");
}

// Builds containers from parameter ids on a fresh product tree, titled "T".
class Builder : public testing::Test
{
protected:
    // Extra ids become the other entries, names are passed through, and the last argument is
    // empty.
    std::unique_ptr<UIContainer> build(int id, int type, std::vector<int> extras = {},
                                       std::vector<std::string> names = {})
    {
        std::vector<ParameterBase*> others;
        for (int extra : extras)
            others.push_back(processor.entry(extra));
        return std::unique_ptr<UIContainer>(
            builder.build(processor.entry(id), "T", type, others, std::move(names), {}));
    }

    ProcessorFixture processor;
    ContainerBuilder builder;
};

// Maps each type code to the exact class built. Codes 18 and 22 get two extra parameters, and code
// 3 gets one names entry.
TEST_F(Builder, TypeTable)
{
    struct Row
    {
        int type;
        int id;
        const std::type_info& kind;
    };
    const std::vector<Row> rows{
        {0, KickTune, typeid(SliderContainer)},           {2, KickPunch, typeid(KnobContainer)},
        {3, KickWaveform, typeid(WaveformKnobContainer)}, {4, GhostMode, typeid(OnOffContainer)},
        {7, GhostMode, typeid(SimpleButtonContainer)},    {13, StepsPerBeat, typeid(RadioContainer)},
        {14, KickPeak, typeid(PeakMeterContainer)},       {15, StepsPerBeat, typeid(DropdownListContainer)},
        {18, Step01, typeid(StepSequencerContainer)},     {22, KickTune, typeid(MutableContainer)},
    };
    for (const auto& row : rows)
    {
        auto container = build(
            row.id, row.type, row.type == 18 || row.type == 22 ? std::vector<int>{2, 3} : std::vector<int>{},
            row.type == 3 ? std::vector<std::string>{"waveform|sin|tri"} : std::vector<std::string>{});
        // ASSERT stops the loop before a null container would be dereferenced.
        ASSERT_NE(container, nullptr) << row.type;
        const auto& built = *container;
        // typeid on a reference to a polymorphic object gives its most derived type, so a subclass
        // would fail this check.
        EXPECT_EQ(typeid(built), row.kind) << row.type;
        EXPECT_EQ(container->getTitle(), "T");
    }
    // The step sequencer gets one step per parameter: the main one and the extras.
    auto sequencer = build(Step01, 18, {2, 3, 4});
    // 4 steps: the main parameter plus the 3 extras.
    EXPECT_EQ(dynamic_cast<StepSequencerContainer&>(*sequencer).steps.size(), 4u);
}

// Negative codes and codes past the table give null instead of a container.
TEST_F(Builder, UnknownAndOutOfRangeCodesGiveNull)
{
    for (int type : {-1, -30, 30, 1000})
        EXPECT_EQ(build(KickTune, type, {2, 3}), nullptr) << type;
}

// A type-14 meter on KickTune has no parameter, while on KickPeak it keeps the entry it was built
// from.
TEST_F(Builder, AMeterOnAPlainParameterHasNoParameter)
{
    auto meter = build(KickTune, 14);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getParameter(), nullptr);
    auto real = build(KickPeak, 14);
    EXPECT_EQ(real->getParameter(), processor.entry(KickPeak));
}
