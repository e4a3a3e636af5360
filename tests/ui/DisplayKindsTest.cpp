// The library's drawing kinds on the product's parameter tree: what each takes from its
// parameters and published values, what it writes back, and the behaviour that sets it apart.

#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"

#include "Common/DSPKernel.h"
#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorContainer.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// Counts the repaints a component asks for: JUCE hands every repaint of a component to its
// cached image first.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}
    int count = 0;
};
} // namespace

TEST(ADSR, SlidersPerParameterTitledWithoutTheSharedPrefixAndVelocity)
{
    Parameter attack(0, "EnvAttack", 0.0f, 1.0f, 0.1f, ParameterUnit::Generic);
    Parameter decay(1, "EnvDecay", 0.0f, 1.0f, 0.3f, ParameterUnit::Generic);
    Parameter sustain(2, "EnvSustain", 0.0f, 1.0f, 0.5f, ParameterUnit::Generic);
    Parameter release(3, "EnvRelease", 0.0f, 1.0f, 0.4f, ParameterUnit::Generic);
    Parameter velocity(4, "EnvVelocityAmount", 0.0f, 1.0f, 0.0f, ParameterUnit::Generic);
    ADSRContainer adsr(&attack, {&decay, &sustain, &release, &velocity}, "ENVELOPE");
    adsr.setSize(300, 200);
    ASSERT_EQ(adsr.getSliderCount(), 5u);
    const char* titles[] = {"ATTACK", "DECAY", "SUSTAIN", "RELEASE", "VELOCITY"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(adsr.getSlider(i).getTitle(), titles[i]);
        EXPECT_EQ(adsr.getSlider(i).getLeftMargin(), 0.0f);
        EXPECT_EQ(adsr.getSlider(i).getTopMargin(), 0.0f);
    }
    // The name test is on "Velocity" anywhere, also without a shared prefix.
    Parameter other(5, "VelocitySens", 0.0f, 1.0f, 0.0f, ParameterUnit::Generic);
    ADSRContainer two(&other, {&attack}, "E");
    EXPECT_EQ(two.getSlider(0).getTitle(), "VELOCITY");
    EXPECT_EQ(two.getSlider(1).getTitle(), "ENV ATTACK");
}

TEST(ADSR, ShapeFollowsTheParametersAndRightClicksOnASliderAreReportedOnce)
{
    ProcessorFixture processor;
    RightClickRecorder delegate;
    ADSRContainer adsr(processor.parameter(KickPunch),
                       {processor.parameter(KickPunchDecay), processor.parameter(KickDecay),
                        processor.parameter(KickVolume)},
                       "ENV");
    adsr.setSize(300, 200);
    adsr.delegate = &delegate;
    adsr.attach(processor.tree());
    adsr.update();
    processor.setValue(KickDecay, processor.parameter(KickDecay)->max);
    adsr.update();
    EXPECT_FLOAT_EQ(adsr.getValueForParameter(2), 1.0f);
    // The shape's sustain plateau is then at the top of its area.
    const auto area = juce::Rectangle<float>(0, 0, 100, 50);
    EXPECT_FLOAT_EQ(adsr.getShape().corners(area)[2].y, 0.0f);

    auto& slider = adsr.getSlider(1);
    const juce::Point<float> p(3.0f, 30.0f);
    // JUCE delivers the press to the slider's own listeners and to every enclosing container's.
    slider.mouseDown(mouseEvent(slider, p, Button::right, p));
    adsr.mouseDown(mouseEvent(adsr, p, Button::right, p, 1, false, &slider));
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(KickPunchDecay));
}

TEST(Waveshaper, RepaintsOnlyWhenTheAlgorithmChanges)
{
    ProcessorFixture processor;
    WaveshaperViewContainer shaper(processor.parameter(KickHardness), "SHAPE");
    shaper.setSize(200, 150);
    shaper.attach(processor.tree());
    auto& window = shaper.getWindow();
    auto* counter = new RepaintCounter;
    window.setCachedComponentImage(counter);
    counter->count = 0;

    shaper.setAlgorithm(WaveshaperWindow::Algorithm::SoftClip);
    EXPECT_EQ(counter->count, 0);
    shaper.setAlgorithm(WaveshaperWindow::Algorithm::Foldback);
    EXPECT_EQ(counter->count, 1);
    shaper.setAlgorithm(WaveshaperWindow::Algorithm::Foldback);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(window.getAlgorithm(), WaveshaperWindow::Algorithm::Foldback);

    // A drive change reaches the window on the next refresh, once.
    const float before = window.transfer(0.3f);
    processor.setValue(KickHardness, processor.parameter(KickHardness)->max);
    shaper.update();
    shaper.update();
    EXPECT_EQ(counter->count, 2);
    EXPECT_NE(window.transfer(0.3f), before);
    window.setCachedComponentImage(nullptr);
}

