/*
 * Tests the step sequencer container against a real processor: the fixture builds it over the
 * sixteen step parameters, attaches it to the parameter tree and gives it a fixed size. Each test
 * then drives it through its public calls or synthesised mouse events. The tests check layout by
 * length, colour groups by resolution, the fading flash advanced by update(), and click, drag and
 * right-click editing with host gestures and undo. They also check that a value written on another
 * thread reaches the step only through update().
 */
#include "UiTestSupport.h"

#include "UI/Controls/StepSequencer/StepSequencerContainer.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
class StepView : public testing::Test
{
protected:
    // Step01 goes in as the first parameter and Step02 to Step16 as the others, which relies on
    // the step ids being consecutive.
    void SetUp() override
    {
        std::vector<Parameter*> others;
        for (int id = Step01 + 1; id <= int{Step16}; ++id)
            others.push_back(processor.parameter(id));
        view = std::make_unique<StepSequencerContainer>(processor.parameter(Step01), others, "SEQUENCER");
        view->delegate = &delegate;
        processor.attach(*view);
        // 16 * 30 + 10 gives 490 pixels of width, room for every step at once.
        view->setSize(16 * 30 + 10, 100);
    }

    // No bounds check: i must lie in 0..15.
    StepSequencerStep& step(int i) { return *view->steps[static_cast<size_t>(i)]; }

    ProcessorFixture processor;
    RightClickRecorder delegate;
    std::unique_ptr<StepSequencerContainer> view;
};
} // namespace

TEST_F(StepView, LengthShowsTheFirstStepsAndIsClamped)
{
    view->setSequencerLength(5);
    const float left = view->getLeftMargin();
    // The inner width is what remains after both margins; five visible steps share it equally, so
    // step i sits at left + i * inner / 5, truncated to whole pixels like the width.
    const float inner = static_cast<float>(view->getWidth()) - left - view->getRightMargin();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(step(i).isVisible(), i < 5) << i;
        if (i < 5)
        {
            EXPECT_EQ(step(i).getX(), static_cast<int>(static_cast<float>(i) * inner / 5.0f + left));
            EXPECT_EQ(step(i).getWidth(), static_cast<int>(inner / 5.0f));
        }
    }
    // Lengths below 1 clamp to 1 and lengths above 16 clamp to 16, and the count of visible steps
    // always equals the clamped length.
    for (auto [asked, shown] : {std::pair{0, 1}, {-3, 1}, {17, 16}, {40, 16}, {16, 16}})
    {
        view->setSequencerLength(asked);
        EXPECT_EQ(view->getSequencerLength(), shown) << asked;
        int visible = 0;
        for (int i = 0; i < 16; ++i)
            visible += step(i).isVisible() ? 1 : 0;
        EXPECT_EQ(visible, shown) << asked;
    }
}

TEST_F(StepView, ColourGroupsFollowTheResolution)
{
    view->setMainColor(Korven::orange);
    const auto W = juce::Colours::white;
    const auto M = Korven::orange;
    struct Case
    {
        float resolution;
        int group;
        std::vector<juce::Colour> firstSeven;
        juce::Colour last;
    };
    // Steps alternate in groups of groupSize(resolution), with even groups white and odd groups in
    // the main colour; for 0.5 the group is 2, so step 15 falls in group 7 and is main, while 0.01
    // gives one group of 16 that is white throughout.
    const std::vector<Case> cases{
        {4.0f, 4, {W, W, W, W, M, M, M}, M},
        {3.0f, 3, {W, W, W, M, M, M, W}, M}, // the sixteenth step opens the sixth group: main
        {0.5f, 2, {W, W, M, M, W, W, M}, M},
        {0.25f, 1, {W, M, W, M, W, M, W}, M},
        {0.01f, 16, {W, W, W, W, W, W, W}, W},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(StepSequencerContainer::groupSize(c.resolution), c.group) << c.resolution;
        view->setResolution(c.resolution);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(step(i).getColour(), c.firstSeven[static_cast<size_t>(i)])
                << c.resolution << " step " << i;
        EXPECT_EQ(step(15).getColour(), c.last) << c.resolution;
    }
}

TEST_F(StepView, FlashFadesOverElevenRefreshesAndIsNotRestarted)
{
    view->blinkStep(2);
    std::vector<float> alphas;
    // The loop runs until the step stops blinking, at most 13 updates; twelve recorded values mean
    // alpha reaches 0 on the eleventh update and the flash ends on the twelfth.
    for (int tick = 0; tick < 13 && (tick == 0 || step(2).isBlinking()); ++tick)
    {
        view->update();
        alphas.push_back(step(2).getBlinkAlpha());
        if (tick == 3)
            view->blinkStep(2); // a second flash during a running one goes on from where it is
    }
    const std::vector<float> expected{0.8f,  0.72f, 0.64f, 0.56f, 0.48f, 0.4f,
                                      0.32f, 0.24f, 0.16f, 0.08f, 0.0f,  0.0f};
    // Checked first so the loop below indexes both vectors within range.
    ASSERT_EQ(alphas.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << i;
    EXPECT_FALSE(step(2).isBlinking());

    // Indices outside the steps are ignored.
    view->blinkStep(-1);
    view->blinkStep(16);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(step(i).isBlinking());
}

TEST_F(StepView, ClicksToggleBetweenOffAndFullVelocity)
{
    auto& s = step(0);
    const juce::Point<float> p(s.getWidth() / 2.0f, s.getHeight() / 2.0f);
    // The tree records host values when it is flushed (copyState), as its timer does in a host.
    processor.setValue(Step01, 64.0f);
    processor.tree().copyState();
    GestureLog host(processor.get(), processor.host(Step01));
    click(s, p);
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(Step01), 0.0f);
    click(s, p);
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(Step01), 127.0f);
    // Each click is a gesture of its own for a host recording automation.
    EXPECT_EQ(host.take(), "(v)(v)");
    // One undo step per click.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(Step01), 0.0f);
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(Step01), 64.0f);
}

