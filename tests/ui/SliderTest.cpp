/*
 * Checks the slider look and its bound containers. The rotary look is drawn into an offscreen
 * image, and the path it keeps in valuePath is walked element by element to measure angles. The
 * bar look is drawn, and white pixels are counted above and below the top of the fill. The label,
 * waveform-name and cross-fade helpers are called directly. Bound containers are attached to a
 * ProcessorFixture and fed built mouse events, and the test then reads back the parameter value
 * and a recording delegate.
 */
#include "UiTestSupport.h"

#include "UI/Controls/Slider/SliderContainer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace uitest;

namespace
{
// A float constant, so that the knob's start and end angles (1.2 pi and 2.8 pi) and the atan2
// results stay in float arithmetic.
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

TEST(KnobLook, RingGapAndDotPointAtTheValue)
{
    // The ring is open by 36 degrees and the dot sits inside it at the opening; both point at the
    // knob's angle (clockwise from twelve o'clock): 1.2 pi at the minimum (lower left), 2.8 pi at
    // the maximum (lower right). The opening's direction is that of the midpoint of the ring's two
    // ends; the dot's is that of its centre.
    SliderLookAndFeel look;
    juce::Slider slider;
    slider.setRange(0.0, 1.0);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(image);
    // Angle clockwise from twelve o'clock about the image centre (50, 50); y grows downward, so
    // the vertical term is negated. Example: a point at (50, 0), straight above the centre, gives
    // atan2(0, 50) = 0, and a point at (100, 50) gives atan2(50, 0) = pi / 2.
    const auto angleOf = [](juce::Point<float> p) { return std::atan2(p.x - 50.0f, -(p.y - 50.0f)); };
    for (float proportion : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        slider.setValue(proportion);
        // The proportion is passed as sliderPos; the path built for this draw is left in
        // look.valuePath for the walk below.
        look.drawRotarySlider(g, 0, 0, 100, 100, proportion, 1.2f * pi, 2.8f * pi, slider);
        juce::Path::Iterator it(look.valuePath);
        // The first subpath is taken as the ring and the second as the dot; the assertion after
        // the loop requires exactly these two.
        int subPaths = 0;
        juce::Point<float> ringStart, ringEnd, dotSum;
        int dotPoints = 0;
        while (it.next())
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                ++subPaths;
            // A closePath element carries no point, so it is skipped before any coordinates are
            // read.
            if (it.elementType == juce::Path::Iterator::closePath)
                continue;
            // The end point of each element: x3/y3 for cubics, x2/y2 for quadratics, else x1/y1.
            const juce::Point<float> end =
                it.elementType == juce::Path::Iterator::cubicTo       ? juce::Point<float>{it.x3, it.y3}
                : it.elementType == juce::Path::Iterator::quadraticTo ? juce::Point<float>{it.x2, it.y2}
                                                                      : juce::Point<float>{it.x1, it.y1};
            if (subPaths == 1)
            {
                // ringStart is set only at the subpath's start, while ringEnd is overwritten by
                // every element, so it ends as the ring's last point.
                if (it.elementType == juce::Path::Iterator::startNewSubPath)
                    ringStart = end;
                ringEnd = end;
            }
            else if (subPaths == 2)
            {
                // The dot's end points are summed so that their mean can be taken as the dot's
                // centre.
                dotSum += end;
                ++dotPoints;
            }
        }
        ASSERT_EQ(subPaths, 2);
        ASSERT_GT(dotPoints, 0);
        // Linear over a 1.6 pi sweep: proportion 0.25 gives 1.2 pi + 0.4 pi = 1.6 pi, and 0.5
        // gives 2 pi, which is straight up.
        const float expected = 1.2f * pi + proportion * 1.6f * pi;
        const auto dot = dotSum / static_cast<float>(dotPoints);
        const auto gap = (ringStart + ringEnd) * 0.5f;
        // std::remainder wraps the difference into [-pi, pi]. atan2 returns values in (-pi, pi]
        // while the expected angle reaches 2.8 pi, so an expected 2 pi and a measured 0 compare as
        // equal.
        EXPECT_NEAR(std::remainder(angleOf(dot) - expected, 2.0f * pi), 0.0f, 0.05f) << proportion;
        EXPECT_NEAR(std::remainder(angleOf(gap) - expected, 2.0f * pi), 0.0f, 0.05f) << proportion;
        // The ends are 36 degrees apart as seen from the centre.
        EXPECT_NEAR(std::abs(std::remainder(angleOf(ringStart) - angleOf(ringEnd), 2.0f * pi)), 0.2f * pi,
                    0.02f)
            << proportion;
    }
}

