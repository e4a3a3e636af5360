#include "UiTestSupport.h"

#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/Meters/PeakMeterContainer.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
class Meter : public testing::Test
{
protected:
    void SetUp() override
    {
        meter =
            std::make_unique<PeakMeterContainer>(dynamic_cast<ParameterUI*>(processor.entry(SourcePeak)), "");
        processor.attach(*meter);
    }
    void publish(float value, unsigned long channel = 0)
    {
        processor.get().getKernel()->setValueSlot(SourcePeak, value, channel);
    }

    ProcessorFixture processor;
    std::unique_ptr<PeakMeterContainer> meter;
};

// Counts repaints of the view by painting it through a parent image is not observable; JUCE
// marks the component dirty instead. A small probe component tells whether repaint() was called.
} // namespace

TEST_F(Meter, DecibelMappingAnchoredAtTheBottom)
{
    meter->setIsUp(true); // the SourcePeak meter of this product
    auto& view = meter->getView();
    struct Case
    {
        float published;
        float filled; // fraction of the height the bar covers
    };
    for (auto c :
         {Case{100.0f, 1.0f}, Case{73.3333f, 0.5f}, Case{40.0f, 0.0f}, Case{0.0f, 0.0f}, Case{120.0f, 1.0f}})
    {
        const auto bar = view.barFor(c.published, 0, 1, 100.0f, 200.0f);
        EXPECT_NEAR(bar.getHeight(), 200.0f * c.filled, 0.01f) << c.published;
        EXPECT_NEAR(bar.getBottom(), 200.0f, 0.01f) << c.published;
    }
}

TEST_F(Meter, LinearMappingHangsFromTheTop)
{
    meter->setIsDecibel(false); // the KickPeak meter of this product
    auto& view = meter->getView();
    for (auto [published, filled] : {std::pair{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.3f, 0.0f}})
    {
        const auto bar = view.barFor(published, 0, 1, 100.0f, 200.0f);
        EXPECT_FLOAT_EQ(bar.getY(), 0.0f);
        EXPECT_NEAR(bar.getHeight(), 200.0f * filled, 0.01f) << published;
    }
    // Symmetric: positive values rise from the middle, negative ones hang below it.
    meter->setIsSymmetric(true);
    EXPECT_EQ(view.barFor(0.5f, 0, 1, 100.0f, 200.0f), juce::Rectangle<float>(20.0f, 50.0f, 60.0f, 50.0f));
    EXPECT_EQ(view.barFor(-0.5f, 0, 1, 100.0f, 200.0f), juce::Rectangle<float>(20.0f, 100.0f, 60.0f, 50.0f));
}

TEST_F(Meter, BarGeometry)
{
    auto& view = meter->getView();
    // forceAdapt: a vertical mono meter 100 wide draws a 60-pixel bar at x 20.
    const auto mono = view.columnFor(0, 1, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(mono.getX(), 20.0f);
    EXPECT_FLOAT_EQ(mono.getWidth(), 60.0f);
    // Stereo: two bars separated by twice the line width.
    const float gap = 2.0f * CommonLookAndFeel::getLineWidth();
    const auto left = view.columnFor(0, 2, 100.0f, 50.0f);
    const auto right = view.columnFor(1, 2, 100.0f, 50.0f);
    EXPECT_NEAR(right.getX() - left.getRight(), gap, 1e-4f);
    EXPECT_NEAR(left.getWidth(), (60.0f - gap) / 2.0f, 1e-4f);
    // Without forceAdapt the whole width is used.
    meter->setForceAdapt(false);
    EXPECT_FLOAT_EQ(view.columnFor(0, 1, 100.0f, 50.0f).getWidth(), 100.0f);
}

TEST_F(Meter, PaintsTheLiveValueAndNothingWithoutASource)
{
    meter->setIsUp(true);
    meter->setSize(40, 124);
    publish(100.0f);
    meter->update();
    const auto full = snapshot(*meter, "meter-source-full");
    const auto area =
        meter->getView().getBounds().reduced(0, 2).withX(meter->getWidth() / 2 - 2).withWidth(4);
    EXPECT_GT(coverage(full, area, Korven::blue), 0.9f);

    publish(40.0f);
    meter->update();
    const auto empty = snapshot(*meter, "meter-source-empty");
    EXPECT_LT(coverage(empty, area, Korven::blue), 0.05f);

    // A meter that was never attached paints nothing at all.
    PeakMeterContainer unattached(dynamic_cast<ParameterUI*>(processor.entry(KickPeak)), "");
    unattached.setSize(40, 124);
    EXPECT_FALSE(unattached.getView().hasSource());
    juce::Image image(juce::Image::ARGB, 40, 124, true);
    juce::Graphics g(image);
    unattached.paintEntireComponent(g, false);
    EXPECT_EQ(coverage(image, image.getBounds(), Korven::blue), 0.0f);
}
