// The library's drawing kinds on the product's parameter tree: what each takes from its
// parameters and published values, what it writes back, and the behaviour that sets it apart.

#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"

#include "Common/DSPKernel.h"
#include "UI/Controls/ADSR/ADSRContainer.h"
#include "UI/Controls/Compressor/CompressorViewContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/Granulizer/GranulizerViewContainer.h"
#include "UI/Controls/MultiOscilloscope/MultiCurvesComponent.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorContainer.h"
#include "UI/Controls/NoteScale/NoteScale.h"
#include "UI/Controls/Phaser/PhaserViewContainer.h"
#include "UI/Controls/SimpleCurve/SimpleCurveContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperViewContainer.h"
#include "UI/Controls/Wavetable/WavetableViewContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

using namespace uitest;

namespace
{
// Counts the repaints a component asks for: JUCE hands every repaint of a component to its
// cached image first.
struct RepaintCounter : juce::CachedComponentImage
{
    // Nothing is drawn; only the invalidations are counted.
    void paint(juce::Graphics&) override {}
    // Each whole-component invalidation counts as one repaint.
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    // A partial invalidation counts as a repaint too.
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}
    // Read and reset directly by the tests.
    int count = 0;
};
} // namespace

// Five sliders: the main parameter first, then the four others in order. The shared "Env" prefix
// is dropped from each title, and any name containing "Velocity" is titled just "VELOCITY". No
// slider has a margin.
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
    // "VelocitySens" and "EnvAttack" share no prefix, so the attack title keeps "ENV", spaced by
    // capitals.
    ADSRContainer two(&other, {&attack}, "E");
    EXPECT_EQ(two.getSlider(0).getTitle(), "VELOCITY");
    EXPECT_EQ(two.getSlider(1).getTitle(), "ENV ATTACK");
}

// Slider 0 belongs to KickPunch and slider i to the i-th extra, so parameter index 2 is KickDecay.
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
    processor.attach(adsr);
    adsr.update();
    // At its maximum, KickDecay normalises to 1.0 after the next update.
    processor.setValue(KickDecay, processor.parameter(KickDecay)->max);
    adsr.update();
    EXPECT_FLOAT_EQ(adsr.getValueForParameter(2), 1.0f);
    // The shape's sustain plateau is then at the top of its area.
    const auto area = juce::Rectangle<float>(0, 0, 100, 50);
    // The third corner starts the sustain plateau. y grows downwards, so 0 is the top edge of the
    // 100 by 50 area.
    EXPECT_FLOAT_EQ(adsr.getShape().corners(area)[2].y, 0.0f);

    auto& slider = adsr.getSlider(1);
    const juce::Point<float> p(3.0f, 30.0f);
    // JUCE delivers the press to the slider's own listeners and to every enclosing container's.
    slider.mouseDown(mouseEvent(slider, p, Button::right, p));
    adsr.mouseDown(mouseEvent(adsr, p, Button::right, p, 1, false, &slider));
    ASSERT_EQ(delegate.calls.size(), 1u);
    // The report names the slider's own parameter, not the container's main one.
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(KickPunchDecay));
}

// Every repaint of the window passes through the counter installed below.
TEST(Waveshaper, RepaintsOnlyWhenTheAlgorithmChanges)
{
    ProcessorFixture processor;
    WaveshaperViewContainer shaper(processor.parameter(KickHardness), "SHAPE");
    shaper.setSize(200, 150);
    processor.attach(shaper);
    auto& window = shaper.getWindow();
    // The window owns the counter once it is installed.
    auto* counter = new RepaintCounter;
    window.setCachedComponentImage(counter);
    // Cleared after installing so that only the calls below are counted.
    counter->count = 0;

    // SoftClip is already the current algorithm: setting it again asks for no repaint.
    shaper.setAlgorithm(WaveshaperWindow::Algorithm::SoftClip);
    EXPECT_EQ(counter->count, 0);
    // A change repaints once, and setting the same algorithm again repaints nothing.
    shaper.setAlgorithm(WaveshaperWindow::Algorithm::Foldback);
    EXPECT_EQ(counter->count, 1);
    shaper.setAlgorithm(WaveshaperWindow::Algorithm::Foldback);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(window.getAlgorithm(), WaveshaperWindow::Algorithm::Foldback);

    // A drive change reaches the window on the next refresh, once.
    const float before = window.transfer(0.3f);
    // The two updates add one repaint, not two: the second sees no change in drive.
    processor.setValue(KickHardness, processor.parameter(KickHardness)->max);
    shaper.update();
    shaper.update();
    EXPECT_EQ(counter->count, 2);
    EXPECT_NE(window.transfer(0.3f), before);
    // Removing the image makes the window delete the counter while the window still exists.
    window.setCachedComponentImage(nullptr);
}

