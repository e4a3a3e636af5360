// One picture of every library container kind, side by side at a readable size, built from its
// type code through the builder on the plug-in's parameter tree and given something to show.
// Written as container-gallery.png with the other pictures; the check only makes sure that each
// cell drew something.

#include "UiTestSupport.h"

#include "Common/DSPKernel.h"
#include "UI/Controls/ContainerBuilder.h"
#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiOscilloscopeContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/SampleView/SampleViewContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace uitest;

namespace
{
struct GalleryRow
{
    int type;
    std::vector<int> ids; // main first, then the extras
    std::vector<std::string> names;
    const char* title;
};

const std::vector<GalleryRow>& galleryRows()
{
    static const std::vector<GalleryRow> rows{
        {16, {KickPeak}, {}, "MULTI OSCILLOSCOPE"},
        {17, {SourcePeak}, {}, "GRANULIZER"},
        {19,
         {Step01, Step01 + 1, Step01 + 2, Step01 + 3, Step01 + 4, Step01 + 5, Step01 + 6, Step01 + 7},
         {},
         "CURVE SEQUENCER"},
        {20, {KickHardness, KickBody, KickImpact}, {}, "WAVESHAPER"},
        {21, {KickTune, KickBody}, {}, "PHASER"},
        {23, {KickPunch, KickPunchDecay, KickDecay, KickVolume}, {}, "ADSR"},
        {25, {KickWaveform, GhostMode}, {}, "WAVETABLE"},
        {27, {KickPeak, CompressorThreshold, CompressorRatio}, {}, "COMPRESSOR"},
        {28,
         {SourcePeak, CompressorThreshold, CompressorRatio, CompressorAttack, CompressorRelease,
          CompressorMakeUp, KickVolume},
         {},
         "MULTIBAND"},
        {29, {KickPeak, KickPunch, KickDecay, KickBody, KickImpact}, {}, "SAMPLE"},
    };
    return rows;
}

// Gives each kind something to show beyond its parameters' defaults.
void feed(UIContainer& container)
{
    if (auto* scope = dynamic_cast<MultiOscilloscopeContainer*>(&container))
    {
        scope->setDelayTime(15.0f);
        auto& curves = scope->getCurves();
        curves.setDelayLinesCount(3);
        curves.setRate(1.0f);
        curves.setLeftDepth(0.4f);
        curves.setRightDepth(0.25f);
        curves.setOffset(0.5f);
        curves.setWidth(0.5f);
        curves.setFeedback(0.3f);
    }
    if (auto* grains = dynamic_cast<GranulizerViewContainer*>(&container))
        grains->setGrains({{0.05f, 0.2f, 0.9f, -0.5f},
                           {0.3f, 0.15f, 0.6f, 0.4f},
                           {0.55f, 0.3f, 1.0f, 0.0f},
                           {0.8f, 0.12f, 0.5f, 1.0f}});
    if (auto* curves = dynamic_cast<CurveSequencerContainer*>(&container))
    {
        const float levels[] = {1.0f, 0.25f, 0.66f, 0.5f, 0.0f, 0.75f, 0.33f, 1.0f};
        for (size_t i = 0; i < curves->getStepCount(); ++i)
            curves->getStep(i).writeNormalised(levels[i]);
        curves->setResolution(4);
        curves->setRandomness(0.1f);
        curves->setReferecenceValues({0.5f, 0.5f, 0.5f, 0.5f});
        curves->blinkStep(2);
    }
    if (auto* shaper = dynamic_cast<WaveshaperViewContainer*>(&container))
        shaper->setAlgorithm(WaveshaperWindow::Algorithm::Foldback);
    if (auto* phaser = dynamic_cast<PhaserViewContainer*>(&container))
    {
        phaser->setNotchesCount(3);
        phaser->setFeedback(0.4f);
    }
    if (auto* table = dynamic_cast<WavetableViewContainer*>(&container))
    {
        std::vector<std::vector<float>> frames;
        for (int f = 0; f < 12; ++f)
        {
            std::vector<float> frame;
            for (int i = 0; i < 128; ++i)
            {
                const float t = static_cast<float>(i) / 128.0f * juce::MathConstants<float>::twoPi;
                frame.push_back(std::sin(t) * (1.0f - static_cast<float>(f) / 12.0f) +
                                std::sin(3.0f * t) * static_cast<float>(f) / 24.0f);
            }
            frames.push_back(frame);
        }
        table->setWavetableData(frames);
    }
    if (auto* sample = dynamic_cast<SampleViewContainer*>(&container))
    {
        juce::AudioBuffer<float> buffer(1, 4000);
        for (int i = 0; i < 4000; ++i)
            buffer.setSample(
                0, i, std::sin(0.02f * static_cast<float>(i)) * std::exp(-static_cast<float>(i) / 1500.0f));
        sample->updateSampleBuf(buffer);
        sample->onStartValueChanged(0.05f);
        sample->onLoopStartValueChanged(0.4f);
        sample->onEndValueChanged(0.85f);
        sample->updateCrossfade(0.3f);
        sample->getSampleView().getReadHeadsView().setReadHeads({0.5f, 0.62f});
    }
}
} // namespace

TEST(ContainerGallery, EveryKindSideBySide)
{
    ProcessorFixture processor;
    processor.setValue(CompressorThreshold, -24.0f);
    processor.setValue(CompressorRatio, 4.0f);
    processor.setValue(KickHardness, processor.parameter(KickHardness)->max * 0.6f);
    processor.setValue(KickTune,
                       (processor.parameter(KickTune)->min + processor.parameter(KickTune)->max) * 0.5f);
    processor.get().getKernel()->setValueSlot(KickPeak, 92.0f);
    processor.get().getKernel()->setValueSlot(SourcePeak, 88.0f);

    const int columns = 4;
    const int cellWidth = 300;
    const int cellHeight = 220;
    const auto& rows = galleryRows();
    const int rowCount = (static_cast<int>(rows.size()) + columns - 1) / columns;
    juce::Component board;
    board.setSize(columns * cellWidth, rowCount * cellHeight);
    std::vector<std::unique_ptr<UIContainer>> containers;
    const juce::Colour colours[] = {Korven::blue, Korven::orange, Korven::green, Korven::mauve, Korven::red};
    ContainerBuilder builder;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        std::vector<ParameterBase*> extras;
        for (size_t k = 1; k < row.ids.size(); ++k)
            extras.push_back(processor.entry(row.ids[k]));
        std::unique_ptr<UIContainer> c(
            builder.build(processor.entry(row.ids[0]), row.title, row.type, extras, row.names, {}));
        ASSERT_NE(c, nullptr) << row.title;
        c->setMainColor(colours[i % 5]);
        c->attach(processor.tree());
        const int x = static_cast<int>(i) % columns * cellWidth;
        const int y = static_cast<int>(i) / columns * cellHeight;
        c->setBounds(x + 6, y + 6, cellWidth - 12, cellHeight - 12);
        board.addAndMakeVisible(*c);
        c->update();
        feed(*c);
        containers.push_back(std::move(c));
    }
    const auto image = snapshot(board, "container-gallery");
    for (size_t i = 0; i < containers.size(); ++i)
    {
        const auto cell = containers[i]->getBounds().withTrimmedTop(30);
        EXPECT_GT(coverage(image, cell, colours[i % 5]) + coverage(image, cell, juce::Colours::white), 0.003f)
            << rows[i].title;
    }
}