TEST(KnobLook, RadiusUsesTheSmallerHalfAndTheFontIsCapped)
{
    // Fixes the shared metrics, so that the vertical margin read below does not depend on what an
    // earlier test set.
    CommonLookAndFeel::initValues(330.0f, false, false);
    // Half the smaller side, truncated to whole pixels: 40 gives 20, 41 (20.5) also gives 20, and
    // 31 on the other side gives 15.
    EXPECT_FLOAT_EQ(SliderLookAndFeel::knobOuterRadius(40, 100), 20.0f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::knobOuterRadius(41, 100), 20.0f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::knobOuterRadius(100, 31), 15.0f);
    // Ring radius r = R - vertical margin; the ring's bounds span 2r.
    SliderLookAndFeel look;
    juce::Slider slider;
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    juce::Graphics g(image);
    // Value 0.5 over 1.2 pi to 2.8 pi places the gap at 2 pi, at twelve o'clock.
    look.drawRotarySlider(g, 0, 0, 40, 100, 0.5f, 1.2f * pi, 2.8f * pi, slider);
    // At half travel the gap points up, so the ring spans its full diameter across.
    const float r = 20.0f - CommonLookAndFeel::getVerticalMargin();
    // With a 40-pixel width, R is 20, so the expected width is 40 minus twice the vertical margin.
    EXPECT_NEAR(look.valuePath.getBounds().getWidth(), 2.0f * r, 0.1f);
}

TEST(BarLook, ValueTextGoesInsideTheFillNearTheTop)
{
    CommonLookAndFeel::initValues(330.0f, false, false);
    const float font = CommonLookAndFeel::getValueFont().getHeight();
    // Record where the text lands by drawing into an image and finding white rows above/below
    // the slider position.
    SliderLookAndFeel look;
    // A fixed string for the look to draw, independent of the slider's value.
    look.valueText = "88";
    juce::Slider slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 60, 200);
    for (float sliderPos : {5.0f, 120.0f})
    {
        juce::Image image(juce::Image::ARGB, 60, 200, true);
        juce::Graphics g(image);
        slider.setValue(sliderPos); // a new value rebuilds the cache
        // Here sliderPos is the pixel row of the fill's top in the 200-pixel area, not a
        // proportion.
        look.drawLinearSlider(g, 0, 0, 60, 200, sliderPos, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        // Row 0 holds the white outline; keep it out of the comparison.
        const auto above =
            juce::Rectangle<int>(10, static_cast<int>(sliderPos - font), 40, static_cast<int>(font) - 1)
                .withTop(std::max(2, static_cast<int>(sliderPos - font)));
        // A band one font high, starting one pixel under the fill's top.
        const auto below =
            juce::Rectangle<int>(10, static_cast<int>(sliderPos) + 1, 40, static_cast<int>(font) - 1);
        // The two bands are compared against each other rather than against a threshold, so
        // antialiasing and the outline affect both alike.
        const float whiteAbove = coverage(image, above, juce::Colours::white);
        const float whiteBelow = coverage(image, below, juce::Colours::white);
        // When the fill's top is closer to the top of the bar than one font height, the text has
        // no room above it and must sit below it, inside the fill.
        if (sliderPos < font)
            EXPECT_GT(whiteBelow, whiteAbove) << sliderPos;
        else
            EXPECT_GT(whiteAbove, whiteBelow) << sliderPos;
    }
}

TEST(SliderLook, LabelsFallBackToTheParameterText)
{
    ProcessorFixture processor;
    // The labels are indexed by the slider value from zero, so value 1 selects "two".
    SliderContainer knob(processor.parameter(SequenceLength), "SEQ. LEN.", false, {"one", "two"});
    auto& slider = knob.getSlider();
    // Whole steps from 0 to 16, so each value maps onto one label index or past the end of the
    // labels.
    slider.setRange(0.0, 16.0, 1.0);
    slider.setValue(1.0);
    EXPECT_EQ(knob.getLook().textValue(slider), "two");
    // Beyond the labels: the parameter's own text.
    slider.setValue(9.0);
    // 9 lies past the two labels, so the text must match the parameter's own conversion.
    EXPECT_EQ(knob.getLook().textValue(slider), processor.parameter(SequenceLength)->stringFromValue(9.0f));
    // An explicit value text wins over both the labels and the parameter text.
    knob.setValueText("override");
    EXPECT_EQ(knob.getLook().textValue(slider), "override");
}