// For each algorithm, at x = 0.1, 0.5 and 1.0, the curve is odd (f(-x) = -f(x)) and stays within
// ±1.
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
    // With the third value at 0, the first two do not move the curve off the identity.
    EXPECT_FLOAT_EQ(window.transfer(0.42f), 0.42f);
}

// Both parameters are null, so the window is driven only through the setters.
TEST(Phaser, DrawsOneNotchPerNotchCount)
{
    PhaserViewContainer phaser(nullptr, nullptr, "PHASER");
    phaser.setDepth(1.0f);
    phaser.setFeedback(0.0f);
    for (int notches : {1, 2, 4})
    {
        phaser.setNotchesCount(notches);
        // Over 2001 evenly spaced points, a notch is counted where the curve stops falling and the
        // sample before was under 0.1, that is, a deep local minimum. falling starts false, so the
        // first sample cannot count.
        int found = 0;
        float previous = 1.0f;
        bool falling = false;
        for (int i = 0; i <= 2000; ++i)
        {
            // The sample position is i / 2000, from 0 to 1.
            const float m = phaser.magnitudeAt(static_cast<float>(i) / 2000.0f, 0.5f, 0.3f);
            if (m > previous && falling && previous < 0.1f)
                ++found;
            falling = m < previous;
            previous = m;
        }
        EXPECT_EQ(found, notches);
    }
}

// The kernel slot for KickPeak gives the published level that the window shows.
TEST(Compressor, CurveFromThresholdAndRatioWithThePublishedLevel)
{
    ProcessorFixture processor;
    CompressorViewContainer compressor(dynamic_cast<ParameterUI*>(processor.entry(KickPeak)),
                                       processor.parameter(CompressorThreshold),
                                       processor.parameter(CompressorRatio), "COMP");
    compressor.setSize(200, 200);
    processor.attach(compressor);
    processor.setValue(CompressorThreshold, -24.0f);
    processor.setValue(CompressorRatio, 4.0f);
    processor.get().getKernel()->setValueSlot(KickPeak, 94.0f);
    compressor.update();
    auto& window = compressor.getWindow();
    EXPECT_FLOAT_EQ(window.getThreshold(), -24.0f);
    EXPECT_FLOAT_EQ(window.getLevel(), -6.0f);
    // Below the threshold the curve is the identity.
    EXPECT_FLOAT_EQ(window.outputFor(-30.0f), -30.0f);
    // Above it, the excess is divided by the ratio: -4 dB is 20 dB over -24, so with ratio 4 the
    // output is -24 + 5 = -19.
    EXPECT_FLOAT_EQ(window.outputFor(-4.0f), -24.0f + 20.0f / window.getRatio());
}

// Six parameters split into three bands of two, in order. Each band's first parameter (the
// threshold) is the band's parameter.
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
    processor.attach(bands);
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
    // The drag runs from near the top of the view to its middle.
    const float before = processor.value(CompressorThreshold);
    GestureLog log(processor.get(), processor.host(CompressorThreshold));
    const juce::Point<float> top(10.0f, 2.0f);
    const juce::Point<float> middle(10.0f, static_cast<float>(view.getHeight()) * 0.5f);
    view.mouseDown(mouseEvent(view, top, Button::left, top));
    view.mouseDrag(mouseEvent(view, middle, Button::left, top, 1, true));
    view.mouseUp(mouseEvent(view, middle, Button::left, top, 1, true));
    processor.tree().copyState();
    EXPECT_NEAR(processor.value(CompressorThreshold), -30.0f, 0.5f);
    // One gesture with two value writes, undone as one step.
    EXPECT_EQ(log.take(), "(vv)");
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(CompressorThreshold), before);

    // A right-click on a band reports that band's threshold only.
    bands.getBand(2).mouseDown(mouseEvent(bands.getBand(2), top, Button::right, top));
    bands.mouseDown(mouseEvent(bands, top, Button::right, top, 1, false, &bands.getBand(2)));
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(CompressorMakeUp));
}

