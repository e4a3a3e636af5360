// Every container kind of the library, built from its type code through the ContainerBuilder as a
// design would place it, on the plug-in's own parameter tree: the builder makes the right class,
// which keeps its title and main parameter, binds, refreshes and paints, reports right-clicks to its
// delegate (and none without one); a design that lists too few extra parameters is refused (null,
// and missingExtras says how many are lacking), and a main parameter of the wrong kind is passed on
// as null.

#include "UiTestSupport.h"

#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/BitFlagsGroup/BitFlagsGroupContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "UI/Controls/DoubleFilter/DoubleFilterContainer.h"
#include "UI/Controls/DoubleSlider/DoubleSliderContainer.h"
#include "UI/Controls/Filter/FilterContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiOscilloscopeContainer.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorContainer.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/SampleView/SampleViewContainer.h"
#include "UI/Controls/SimpleCurve/SimpleCurveContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"
#include "UI/Controls/XYControl/XYControlContainer.h"
#include "UI/Controls/XYMidi/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>

using namespace uitest;

namespace
{
// One placement: the type code, the parameter ids (main first, then the extras), the names, the
// class the builder must make, and how many extras the kind needs (with fewer it is refused).
struct KindRow
{
    UIType type;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::type_index expected;
    size_t requiredExtras;
};

// One row per kind in type order; a kind with a second way of being placed (double filter with
// five extras, simple curve with its optional extras, waveshaper with drive only) has a second row.
const std::vector<KindRow>& kindRows()
{
    static const std::vector<KindRow> rows{
        {UIType::DoubleSlider, {KickTune, KickPunchDecay}, {}, typeid(DoubleSliderContainer), 1},
        {UIType::OnOffGroup,
         {GhostMode, MidiNotes, Trigger},
         {"GHOST", "MIDI", "TRIG"},
         typeid(OnOffGroupContainer),
         0},
        {UIType::BitFlagsGroup, {SequenceLength}, {"1", "2", "4", "8"}, typeid(BitFlagsGroupContainer), 0},
        {UIType::XYControl, {KickPunch, KickHardness}, {}, typeid(XYControlContainer<XYControlView>), 1},
        {UIType::TimeStopXYControl,
         {KickPunch, KickHardness, KickDecay},
         {},
         typeid(TimeStopXYControlContainer),
         2},
        {UIType::XYMidi, {KickPunch, KickHardness}, {}, typeid(XYMidiContainer), 1},
        {UIType::Filter, {KickTune, CompressorRatio}, {}, typeid(FilterContainer), 1},
        {UIType::DoubleFilter,
         {KickTune, KickBody, KickTune, KickImpact},
         {},
         typeid(DoubleFilterContainer),
         3},
        {UIType::DoubleFilter,
         {KickTune, KickBody, SequenceLength, KickTune, KickImpact, SequenceLength},
         {},
         typeid(DoubleFilterContainer),
         3},
        {UIType::MultiOscilloscope, {KickPeak}, {}, typeid(MultiOscilloscopeContainer), 0},
        {UIType::GranulizerView, {SourcePeak}, {}, typeid(GranulizerViewContainer), 0},
        {UIType::CurveSequencer,
         {Step01, Step01 + 1, Step01 + 2, Step01 + 3, Step01 + 4, Step01 + 5, Step01 + 6, Step01 + 7},
         {},
         typeid(CurveSequencerContainer),
         0},
        {UIType::WaveshaperView, {KickHardness}, {}, typeid(WaveshaperViewContainer), 0},
        {UIType::WaveshaperView,
         {KickHardness, KickBody, KickImpact},
         {},
         typeid(WaveshaperViewContainer),
         2},
        {UIType::PhaserView, {KickTune, KickBody}, {}, typeid(PhaserViewContainer), 1},
        {UIType::ADSR, {KickPunch, KickPunchDecay, KickDecay, KickVolume}, {}, typeid(ADSRContainer), 0},
        {UIType::FireflyView, {KickPeak}, {}, typeid(FireflyViewContainer), 0},
        {UIType::WavetableView, {KickWaveform, GhostMode}, {}, typeid(WavetableViewContainer), 1},
        {UIType::SimpleCurve, {KickPunch}, {}, typeid(SimpleCurveContainer), 0},
        {UIType::SimpleCurve, {KickPunch, KickPeak, GhostMode}, {}, typeid(SimpleCurveContainer), 0},
        {UIType::CompressorView,
         {KickPeak, CompressorThreshold, CompressorRatio},
         {},
         typeid(CompressorViewContainer),
         2},
        {UIType::MultibandCompressor,
         {SourcePeak, CompressorThreshold, CompressorRatio, CompressorAttack, CompressorRelease,
          CompressorMakeUp, KickVolume},
         {},
         typeid(MultibandCompressorContainer),
         0},
        {UIType::SampleView,
         {KickPeak, KickPunch, KickDecay, KickBody, KickImpact},
         {},
         typeid(SampleViewContainer),
         0},
    };
    return rows;
}

} // namespace

