// The curve sequencer on the product's step parameters (0..127): editing by press and drag with
// and without snapping to the grid, the grid's range, reset, length, flashes and right-clicks.

#include "UiTestSupport.h"

#include "UI/Controls/CurveSequencer/CurveSequencerContainer.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
struct CurveSequencerFixture : testing::Test
{
    CurveSequencerFixture()
        : sequencer(processor.parameter(Step01),
                    {processor.parameter(Step01 + 1), processor.parameter(Step01 + 2),
                     processor.parameter(Step01 + 3)},
                    "CURVES")
    {
        sequencer.setSize(300, 160);
        sequencer.delegate = &delegate;
        processor.attach(sequencer);
    }

    // Press at a level (0..1 of the step's curve area) on step i, drag to another, release.
    void drag(size_t i, float from, float to)
    {
        auto& step = sequencer.getStep(i);
        const auto area = step.getCurveArea();
        const juce::Point<float> a(area.getCentreX(), area.getBottom() - area.getHeight() * from);
        const juce::Point<float> b(area.getCentreX(), area.getBottom() - area.getHeight() * to);
        step.mouseDown(mouseEvent(step, a, Button::left, a));
        step.mouseDrag(mouseEvent(step, b, Button::left, a, 1, true));
        step.mouseUp(mouseEvent(step, b, Button::left, a, 1, true));
        processor.tree().copyState();
    }

    ProcessorFixture processor;
    RightClickRecorder delegate;
    CurveSequencerContainer sequencer;
};
} // namespace

TEST_F(CurveSequencerFixture, DragWritesTheLevelAsOneGestureAndUndoStepSnappingWhenAsked)
{
    const float before = processor.value(Step01 + 1);
    GestureLog log(processor.get(), processor.host(Step01 + 1));
    drag(1, 0.2f, 0.7f);
    EXPECT_NEAR(processor.value(Step01 + 1), 0.7f * 127.0f, 0.6f);
    EXPECT_EQ(log.take(), "(vv)");
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(Step01 + 1), before);

    // With snapping, 0.7 lands on the 2/3 line, 0.9 on the top, 0.3 on 1/3.
    sequencer.setSnap(true);
    for (auto [level, grid] : {std::pair{0.7f, 2.0f / 3.0f}, {0.9f, 1.0f}, {0.3f, 1.0f / 3.0f}, {0.1f, 0.0f}})
    {
        drag(2, 0.5f, level);
        EXPECT_NEAR(processor.value(Step01 + 2), grid * 127.0f, 0.6f) << level;
    }

    // The grid may span only the upper half of the range: its 1/2 line is then 3/4 of it.
    sequencer.setStepsRange(0.5f, 1.0f);
    drag(3, 0.5f, 0.52f);
    EXPECT_NEAR(processor.value(Step01 + 3), 0.75f * 127.0f, 0.6f);
    sequencer.update();
    EXPECT_NEAR(sequencer.levelOf(3), 0.5f, 0.01f);
}

TEST_F(CurveSequencerFixture, ResetReturnsEveryStepToItsDefaultAsOneUndoStep)
{
    std::vector<float> edited;
    for (size_t i = 0; i < 4; ++i)
    {
        drag(i, 0.0f, 0.1f + 0.2f * static_cast<float>(i));
        edited.push_back(processor.value(Step01 + static_cast<int>(i)));
    }
    sequencer.reset();
    processor.tree().copyState();
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(processor.value(Step01 + i), processor.parameter(Step01 + i)->defaultValue) << i;
    ASSERT_TRUE(processor.get().undo());
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(processor.value(Step01 + i), edited[static_cast<size_t>(i)]) << i;
}

TEST_F(CurveSequencerFixture, LengthFlashesAndRightClicks)
{
    sequencer.setSequencerLength(2);
    EXPECT_TRUE(sequencer.getStep(1).isVisible());
    EXPECT_FALSE(sequencer.getStep(2).isVisible());
    sequencer.setSequencerLength(0);
    EXPECT_EQ(sequencer.getSequencerLength(), 1);
    sequencer.setSequencerLength(99);
    EXPECT_EQ(sequencer.getSequencerLength(), 4);
    EXPECT_TRUE(sequencer.getStep(3).isVisible());
    // Visible steps share the width right of the grid labels.
    EXPECT_EQ(sequencer.getStep(0).getRight(), sequencer.getStep(1).getX());

    sequencer.blinkStep(-1);
    sequencer.blinkStep(4);
    sequencer.blinkStep(2);
    EXPECT_TRUE(sequencer.getStep(2).getFooter().highlighted);
    EXPECT_FALSE(sequencer.getStep(1).getFooter().highlighted);
    for (int i = 0; i < 20; ++i)
        sequencer.update();
    EXPECT_FALSE(sequencer.getStep(2).getFooter().highlighted);

    // A right-click on a step reports that step's parameter, once; a left click reports nothing.
    auto& step = sequencer.getStep(2);
    const juce::Point<float> p(5.0f, 5.0f);
    step.mouseDown(mouseEvent(step, p, Button::left, p));
    step.mouseUp(mouseEvent(step, p, Button::left, p));
    EXPECT_TRUE(delegate.calls.empty());
    sequencer.mouseDown(mouseEvent(sequencer, p, Button::right, p, 1, false, &step));
    ASSERT_EQ(delegate.calls.size(), 1u);
    ASSERT_EQ(delegate.calls[0].size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(Step01 + 2));
}