// GhostMode 0 pairs with the 3D mode and 1 with 2D. The table has two frames of four samples each.
TEST(Wavetable, ToggleClicksWriteTheModeInTheirOwnUndoSteps)
{
    ProcessorFixture processor;
    WavetableViewContainer wavetable(processor.parameter(KickWaveform), processor.parameter(GhostMode),
                                     "TABLE");
    wavetable.setSize(300, 200);
    processor.attach(wavetable);
    wavetable.setWavetableData({{0.0f, 1.0f, 0.0f, -1.0f}, {0.0f, 0.5f, 0.0f, -0.5f}});
    ASSERT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::ThreeD);
    EXPECT_EQ(wavetable.getThreeDButton().getButtonText(), "3D");
    EXPECT_EQ(wavetable.getTwoDButton().getButtonText(), "2D");
    processor.tree().copyState();

    // Each click is followed by copyState, and each one is undone on its own.
    wavetable.getTwoDButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::TwoD);
    EXPECT_TRUE(wavetable.getTwoDButton().getToggleState());
    EXPECT_FALSE(wavetable.getThreeDButton().getToggleState());
    wavetable.getThreeDButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);

    // One undo takes back only the last click, back to the 2D value.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    // The mode also follows the parameter from elsewhere (an undo, the host).
    wavetable.update();
    // Two frames hold 1.0 and 0.5 at sample 1 of 4, so halfway between them gives 0.75.
    EXPECT_EQ(wavetable.getWindow().getMode(), WavetableWindow::Mode::TwoD);
    // In 2D, the frame between the two tables is their average.
    EXPECT_NEAR(wavetable.getWindow().sampleAt(0.5f, 1, 4), 0.75f, 1e-5f);
}

// The delegate is set after attaching and removed again later, so each container must read it at
// click time. Each row gives a container, the inner control clicked and the parameter it should
// report.
TEST(CompositeKinds, RightClicksOnInnerControlsReachADelegateSetAfterAttaching)
{
    ProcessorFixture processor;
    struct Row
    {
        const char* what;
        std::function<std::unique_ptr<UIContainer>()> make;
        // The inner control a right-click lands on, and the parameter it reports.
        std::function<juce::Component&(UIContainer&)> inner;
        int reported;
    };
    const Row rows[] = {
        {"envelope slider",
         [&]
         {
             // Slider 2 is the second extra, KickDecay.
             return std::make_unique<ADSRContainer>(
                 processor.parameter(KickPunch),
                 std::vector<Parameter*>{processor.parameter(KickPunchDecay), processor.parameter(KickDecay),
                                         processor.parameter(KickVolume)},
                 "ENV");
         },
         [](UIContainer& c) -> juce::Component& { return dynamic_cast<ADSRContainer&>(c).getSlider(2); },
         KickDecay},
        {"wavetable position slider",
         [&]
         {
             return std::make_unique<WavetableViewContainer>(processor.parameter(KickWaveform),
                                                             processor.parameter(GhostMode), "TABLE");
         },
         [](UIContainer& c) -> juce::Component&
         { return dynamic_cast<WavetableViewContainer&>(c).getSlider(); },
         KickWaveform},
        {"compressor band",
         [&]
         {
             // Band 1 is the middle pair, whose first parameter is KickVolume.
             return std::make_unique<MultibandCompressorContainer>(
                 dynamic_cast<ParameterUI*>(processor.entry(SourcePeak)),
                 std::vector<Parameter*>{
                     processor.parameter(CompressorThreshold), processor.parameter(CompressorRatio),
                     processor.parameter(KickVolume), processor.parameter(CompressorRelease),
                     processor.parameter(CompressorMakeUp), processor.parameter(KickBody)},
                 "BANDS");
         },
         [](UIContainer& c) -> juce::Component&
         { return dynamic_cast<MultibandCompressorContainer&>(c).getBand(1); },
         KickVolume},
    };
    for (const auto& row : rows)
    {
        auto container = row.make();
        container->setSize(300, 200);
        processor.attach(*container);
        auto& inner = row.inner(*container);
        const juce::Point<float> p(4.0f, 30.0f);
        // JUCE delivers the press to the inner control and to every enclosing container.
        const auto rightClick = [&]
        {
            inner.mouseDown(mouseEvent(inner, p, Button::right, p));
            container->mouseDown(mouseEvent(*container, p, Button::right, p, 1, false, &inner));
        };
        // With no delegate, the click must do nothing and must not be stored for later.
        rightClick(); // no delegate yet: nowhere to go
        RightClickRecorder delegate;
        container->delegate = &delegate;
        rightClick();
        ASSERT_EQ(delegate.calls.size(), 1u) << row.what;
        EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(row.reported)) << row.what;
        // Taken away again, the next click goes nowhere.
        container->delegate = nullptr;
        rightClick();
        EXPECT_EQ(delegate.calls.size(), 1u) << row.what;
    }
}