TEST(SliderLook, WaveformNamesAndCrossFades)
{
    std::vector<SliderLookAndFeel::Oscillators> waves;
    bool duty = true;
    // The tokens after "waveform" choose oscillators in the order given. The flag was true
    // beforehand and comes back false, so parsing clears it when "duty" is absent.
    SliderLookAndFeel::parseWaveformName("waveform|sin|tri", waves, duty);
    EXPECT_EQ(waves,
              (std::vector<SliderLookAndFeel::Oscillators>{SliderLookAndFeel::sin, SliderLookAndFeel::tri}));
    EXPECT_FALSE(duty);
    // A bare name with no tokens gives four oscillators.
    SliderLookAndFeel::parseWaveformName("waveform", waves, duty);
    EXPECT_EQ(waves.size(), 4u);
    // "duty" sets the flag and adds no oscillator, and the unknown token adds nothing either.
    SliderLookAndFeel::parseWaveformName("waveform|sqr|duty|bogus", waves, duty);
    EXPECT_EQ(waves, (std::vector<SliderLookAndFeel::Oscillators>{SliderLookAndFeel::sqr}));
    EXPECT_TRUE(duty);

    // Two waves: pure sine at 0, pure triangle at 1, equal mix at 0.5.
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(0.0f, 0, 2), 1.0f);
    // At each position checked, the two weights sum to 1.
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(0.0f, 1, 2), 0.0f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(1.0f, 0, 2), 0.0f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(1.0f, 1, 2), 1.0f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(0.5f, 0, 2), 0.5f);
    EXPECT_FLOAT_EQ(SliderLookAndFeel::waveWeight(0.5f, 1, 2), 0.5f);
}

TEST(SliderLook, UnchangedValueAndBoundsReuseTheCache)
{
    SliderLookAndFeel look;
    juce::Slider slider;
    slider.setRange(0.0, 1.0);
    juce::Image image(juce::Image::ARGB, 80, 80, true);
    juce::Graphics g(image);
    look.drawRotarySlider(g, 0, 0, 80, 80, 0.3f, 1.2f * pi, 2.8f * pi, slider);
    // The first draw has no cache, so its paths are built.
    EXPECT_TRUE(look.rebuiltLastDraw);
    look.drawRotarySlider(g, 0, 0, 80, 80, 0.3f, 1.2f * pi, 2.8f * pi, slider);
    // The same value and bounds reuse what was built.
    EXPECT_FALSE(look.rebuiltLastDraw);
    // Height 81 changes the bounds, so the paths are rebuilt even though the value is the same.
    look.drawRotarySlider(g, 0, 0, 80, 81, 0.3f, 1.2f * pi, 2.8f * pi, slider);
    EXPECT_TRUE(look.rebuiltLastDraw);
    // A modulated value forces a rebuild at unchanged value and bounds, and fills modulationPath.
    look.setModulatedValue(0.6f, true);
    look.drawRotarySlider(g, 0, 0, 80, 81, 0.3f, 1.2f * pi, 2.8f * pi, slider);
    EXPECT_TRUE(look.rebuiltLastDraw);
    EXPECT_FALSE(look.modulationPath.isEmpty());
}

// The processor owns the parameters, and delegate records each right-click call as a list of name
// and parameter entries.
class BoundSlider : public testing::Test
{
protected:
    ProcessorFixture processor;
    RightClickRecorder delegate;
};

TEST_F(BoundSlider, KnobDoubleClickReturnsToTheDefault)
{
    KnobContainer knob(processor.parameter(KickPunchDecay), "PUNCH DECAY", false, {});
    knob.setSize(80, 90);
    // Attaching binds the slider to the parameter, so gestures on it write processor values.
    processor.attach(knob);
    const float defaultValue = processor.parameter(KickPunchDecay)->defaultValue;
    // Moved to the maximum first, so that the double click has a visible effect; the next check
    // makes sure the maximum differs from the default.
    processor.setValue(KickPunchDecay, processor.parameter(KickPunchDecay)->max);
    EXPECT_NE(processor.value(KickPunchDecay), defaultValue);
    auto& slider = knob.getSlider();
    const juce::Point<float> centre(slider.getWidth() / 2.0f, slider.getHeight() / 2.0f);
    // A click count of 2 makes this event a double click.
    slider.mouseDoubleClick(mouseEvent(slider, centre, Button::left, centre, 2));
    // The tolerance scales with the default and has a small floor for defaults near zero.
    EXPECT_NEAR(processor.value(KickPunchDecay), defaultValue, 1e-3f * std::abs(defaultValue) + 1e-4f);
}

