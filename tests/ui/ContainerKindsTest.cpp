// Every container kind of the library, built from its type code through the ContainerBuilder with
// parameters of the plug-in's own tree: the builder makes the right kind, the kind binds, refreshes
// and paints, reports right-clicks to its delegate (and none without one), and a design that
// lists too few extra parameters is refused with std::out_of_range.

#include "UiTestSupport.h"

#include "UI/Controls/BitFlagsGroup/BitFlagsGroupContainer.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/DoubleFilter/DoubleFilterContainer.h"
#include "UI/Controls/DoubleSlider/DoubleSliderContainer.h"
#include "UI/Controls/Filter/FilterContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainer.h"
#include "UI/Controls/SimpleCurve/SimpleCurveContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"
#include "UI/Controls/XYControl/XYControlContainer.h"
#include "UI/Controls/XYMidi/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace uitest;

namespace
{
template <typename Kind> bool isA(UIContainer* container)
{
    return dynamic_cast<Kind*>(container) != nullptr;
}

struct KindRow
{
    UIType type;
    int main;                // product parameter id
    std::vector<int> extras; // product parameter ids
    std::vector<std::string> names;
    bool (*isKind)(UIContainer*);
    size_t requiredExtras; // with fewer the builder throws std::out_of_range
};

// One row per kind.
const std::vector<KindRow>& kindRows()
{
    static const std::vector<KindRow> rows{
        {UIType::DoubleSlider, KickTune, {KickPunchDecay}, {}, &isA<DoubleSliderContainer>, 1},
        {UIType::OnOffGroup,
         GhostMode,
         {MidiNotes, Trigger},
         {"GHOST", "MIDI", "TRIG"},
         &isA<OnOffGroupContainer>,
         0},
        {UIType::BitFlagsGroup, SequenceLength, {}, {"1", "2", "4", "8"}, &isA<BitFlagsGroupContainer>, 0},
        {UIType::XYControl, KickPunch, {KickHardness}, {}, &isA<XYControlContainer<XYControlView>>, 1},
        {UIType::TimeStopXYControl,
         KickPunch,
         {KickHardness, KickDecay},
         {},
         &isA<TimeStopXYControlContainer>,
         2},
        {UIType::XYMidi, KickPunch, {KickHardness}, {}, &isA<XYMidiContainer>, 1},
        {UIType::Filter, KickTune, {CompressorRatio}, {}, &isA<FilterContainer>, 1},
        {UIType::DoubleFilter,
         KickTune,
         {KickBody, KickTune, KickImpact},
         {},
         &isA<DoubleFilterContainer>,
         3},
        {UIType::DoubleFilter,
         KickTune,
         {KickBody, SequenceLength, KickTune, KickImpact, SequenceLength},
         {},
         &isA<DoubleFilterContainer>,
         3},
        {UIType::FireflyView, KickPeak, {}, {}, &isA<FireflyViewContainer>, 0},
        {UIType::SimpleCurve, KickPunch, {}, {}, &isA<SimpleCurveContainer>, 0},
        {UIType::SimpleCurve, KickPunch, {KickPeak, GhostMode}, {}, &isA<SimpleCurveContainer>, 0},
    };
    return rows;
}

struct RightClickSpy : UIContainerDelegate
{
    void onRightClickOnControl(std::vector<ControlParameter> list) override
    {
        for (auto& p : list)
            names.push_back(p.name);
    }
    std::vector<juce::String> names;
};
} // namespace

TEST(ContainerKinds, BuilderMakesEachKindFromItsTypeCode)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    for (const auto& row : kindRows())
    {
        const auto code = static_cast<int>(row.type);
        std::vector<ParameterBase*> extras;
        for (int id : row.extras)
            extras.push_back(processor.entry(id));
        std::unique_ptr<UIContainer> container(
            builder.build(processor.entry(row.main), "KIND", code, extras, row.names, {Korven::green}));
        ASSERT_NE(container, nullptr) << code;
        EXPECT_TRUE(row.isKind(container.get())) << code;
        EXPECT_EQ(container->getParameter(), processor.entry(row.main)) << code;

        container->setSize(220, 160);
        container->attach(processor.tree());
        container->setMainColor(Korven::orange);
        container->setIsGrey(true);
        container->setIsGrey(false);
        container->update();
        juce::Image image(juce::Image::ARGB, 220, 160, true);
        {
            juce::Graphics g(image);
            container->paintEntireComponent(g, true);
        }
        EXPECT_GT(coverage(image, image.getBounds(), Korven::orange) +
                      coverage(image, image.getBounds(), juce::Colours::white),
                  0.002f)
            << code;

        // Right-clicks: nothing without a delegate, the title with one.
        const juce::Point<float> p{110.0f, 100.0f};
        container->mouseDown(mouseEvent(*container, p, Button::right, p));
        RightClickSpy spy;
        container->delegate = &spy;
        container->mouseDown(mouseEvent(*container, p, Button::right, p));
        container->mouseUp(mouseEvent(*container, p, Button::right, p));
        ASSERT_EQ(spy.names.size(), 1u) << code;
        EXPECT_EQ(spy.names[0], "KIND") << code;

        if (row.requiredExtras > 0)
        {
            extras.resize(row.requiredExtras - 1);
            EXPECT_THROW(builder.build(processor.entry(row.main), "KIND", code, extras, row.names, {}),
                         std::out_of_range)
                << code;
        }
    }
}

TEST(ContainerKinds, MainParameterOfTheWrongKindIsPassedOnAsNull)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    // A firefly reads a display-only parameter; a host parameter is not one.
    std::unique_ptr<UIContainer> firefly(
        builder.build(processor.entry(KickTune), "", static_cast<int>(UIType::FireflyView), {}, {}, {}));
    ASSERT_NE(firefly, nullptr);
    EXPECT_EQ(firefly->getParameter(), nullptr);
    firefly->attach(processor.tree());
    firefly->update();
}