TEST(ContainerKinds, EachTypeCodeBuildsItsKindThatBindsPaintsAndReportsRightClicks)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    for (const auto& row : kindRows())
    {
        const auto code = static_cast<int>(row.type);
        SCOPED_TRACE("type " + std::to_string(code) + " with " + std::to_string(row.ids.size()) + " ids");
        std::vector<ParameterBase*> extras;
        for (size_t i = 1; i < row.ids.size(); ++i)
            extras.push_back(processor.entry(row.ids[i]));
        auto* main = processor.entry(row.ids[0]);
        std::unique_ptr<UIContainer> container(
            builder.build(main, "KIND", code, extras, row.names, {Korven::green}));
        ASSERT_NE(container, nullptr);
        const UIContainer& built = *container;
        EXPECT_EQ(std::type_index(typeid(built)), row.expected);
        EXPECT_EQ(container->getTitle(), "KIND");
        EXPECT_EQ(container->getParameter(), main);

        container->setSize(240, 160);
        processor.attach(*container);
        container->setMainColor(Korven::orange);
        container->setIsGrey(true);
        container->setIsGrey(false);
        container->update();
        juce::Image image(juce::Image::ARGB, 240, 160, true);
        {
            juce::Graphics g(image);
            container->paintEntireComponent(g, true);
        }
        EXPECT_GT(coverage(image, image.getBounds(), Korven::orange) +
                      coverage(image, image.getBounds(), juce::Colours::white) +
                      coverage(image, image.getBounds(), Korven::blackScreen),
                  0.01f);

        // Right-clicks: nothing without a delegate, the title with one.
        const juce::Point<float> p{110.0f, 100.0f};
        container->mouseDown(mouseEvent(*container, p, Button::right, p));
        RightClickRecorder spy;
        container->delegate = &spy;
        container->mouseDown(mouseEvent(*container, p, Button::right, p));
        container->mouseUp(mouseEvent(*container, p, Button::right, p));
        ASSERT_EQ(spy.calls.size(), 1u);
        ASSERT_EQ(spy.calls[0].size(), 1u);
        EXPECT_EQ(spy.calls[0][0].name, "KIND");

        EXPECT_EQ(builder.missingExtras(code, extras.size()), 0u);
        if (row.requiredExtras > 0)
        {
            extras.resize(row.requiredExtras - 1);
            EXPECT_EQ(builder.missingExtras(code, extras.size()), 1u);
            EXPECT_EQ(builder.build(main, "KIND", code, extras, row.names, {}), nullptr);
        }
    }
}

TEST(ContainerKinds, MainParameterOfTheWrongKindIsPassedOnAsNull)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    auto* engine = processor.entry(KickTune);
    auto* one = processor.entry(KickBody);
    // The display kinds read a display-only parameter; a host parameter is not one. They are built
    // around a null parameter and still attach and refresh.
    for (auto type : {UIType::MultiOscilloscope, UIType::GranulizerView, UIType::FireflyView,
                      UIType::CompressorView, UIType::MultibandCompressor, UIType::SampleView})
    {
        SCOPED_TRACE(static_cast<int>(type));
        std::unique_ptr<UIContainer> c(
            builder.build(engine, "X", static_cast<int>(type), {one, one}, {}, {}));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getParameter(), nullptr);
        c->setSize(200, 120);
        processor.attach(*c);
        c->update();
    }
    // And the reverse: an engine kind given a display-only parameter.
    std::unique_ptr<UIContainer> waveshaper(
        builder.build(processor.entry(KickPeak), "X", static_cast<int>(UIType::WaveshaperView), {}, {}, {}));
    ASSERT_NE(waveshaper, nullptr);
    EXPECT_EQ(waveshaper->getParameter(), nullptr);
    processor.attach(*waveshaper);
    waveshaper->update();
}

namespace
{
// A kind of the product's own, outside the library: a swatch of its colour below the title.
class SwatchContainer : public UIContainer
{
public:
    SwatchContainer(ParameterBase* mainParameter, std::string swatchTitle, ParameterBase* second)
        : UIContainer(mainParameter, std::move(swatchTitle)), extra(second)
    {
    }
    void attach(juce::AudioProcessorValueTreeState&) override { attached = true; }
    void paint(juce::Graphics& g) override
    {
        UIContainer::paint(g);
        g.setColour(mainColor);
        g.fillRect(getLocalBounds().withTrimmedTop(static_cast<int>(getLabelHeight())));
    }

    ParameterBase* extra;
    bool attached = false;
};
} // namespace

TEST(ContainerKinds, AKindRegisteredOutsideTheLibraryIsBuiltAttachedAndDrawn)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    constexpr int code = 100;
    auto* main = processor.entry(KickTune);
    auto* second = processor.entry(KickBody);
    EXPECT_EQ(builder.build(main, "OWN", code, {second}, {}, {}), nullptr); // no such kind yet

    // One registration line, with one extra parameter the kind cannot do without.
    builder.registerKind(
        code,
        [](const ContainerBuilder::Placement& p)
        { return std::make_unique<SwatchContainer>(p.parameter, p.name, p.extras[0]); },
        1);
    EXPECT_EQ(builder.missingExtras(code, 0), 1u);
    EXPECT_EQ(builder.build(main, "OWN", code, {}, {}, {}), nullptr);

    std::unique_ptr<UIContainer> built(builder.build(main, "OWN", code, {second}, {}, {}));
    auto* swatch = dynamic_cast<SwatchContainer*>(built.get());
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->getParameter(), main);
    EXPECT_EQ(swatch->extra, second);
    processor.attach(*swatch);
    EXPECT_TRUE(swatch->attached);
    swatch->setSize(120, 80);
    swatch->setMainColor(Korven::green);
    juce::Image image(juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g(image);
        swatch->paintEntireComponent(g, true);
    }
    EXPECT_GT(coverage(image, image.getBounds(), Korven::green), 0.5f);

    // The library's kinds stay as they were.
    EXPECT_NE(builder.build(main, "KNOB", static_cast<int>(UIType::Knob), {}, {}, {}), nullptr);
}