TEST_F(StepView, DragSetsTheValueUnderThePointerAndATinyDragIsAClick)
{
    auto& s = step(3);
    const float h = static_cast<float>(s.getHeight());
    const juce::Point<float> start(5.0f, h * 0.5f);
    processor.setValue(Step01 + 3, 0.0f);
    GestureLog host(processor.get(), processor.host(Step01 + 3));

    s.mouseDown(mouseEvent(s, start, Button::left, start));
    const juce::Point<float> quarter(5.0f, h * 0.25f);
    // The value follows the pointer with the top at 127, so a quarter of the height from the top
    // gives (1 - 0.25) * 127 = 95.25, within 1.
    s.mouseDrag(mouseEvent(s, quarter, Button::left, start, 1, true));
    EXPECT_NEAR(processor.value(Step01 + 3), 0.75f * 127.0f, 1.0f);
    const juce::Point<float> above(5.0f, -40.0f);
    // Positions above the step clamp to 127 and positions below clamp to 0.
    s.mouseDrag(mouseEvent(s, above, Button::left, start, 1, true));
    EXPECT_FLOAT_EQ(processor.value(Step01 + 3), 127.0f);
    const juce::Point<float> below(5.0f, h + 40.0f);
    s.mouseDrag(mouseEvent(s, below, Button::left, start, 1, true));
    EXPECT_FLOAT_EQ(processor.value(Step01 + 3), 0.0f);
    s.mouseUp(mouseEvent(s, below, Button::left, start, 1, true));
    // The value stays 0 on release, where a click would have toggled it.
    EXPECT_FLOAT_EQ(processor.value(Step01 + 3), 0.0f); // a drag is not a click
    // Press to release is one gesture, however many values it writes.
    EXPECT_EQ(host.take(), "(vvv)");

    // Less than 0.5 % of the height: no change while dragging, and a click on release.
    processor.setValue(Step01 + 3, 64.0f);
    s.mouseDown(mouseEvent(s, start, Button::left, start));
    // A move of 0.4 % of the height is below the threshold, so the press still counts as a click
    // and toggles 64 to 0 on release.
    const juce::Point<float> nudge(5.0f, start.y + 0.004f * h);
    s.mouseDrag(mouseEvent(s, nudge, Button::left, start, 1, true));
    EXPECT_FLOAT_EQ(processor.value(Step01 + 3), 64.0f);
    s.mouseUp(mouseEvent(s, nudge, Button::left, start, 1, true));
    EXPECT_FLOAT_EQ(processor.value(Step01 + 3), 0.0f);
}

TEST_F(StepView, RightButtonNeverEditsAndOpensTheStepForEditing)
{
    auto& s = step(5);
    const juce::Point<float> p(3.0f, 3.0f);
    processor.setValue(Step01 + 5, 64.0f);
    // A right-button press and drag far down must leave the value at 64 and send exactly one
    // report, holding only this step's parameter and its name.
    s.mouseDown(mouseEvent(s, p, Button::right, p));
    const juce::Point<float> far(3.0f, 90.0f);
    s.mouseDrag(mouseEvent(s, far, Button::right, p, 1, true));
    s.mouseUp(mouseEvent(s, far, Button::right, p, 1, true));
    EXPECT_FLOAT_EQ(processor.value(Step01 + 5), 64.0f);
    ASSERT_EQ(delegate.calls.size(), 1u);
    ASSERT_EQ(delegate.calls[0].size(), 1u);
    EXPECT_EQ(delegate.calls[0][0].parameter, processor.parameter(Step01 + 5));
    EXPECT_EQ(delegate.calls[0][0].name, "STEP06");
    // A press between steps opens nothing.
    view->mouseDown(mouseEvent(*view, p, Button::right, p));
    EXPECT_EQ(delegate.calls.size(), 1u);
}

TEST_F(StepView, ChangesFromAnotherThreadRepaintOnTheNextRefresh)
{
    // Host automation on another thread must not touch the component; the step picks the
    // change up in update().
    std::thread automation([this] { processor.setValue(Step01 + 7, 100.0f); });
    automation.join();
    view->update();
    EXPECT_FLOAT_EQ(step(7).getNormalisedValue(), 100.0f / 127.0f);
}
