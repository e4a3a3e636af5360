// Every container kind the builder knows, built from its type code as a design would place it,
// on the plug-in's real parameter tree: the right class comes out, it attaches, refreshes and
// paints; missing required extra parameters throw.

#include "UiTestSupport.h"

#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiOscilloscopeContainer.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/SampleView/SampleViewContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>

using namespace uitest;

namespace
{
// One placement: the type code, the parameter ids (main first, then the extras), the names.
struct KindRow
{
    int type;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::type_index expected;
};

const std::vector<KindRow>& kindRows()
{
    static const std::vector<KindRow> rows{
        {16, {KickPeak}, {}, typeid(MultiOscilloscopeContainer)},
        {17, {SourcePeak}, {}, typeid(GranulizerViewContainer)},
        {19,
         {Step01, Step01 + 1, Step01 + 2, Step01 + 3, Step01 + 4, Step01 + 5, Step01 + 6, Step01 + 7},
         {},
         typeid(CurveSequencerContainer)},
        {20, {KickHardness}, {}, typeid(WaveshaperViewContainer)},
        {20, {KickHardness, KickBody, KickImpact}, {}, typeid(WaveshaperViewContainer)},
        {21, {KickTune, KickBody}, {}, typeid(PhaserViewContainer)},
        {23, {KickPunch, KickPunchDecay, KickDecay, KickVolume}, {}, typeid(ADSRContainer)},
        {25, {KickWaveform, GhostMode}, {}, typeid(WavetableViewContainer)},
        {27, {KickPeak, CompressorThreshold, CompressorRatio}, {}, typeid(CompressorViewContainer)},
        {28,
         {SourcePeak, CompressorThreshold, CompressorRatio, CompressorAttack, CompressorRelease,
          CompressorMakeUp, KickVolume},
         {},
         typeid(MultibandCompressorContainer)},
        {29, {KickPeak, KickPunch, KickDecay, KickBody, KickImpact}, {}, typeid(SampleViewContainer)},
    };
    return rows;
}

std::unique_ptr<UIContainer> buildRow(ProcessorFixture& processor, const KindRow& row)
{
    std::vector<ParameterBase*> extras;
    for (size_t i = 1; i < row.ids.size(); ++i)
        extras.push_back(processor.entry(row.ids[i]));
    return std::unique_ptr<UIContainer>(
        ContainerBuilder().build(processor.entry(row.ids[0]), "KIND", row.type, extras, row.names, {}));
}
} // namespace

TEST(ContainerKinds, EachTypeCodeBuildsItsKindThatAttachesAndPaints)
{
    ProcessorFixture processor;
    for (const auto& row : kindRows())
    {
        SCOPED_TRACE("type " + std::to_string(row.type) + " with " + std::to_string(row.ids.size()) + " ids");
        auto container = buildRow(processor, row);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(std::type_index(typeid(*container)), row.expected);
        EXPECT_EQ(container->getTitle(), "KIND");
        EXPECT_EQ(container->getParameter(), processor.entry(row.ids[0]));
        container->setSize(240, 160);
        container->attach(processor.tree());
        container->setMainColor(Korven::orange);
        container->setIsGrey(true);
        container->setIsGrey(false);
        container->update();
        juce::Image image(juce::Image::ARGB, 240, 160, true);
        juce::Graphics g(image);
        container->paintEntireComponent(g, true);
        EXPECT_GT(coverage(image, image.getBounds(), Korven::orange) +
                      coverage(image, image.getBounds(), Korven::blackScreen),
                  0.01f);
    }
}

TEST(ContainerKinds, MissingRequiredExtrasThrowAndWrongMainKindsArePassedOnAsNull)
{
    ProcessorFixture processor;
    ContainerBuilder builder;
    auto* main = processor.entry(KickTune);
    auto* one = processor.entry(KickBody);
    // Phaser and wavetable need element 0, the compressor elements 0 and 1, the three-parameter
    // waveshaper element 1 once it has any.
    EXPECT_THROW(builder.build(main, "X", 21, {}, {}, {}), std::out_of_range);
    EXPECT_THROW(builder.build(main, "X", 25, {}, {}, {}), std::out_of_range);
    EXPECT_THROW(builder.build(processor.entry(KickPeak), "X", 27, {one}, {}, {}), std::out_of_range);
    EXPECT_THROW(builder.build(main, "X", 20, {one}, {}, {}), std::out_of_range);

    // A display kind given an engine parameter (and the reverse) is built around a null
    // parameter and still attaches and refreshes.
    for (int type : {16, 17, 27, 28, 29})
    {
        std::unique_ptr<UIContainer> c(builder.build(main, "X", type, {one, one}, {}, {}));
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->getParameter(), nullptr) << type;
        c->setSize(200, 120);
        c->attach(processor.tree());
        c->update();
    }
    std::unique_ptr<UIContainer> waveshaper(builder.build(processor.entry(KickPeak), "X", 20, {}, {}, {}));
    ASSERT_NE(waveshaper, nullptr);
    EXPECT_EQ(waveshaper->getParameter(), nullptr);
    waveshaper->attach(processor.tree());
    waveshaper->update();
}