// The curve follows KickPunch, and the mode buttons write GhostMode.
TEST(SimpleCurve, DragAndModeButtonsWriteOneUndoStepEach)
{
    ProcessorFixture processor;
    SimpleCurveContainer curve(processor.parameter(KickPunch), "CURVE", nullptr,
                               processor.parameter(GhostMode));
    curve.setSize(200, 200);
    processor.attach(curve);
    processor.setValue(KickPunch, 20.0f);
    curve.update();
    processor.tree().copyState();
    auto& view = curve.getView();
    // A value of 20 shows as 0.2, which fits the 100-wide span that the drag check below assumes.
    EXPECT_FLOAT_EQ(view.getAmount(), 0.2f);

    // Up steepens: a drag of a quarter of the height upwards adds a quarter of the range.
    GestureLog log(processor.get(), processor.host(KickPunch));
    const juce::Point<float> from(50.0f, 100.0f);
    // Integer division: a quarter of the height, rounded down.
    const int up = view.getHeight() / 4;
    const juce::Point<float> to(50.0f, 100.0f - static_cast<float>(up));
    view.mouseDown(mouseEvent(view, from, Button::left, from));
    view.mouseDrag(mouseEvent(view, to, Button::left, from, 1, true));
    view.mouseUp(mouseEvent(view, to, Button::left, from, 1, true));
    processor.tree().copyState();
    EXPECT_NEAR(processor.value(KickPunch),
                20.0f + 100.0f * static_cast<float>(up) / static_cast<float>(view.getHeight()), 1e-3f);
    // One gesture with one value write, undone as one step.
    EXPECT_EQ(log.take(), "(v)");
    ASSERT_TRUE(processor.get().undo());
    EXPECT_NEAR(processor.value(KickPunch), 20.0f, 1e-3f);

    // The mode buttons: "Abs." writes 1, "Rel." 0, each its own step.
    EXPECT_EQ(curve.getRelativeButton().getButtonText(), "Rel.");
    EXPECT_EQ(curve.getAbsoluteButton().getButtonText(), "Abs.");
    curve.getAbsoluteButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    EXPECT_TRUE(curve.getAbsoluteButton().getToggleState());
    curve.getRelativeButton().onClick();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
    // The undo takes back only the "Rel." click. After update, the buttons show the absolute mode
    // again.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    curve.update();
    EXPECT_TRUE(curve.getAbsoluteButton().getToggleState());
    EXPECT_FALSE(curve.getRelativeButton().getToggleState());
}

// The marker shows the value the kernel publishes in the slot of the given entry.
TEST(SimpleCurve, MarkerFollowsAPublishedSlotAndStaysOffWithoutOne)
{
    ProcessorFixture processor;
    SimpleCurveContainer published(processor.parameter(KickPunch), "CURVE",
                                   dynamic_cast<ParameterUI*>(processor.entry(KickPeak)));
    processor.attach(published);
    processor.get().getKernel()->setValueSlot(KickPeak, 0.35f);
    published.update();
    EXPECT_FLOAT_EQ(published.getView().getMarker(), 0.35f);

    // An entry the kernel publishes nothing for: no marker, rather than one stuck at 0.
    ParameterUI elsewhere(1000, "Elsewhere");
    SimpleCurveContainer unpublished(processor.parameter(KickPunch), "CURVE", &elsewhere);
    processor.attach(unpublished);
    unpublished.update();
    EXPECT_LT(unpublished.getView().getMarker(), 0.0f);
}