TEST(Waveshaper, CurvesAreOddOrBoundedAsTheirAlgorithmSays)
{
    WaveshaperWindow window;
    window.setValues(0.5f, 0.5f, 1.0f);
    for (auto algorithm : {WaveshaperWindow::Algorithm::SoftClip, WaveshaperWindow::Algorithm::HardClip,
                           WaveshaperWindow::Algorithm::Foldback, WaveshaperWindow::Algorithm::Bitcrush})
    {
        window.setAlgorithm(algorithm);
        for (float x : {0.1f, 0.5f, 1.0f})
        {
            EXPECT_NEAR(window.transfer(-x), -window.transfer(x), 1e-5f) << static_cast<int>(algorithm);
            EXPECT_LE(std::abs(window.transfer(x)), 1.0f);
        }
    }
    // Dry: the identity.
    window.setValues(0.9f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(window.transfer(0.42f), 0.42f);
}

TEST(Phaser, DrawsOneNotchPerNotchCount)
{
    PhaserViewContainer phaser(nullptr, nullptr, "PHASER");
    phaser.setDepth(1.0f);
    phaser.setFeedback(0.0f);
    for (int notches : {1, 2, 4})
    {
        phaser.setNotchesCount(notches);
        int found = 0;
        float previous = 1.0f;
        bool falling = false;
        for (int i = 0; i <= 2000; ++i)
        {
            const float m = phaser.magnitudeAt(static_cast<float>(i) / 2000.0f, 0.5f, 0.3f);
            if (m > previous && falling && previous < 0.1f)
                ++found;
            falling = m < previous;
            previous = m;
        }
        EXPECT_EQ(found, notches);
    }
}

TEST(Compressor, CurveFromThresholdAndRatioWithThePublishedLevel)
{
    ProcessorFixture processor;
    CompressorViewContainer compressor(dynamic_cast<ParameterUI*>(processor.entry(KickPeak)),
                                       processor.parameter(CompressorThreshold),
                                       processor.parameter(CompressorRatio), "COMP");
    compressor.setSize(200, 200);
    compressor.attach(processor.tree());
    processor.setValue(CompressorThreshold, -24.0f);
    processor.setValue(CompressorRatio, 4.0f);
    processor.get().getKernel()->setValueSlot(KickPeak, 94.0f);
    compressor.update();
    auto& window = compressor.getWindow();
    EXPECT_FLOAT_EQ(window.getThreshold(), -24.0f);
    EXPECT_FLOAT_EQ(window.getLevel(), -6.0f);
    EXPECT_FLOAT_EQ(window.outputFor(-30.0f), -30.0f);
    EXPECT_FLOAT_EQ(window.outputFor(-4.0f), -24.0f + 20.0f / window.getRatio());
}

TEST(MultibandCompressor, ThreeTitledBandsSplitTheParametersAndDragTheirThreshold)
{
    ProcessorFixture processor;
    RightClickRecorder delegate;
    MultibandCompressorContainer bands(dynamic_cast<ParameterUI*>(processor.entry(SourcePeak)),
                                       {processor.parameter(CompressorThreshold),
                                        processor.parameter(CompressorRatio), processor.parameter(KickVolume),
                                        processor.parameter(CompressorRelease),
                                        processor.parameter(CompressorMakeUp), processor.parameter(KickBody)},
                                       "BANDS");
    bands.setSize(300, 200);
    bands.delegate = &delegate;
    bands.attach(processor.tree());
    const char* titles[] = {"LOW", "MID", "HIGH"};
    const int firsts[] = {CompressorThreshold, KickVolume, CompressorMakeUp};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(bands.getBand(i).getTitle(), titles[i]);
        EXPECT_EQ(bands.getBand(i).getParameter(), processor.entry(firsts[i]));
    }

    // Dragging the low band's view to its middle puts the threshold at -30 dB, in one gesture
    // and one undo step.
    auto& view = bands.getBand(0).getView();
    const float before = processor.value(CompressorThreshold);
    GestureLog log(processor.get(), processor.host(CompressorThreshold));
    const juce::Point<float> top(10.0f, 2.0f);
    const juce::Point<float> middle(10.0f, static_cast<float>(view.getHeight()) * 0.5f);
    view.mouseDown(mouseEvent(view, top, Button::left, top));
    view.mouseDrag(mouseEvent(view, middle, Button::left, top, 1, true));
    view.mouseUp(mouseEvent(view, middle, Button::left, top, 1, true));
    processor.tree().copyState();
    EXPECT_NEAR(processor.value(CompressorThreshold), -30.0f, 0.5f);
    EXPECT_EQ(log.take(), "(vv)");
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(CompressorThreshold), before);

    // A right-click on a band reports that band's threshold only.
    bands.getBand(2).mouseDown(mouseEvent(bands.getBand(2), top, Button::right, top));
    bands.mouseDown(mouseEvent(bands, top, Button::right, top, 1, false, &bands.getBand(2)));
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(CompressorMakeUp));
}

TEST(Wavetable, ToggleClicksWriteTheModeInTheirOwnUndoSteps)
{
    ProcessorFixture processor;
    WavetableViewContainer wavetable(processor.parameter(KickWaveform), processor.parameter(GhostMode),
                                     "TABLE");
    wavetable.setSize(300, 200);
    wavetable.attach(processor.tree());
    wavetable.setWavetableData({{0.0f, 1.0f, 0.0f, -1.0f}, {0.0f, 0.5f, 0.0f, -0.5f}});
    ASSERT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::ThreeD);
    EXPECT_EQ(wavetable.getThreeDButton().getButtonText(), "3D");
    EXPECT_EQ(wavetable.getTwoDButton().getButtonText(), "2D");
    processor.tree().copyState();

    wavetable.getTwoDButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::TwoD);
    EXPECT_TRUE(wavetable.getTwoDButton().getToggleState());
    EXPECT_FALSE(wavetable.getThreeDButton().getToggleState());
    wavetable.getThreeDButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);

    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    // The mode also follows the parameter from elsewhere (an undo, the host).
    wavetable.update();
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::TwoD);
    // In 2D, the frame between the two tables is their average.
    EXPECT_NEAR(wavetable.getWindow().sampleAt(0.5f, 1, 4), 0.75f, 1e-5f);
}