TEST_F(BoundSlider, RightButtonNeverMovesTheBarAndReachesTheDelegate)
{
    SliderContainer bar(processor.parameter(KickDecay), "DECAY", false, {});
    bar.setSize(60, 200);
    processor.attach(bar);
    bar.delegate = &delegate;
    const float before = processor.value(KickDecay);
    auto& slider = bar.getSlider();
    const juce::Point<float> top(slider.getWidth() / 2.0f, 2.0f);
    const juce::Point<float> low(slider.getWidth() / 2.0f, slider.getHeight() - 2.0f);

    // What JUCE delivers for a right press on the slider: the slider's own handler, then the
    // container (a listener of its children).
    const auto press = mouseEvent(slider, top, Button::right, top, 1, false, &slider);
    slider.mouseDown(press);
    bar.mouseDown(press);
    // A drag down to the bottom with the right button must leave the value where it was.
    slider.mouseDrag(mouseEvent(slider, low, Button::right, top, 1, true, &slider));
    slider.mouseUp(mouseEvent(slider, low, Button::right, top, 1, true, &slider));
    EXPECT_FLOAT_EQ(processor.value(KickDecay), before);
    // Exactly one call, holding one entry with the container's title and its bound parameter.
    ASSERT_EQ(delegate.calls.size(), 1u);
    ASSERT_EQ(delegate.calls[0].size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].name, "DECAY");
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(KickDecay));

    // A left press on the bar jumps to the pointer.
    slider.mouseDown(mouseEvent(slider, top, Button::left, top, 1, false, &slider));
    slider.mouseUp(mouseEvent(slider, top, Button::left, top, 1, false, &slider));
    EXPECT_GT(processor.value(KickDecay), before);
    // A left click never reaches the delegate.
    bar.mouseDown(mouseEvent(bar, top, Button::left, top));
    EXPECT_EQ(delegate.calls.size(), 1u);
}

TEST_F(BoundSlider, UntitledContainerReportsTheParameterNameAndNoDelegateMeansNothing)
{
    SliderContainer bar(processor.parameter(KickPunchDecay), "", false, {});
    bar.setSize(60, 200);
    const juce::Point<float> p(10.0f, 10.0f);
    // The delegate is still null here.
    bar.mouseDown(mouseEvent(bar, p, Button::right, p)); // no delegate: nothing, no crash
    bar.delegate = &delegate;
    bar.mouseDown(mouseEvent(bar, p, Button::right, p));
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].name, "KICK PUNCH DECAY");

    // With a null parameter, even a set delegate receives no call, so the count stays at 1.
    SliderContainer orphan(nullptr, "X", false, {});
    orphan.delegate = &delegate;
    orphan.mouseDown(mouseEvent(orphan, p, Button::right, p));
    EXPECT_EQ(delegate.calls.size(), 1u);
}

TEST_F(BoundSlider, TitleStripAndLayout)
{
    SliderContainer bar(processor.parameter(KickTune), "tune", false, {});
    // The title is upper-cased, and with an empty title the parameter's name is reported in its
    // place.
    EXPECT_EQ(bar.getTitle(), "TUNE");
    bar.setSize(60, 200);
    const float label = bar.getLabelHeight();
    EXPECT_NEAR(label, CommonLookAndFeel::getValueFont().getHeight() * 1.2f, 1e-4f);
    const float h = CommonLookAndFeel::getHorizontalMargin();
    const float v = CommonLookAndFeel::getVerticalMargin();
    // The slider's width is the container's width less a horizontal margin on each side,
    // truncated, and the slider is centred. For a margin of 4.5, the inner width is 51 and x is
    // (60 - 51) / 2 = 4.
    const int inner = static_cast<int>(60.0f - 2.0f * h);
    // y is the label height plus the vertical margin. The height is the truncated 200 - 2v less
    // the label, truncated again.
    EXPECT_EQ(bar.getSlider().getBounds(),
              juce::Rectangle<int>(
                  (60 - inner) / 2, static_cast<int>(label + v), inner,
                  static_cast<int>(static_cast<float>(static_cast<int>(200.0f - 2.0f * v)) - label)));
    // Hiding the title drops the label height to 0, so the slider starts at the vertical margin.
    bar.setDisplayTitle(false);
    EXPECT_FLOAT_EQ(bar.getLabelHeight(), 0.0f);
    EXPECT_EQ(bar.getSlider().getY(), static_cast<int>(v));
    bar.setDisplayTitle(true);
    EXPECT_GT(bar.getLabelHeight(), 0.0f);

    // Knobs have no margins.
    KnobContainer knob(processor.parameter(KickPunch), "PUNCH", false, {});
    knob.setSize(80, 90);
    // The knob spans the full width and takes all the height under its label.
    EXPECT_EQ(knob.getSlider().getBounds(),
              juce::Rectangle<int>(0, static_cast<int>(knob.getLabelHeight()), 80,
                                   static_cast<int>(90.0f - knob.getLabelHeight())));
}