TEST(Displays, SurviveNaNInfiniteAndHugeValues)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {nan, inf, -inf, 1e30f, -1e30f};
    // Paints into a cleared off-screen image. The only check is that painting returns.
    const auto paints = [](juce::Component& view)
    {
        view.setSize(160, 100);
        juce::Image image(juce::Image::ARGB, 160, 100, true);
        juce::Graphics g(image);
        view.paintEntireComponent(g, true);
    };

    // Wavetable: the position stays on the table (NaN keeps the last one) and every read is in it;
    // samples that are not numbers are drawn on the centre line.
    WavetableWindow table;
    table.setWavetableData({{0.0f, 1.0f, 0.0f, -1.0f}, {0.0f, 0.5f, 0.0f, -0.5f}});
    WavetableWindow broken;
    // The second frame holds NaN and infinity, and it is painted in both modes for each bad
    // position.
    broken.setWavetableData({{0.0f, 1.0f, 0.0f, -1.0f}, {0.0f, nan, inf, -0.5f}});
    for (float v : bad)
    {
        SCOPED_TRACE(v);
        table.setPosition(v);
        EXPECT_GE(table.getPosition(), 0.0f);
        EXPECT_LE(table.getPosition(), 1.0f);
        EXPECT_FALSE(std::isnan(table.sampleAt(v, 0, 4)));
        broken.setPosition(v);
        for (auto mode : {WavetableWindow::Mode::ThreeD, WavetableWindow::Mode::TwoD})
        {
            broken.setMode(mode);
            paints(broken);
        }
    }
    // After a valid position, NaN leaves it at 0.25.
    table.setPosition(0.25f);
    table.setPosition(nan);
    EXPECT_FLOAT_EQ(table.getPosition(), 0.25f);
    // A NaN position reads the first frame (sample 1 is 1.0), and infinity reads the last frame
    // (sample 3 is -0.5).
    EXPECT_FLOAT_EQ(table.sampleAt(nan, 1, 4), 1.0f);  // the first frame
    EXPECT_FLOAT_EQ(table.sampleAt(inf, 3, 4), -0.5f); // the last

    // Note names: none for what is not a frequency; a huge one still has a note.
    for (float v : {nan, inf, -inf})
    {
        EXPECT_EQ(NoteScale::nearestNote(v).name, "") << v;
        EXPECT_EQ(FireflyViewContainer::noteText(v), "-") << v;
    }
    // 1e30 is finite, so it still maps to a note within half a step.
    const auto huge = NoteScale::nearestNote(1e30f);
    EXPECT_FALSE(huge.name.empty());
    EXPECT_LE(std::abs(huge.offset), 0.5f);

    // Grains: the published count is whole, at least 0, at most what the slot holds; grains with
    // fields that are not numbers are left out.
    const std::pair<float, unsigned long> counts[] = {{nan, 0},    {inf, 10}, {-inf, 0}, {1e30f, 10},
                                                      {-1e30f, 0}, {3.7f, 3}, {0.5f, 0}, {10.0f, 10}};
    for (const auto& [published, count] : counts)
        EXPECT_EQ(GranulizerViewContainer::grainCount(published, 10), count) << published;
    GrainsComponent grains;
    // The second and third grains hold NaN or infinity and are dropped. The fourth holds only
    // finite values, so it stays: two grains remain.
    grains.setGrains({{0.1f, 0.2f, 1.0f, 0.0f},
                      {nan, 0.2f, 1.0f, 0.0f},
                      {0.5f, inf, 1.0f, 0.0f},
                      {0.5f, 0.2f, 1e30f, -1e30f}});
    EXPECT_EQ(grains.getGrains().size(), 2u);
    paints(grains);

    // Delay-line curves: the line count is bounded and a setting that is not a number is ignored.
    MultiCurvesComponent curves;
    // INT_MAX is clamped to maximumLines.
    curves.setDelayLinesCount(std::numeric_limits<int>::max());
    EXPECT_EQ(curves.getDelayLinesCount(), MultiCurvesComponent::maximumLines);
    for (float v : bad)
    {
        SCOPED_TRACE(v);
        curves.setDelayTime(v);
        curves.setRate(v);
        curves.setLeftDepth(v);
        curves.setRightDepth(v);
        curves.setOffset(v);
        curves.setWidth(v);
        curves.setFeedback(v);
        paints(curves);
    }
    // With only ignored settings, a fresh component keeps its defaults, so the delay it computes
    // is finite.
    MultiCurvesComponent fresh;
    fresh.setLeftDepth(nan);
    fresh.setOffset(inf);
    EXPECT_TRUE(std::isfinite(fresh.delayAt(0, 0, 0.3f)));
}
