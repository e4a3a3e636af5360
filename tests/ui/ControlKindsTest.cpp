// Behaviour of the pad, split-frequency, switch-grid, bit-flag, filter and note-scale controls,
// on the plug-in's own parameter tree (its parameters stand in for whatever a design binds).

#include "UiTestSupport.h"

#include "UI/Controls/BitFlagsGroup/BitFlagsGroupContainer.h"
#include "UI/Controls/DoubleFilter/DoubleFilterContainer.h"
#include "UI/Controls/DoubleSlider/DoubleSliderContainer.h"
#include "UI/Controls/Filter/FilterContainer.h"
#include "UI/Controls/Firefly/FireflyViewContainer.h"
#include "UI/Controls/NoteScale/NoteScale.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainer.h"
#include "UI/Controls/TimeStopXYControl/TimeStopXYControlContainer.h"
#include "UI/Controls/XYControl/XYControlContainer.h"
#include "UI/Controls/XYMidi/XYMidiContainer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

using namespace uitest;

namespace
{
// Runs one pad gesture: press at `from`, drag to `to`, release (view coordinates).
void padGesture(XYControlView& pad, juce::Point<float> from, juce::Point<float> to)
{
    // The drag and the release both carry `from` as their press position, so the view sees one
    // continuous gesture that started there, not three separate presses.
    pad.mouseDown(mouseEvent(pad, from, Button::left, from));
    pad.mouseDrag(mouseEvent(pad, to, Button::left, from, 1, true));
    pad.mouseUp(mouseEvent(pad, to, Button::left, from, 1, true));
}

// The pads under test, on two parameters whose ranges do not start at 0 (KickVolume -46..6 dB,
// KickBody -18..0 dB), so that a spring-back to the bottom of each range is told apart from one
// to 0. The time-stop pad also shows KickDecay.
template <typename Container> std::unique_ptr<Container> makePad(ProcessorFixture& processor)
{
    // As checkPad's drags show, the first parameter follows the horizontal axis and the second the
    // vertical one, with the top of the view at the top of the range.
    return std::make_unique<Container>(processor.parameter(KickVolume), processor.parameter(KickBody), "PAD");
}

// The time-stop pad takes a third parameter, KickDecay, before its title, so it cannot share the
// generic two-parameter constructor call above.
template <> std::unique_ptr<TimeStopXYControlContainer> makePad(ProcessorFixture& processor)
{
    return std::make_unique<TimeStopXYControlContainer>(processor.parameter(KickVolume),
                                                        processor.parameter(KickBody),
                                                        processor.parameter(KickDecay), "PAD");
}

// The same scenario runs for each pad kind; `springsBack` picks which of the two release outcomes
// is expected, and everything else must hold for all four kinds.
template <typename Container> void checkPad(bool springsBack)
{
    ProcessorFixture processor;
    auto pad = makePad<Container>(processor);
    pad->setSize(200, 240);
    processor.attach(*pad);
    // All pointer positions below are given in the view's own coordinates, because the view sits
    // inside the container's margins and title and is smaller than 200 x 240.
    auto& view = pad->getView();
    ASSERT_GT(view.getWidth(), 100);
    const float w = static_cast<float>(view.getWidth());
    const float h = static_cast<float>(view.getHeight());
    // A parameter's value at a proportion of its range.
    const auto at = [&](int id, float proportion)
    {
        const auto* p = processor.parameter(id);
        // A linear map over the parameter's range: for KickVolume (-46..6) a proportion of 0.3
        // gives -46 + 0.3 * 52 = -30.4; for KickBody (-18..0) a proportion of 0.2 gives -14.4.
        return p->min + proportion * (p->max - p->min);
    };
    processor.setValue(KickVolume, at(KickVolume, 0.3f));
    processor.setValue(KickBody, at(KickBody, 0.2f));
    // copyState flushes the parameter values into the value tree, where the undo manager records
    // changes; this sets the baseline that the later undo must return to.
    processor.tree().copyState();
    // The log records KickVolume's host gestures as characters; the checks below read '(' as the
    // start of a gesture and ')' as its end.
    GestureLog log(processor.get(), processor.host(KickVolume));

    // A right press belongs to the container: it moves nothing.
    view.mouseDown(mouseEvent(view, {w * 0.9f, h * 0.1f}, Button::right, {w * 0.9f, h * 0.1f}));
    view.mouseUp(mouseEvent(view, {w * 0.9f, h * 0.1f}, Button::right, {w * 0.9f, h * 0.1f}));
    // The right press must leave KickVolume where it was and open no host gesture, so the log
    // stays empty.
    EXPECT_NEAR(processor.value(KickVolume), at(KickVolume, 0.3f), 1e-3);
    EXPECT_EQ(log.take(), "");

    // Dragged to 3/4 across and a tenth from the top, then beyond the right and lower edges.
    view.mouseDown(mouseEvent(view, {w * 0.5f, h * 0.5f}, Button::left, {w * 0.5f, h * 0.5f}));
    view.mouseDrag(mouseEvent(view, {w * 0.75f, h * 0.1f}, Button::left, {w * 0.5f, h * 0.5f}, 1, true));
    // x at 0.75 of the width gives -46 + 0.75 * 52 = -7 dB; y a tenth from the top is 0.9 of
    // KickBody's range, -18 + 0.9 * 18 = -1.8 dB.
    EXPECT_NEAR(processor.value(KickVolume), at(KickVolume, 0.75f), 1e-3);
    EXPECT_NEAR(processor.value(KickBody), at(KickBody, 0.9f), 1e-3);
    view.mouseDrag(mouseEvent(view, {w * 2.0f, h * 1.5f}, Button::left, {w * 0.5f, h * 0.5f}, 1, true));
    // Positions past the edges are clamped: twice the width pins KickVolume at its top (6 dB), and
    // 1.5 times the height pins KickBody at its bottom (-18 dB).
    EXPECT_NEAR(processor.value(KickVolume), at(KickVolume, 1.0f), 1e-3);
    EXPECT_NEAR(processor.value(KickBody), at(KickBody, 0.0f), 1e-3);
    view.mouseDrag(mouseEvent(view, {w * 0.75f, h * 0.1f}, Button::left, {w * 0.5f, h * 0.5f}, 1, true));
    // The drag comes back to the first point before the release, so any value the pad keeps after
    // the release is the 0.75 / 0.9 pair checked earlier, not the clamped one.
    view.mouseUp(mouseEvent(view, {w * 0.75f, h * 0.1f}, Button::left, {w * 0.5f, h * 0.5f}, 1, true));
    processor.tree().copyState();

    if (springsBack)
    {
        // Back to the bottom of each range, not to the value 0.
        EXPECT_FLOAT_EQ(processor.value(KickVolume), processor.parameter(KickVolume)->min);
        // Checking against min rather than 0 matters here: KickVolume's 0 dB lies inside its
        // range, so a pad that sprang back to the value 0 would fail this check.
        EXPECT_FLOAT_EQ(processor.value(KickBody), processor.parameter(KickBody)->min);
        EXPECT_FLOAT_EQ(view.getXProportion(), 0.0f);
    }
    else
    {
        EXPECT_NEAR(processor.value(KickVolume), at(KickVolume, 0.75f), 1e-3);
        EXPECT_NEAR(processor.value(KickBody), at(KickBody, 0.9f), 1e-3);
        // Non-springing pads keep the last drag position, so the handle stays at 0.75 across.
        EXPECT_NEAR(view.getXProportion(), 0.75f, 1e-4);
    }
    // Every value inside one host gesture, and the whole gesture is one undo step.
    const auto events = log.take();
    EXPECT_EQ(events.front(), '(');
    EXPECT_EQ(events.back(), ')');
    // Exactly one opening bracket means the press, all three drags and the release, including any
    // spring-back write, were reported as a single host gesture.
    EXPECT_EQ(std::count(events.begin(), events.end(), '('), 1) << events;
    // A single undo must bring back both starting values, so both axes' edits, and the spring-back
    // if there was one, share one transaction.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_NEAR(processor.value(KickVolume), at(KickVolume, 0.3f), 1e-3);
    EXPECT_NEAR(processor.value(KickBody), at(KickBody, 0.2f), 1e-3);

    // Values from the tree reach the handle on the next refresh.
    processor.setValue(KickVolume, at(KickVolume, 0.5f));
    // setValue changes only the tree; update is what copies the value onto the handle, here 0.5 of
    // the width.
    pad->update();
    EXPECT_NEAR(view.getXProportion(), 0.5f, 1e-4);
}
} // namespace

TEST(XYPad, SpringsBackToTheBottomOfEachRangeOnRelease)
{
    checkPad<XYControlContainer<XYControlView>>(true);
}

TEST(XYPad, TimeStopPadSpringsBackToo)
{
    checkPad<TimeStopXYControlContainer>(true);
}

TEST(XYPad, MidiPadKeepsItsPosition)
{
    checkPad<XYMidiContainer>(false);
}

TEST(XYPad, FilterPadKeepsItsPosition)
{
    checkPad<FilterContainer>(false);
}

TEST(XYPad, SafeWithoutParametersOrTree)
{
    // Both parameters are null and nothing is attached, so every handler must cope with having no
    // parameter and no tree to write to.
    XYControlContainer<XYControlView> pad(nullptr, nullptr, "");
    pad.setSize(100, 100);
    padGesture(pad.getView(), {10.0f, 10.0f}, {50.0f, 50.0f});
    pad.mouseDown(mouseEvent(pad, {10.0f, 10.0f}, Button::right, {10.0f, 10.0f}));
    // After a full left gesture and then a right press on the container, the view must not report
    // a press still held.
    EXPECT_FALSE(pad.getView().isPressed());
}

TEST(XYPad, GestureWithOnlyAVerticalParameterIsAnUndoStepOfItsOwn)
{
    ProcessorFixture processor;
    // Only the vertical axis is bound; the horizontal slot is null.
    XYMidiContainer pad(nullptr, processor.parameter(KickHardness), "PAD");
    pad.setSize(200, 240);
    processor.attach(pad);
    // An earlier edit, one undo step.
    processor.tree().undoManager->beginNewTransaction();
    processor.setValue(KickPunch, 30.0f);
    processor.tree().copyState();
    const float before = processor.value(KickHardness);

    auto& view = pad.getView();
    const float h = static_cast<float>(view.getHeight());
    // A drag from halfway up to a tenth from the top; the MIDI pad keeps its position, so the
    // value read after release is the dragged one.
    padGesture(view, {20.0f, h * 0.5f}, {20.0f, h * 0.1f});
    processor.tree().copyState();
    ASSERT_NEAR(processor.value(KickHardness), 90.0f, 1e-3);

    // Undo takes back the pad's gesture only; the earlier edit stays.
    ASSERT_TRUE(processor.get().undo());
    // One undo takes KickHardness back to its value before the gesture while KickPunch keeps 30,
    // so the pad's gesture was recorded as a separate step.
    EXPECT_FLOAT_EQ(processor.value(KickHardness), before);
    EXPECT_FLOAT_EQ(processor.value(KickPunch), 30.0f);
}

TEST(TimeStopPad, ShowsTimeHoldingAndSpeed)
{
    ProcessorFixture processor;
    // Punch is the horizontal axis, hardness the vertical one, and KickDecay supplies the status
    // text.
    TimeStopXYControlContainer pad(processor.parameter(KickPunch), processor.parameter(KickHardness),
                                   processor.parameter(KickDecay), "STOP");
    pad.setSize(200, 200);
    auto& view = pad.getView();
    processor.attach(pad);
    pad.update();
    const auto before = view.getStatusText();
    // Before any hold, the status text is the decay value in milliseconds.
    EXPECT_TRUE(before.endsWith(" ms")) << before;
    processor.setValue(KickDecay, 450.0f);
    // The view reads KickDecay only when refreshed, so the text stays as it was until update runs.
    EXPECT_EQ(view.getStatusText(), before); // shown on the refresh
    pad.update();
    EXPECT_EQ(view.getStatusText(), "450 ms");
    pad.setIsTriggerHolding(true);
    // While the trigger is held, the holding text replaces the time; clearing the hold restores
    // "450 ms" without another update.
    EXPECT_EQ(view.getStatusText(), "HOLDING...");
    pad.setIsTriggerHolding(false);
    EXPECT_EQ(view.getStatusText(), "450 ms");

    pad.setSpeed(0.45f);
    EXPECT_FLOAT_EQ(view.getSpeed(), 0.45f);
    pad.setSpeed(std::numeric_limits<float>::quiet_NaN());
    // A NaN speed is ignored and the last valid speed, 0.45, is kept; a speed above 1 is clamped
    // to 1.
    EXPECT_FLOAT_EQ(view.getSpeed(), 0.45f);
    pad.setSpeed(3.0f);
    EXPECT_FLOAT_EQ(view.getSpeed(), 1.0f);

    // The curve drawn under the handle: full speed at the start, stopped at the end; a shape of
    // 0.5 is linear, higher shapes hold the speed longer.
    for (float shape : {0.0f, 0.5f, 1.0f})
    {
        // speedAt(position, shape): for every shape tried, the speed is 1 at the start of the
        // curve and 0 at its end.
        EXPECT_FLOAT_EQ(TimeStopXYControlView::speedAt(0.0f, shape), 1.0f);
        EXPECT_FLOAT_EQ(TimeStopXYControlView::speedAt(1.0f, shape), 0.0f);
    }
    // At the midpoint, shape 0.5 gives exactly half speed, shape 1 still runs above 0.9 and shape
    // 0 has already dropped below 0.2.
    EXPECT_NEAR(TimeStopXYControlView::speedAt(0.5f, 0.5f), 0.5f, 1e-6);
    EXPECT_GT(TimeStopXYControlView::speedAt(0.5f, 1.0f), 0.9f);
    EXPECT_LT(TimeStopXYControlView::speedAt(0.5f, 0.0f), 0.2f);
}

TEST(NoteScale, RoundTripAndFixedPoints)
{
    for (float f : {8.175799f, 20.0f, 440.0f, 1000.0f, 19999.9f})
        EXPECT_NEAR(NoteScale::frequencyFromNote(NoteScale::noteFromFrequency(f)), f, f * 1e-4f) << f;
    // These checks match MIDI note numbering, where 440 Hz is note 69, each doubling of frequency
    // adds 12 notes, and note 0 is about 8.18 Hz.
    EXPECT_NEAR(NoteScale::noteFromFrequency(440.0f), 69.0f, 1e-3);
    EXPECT_NEAR(NoteScale::noteFromFrequency(8.175799f), 0.0f, 1e-3);
    // An octave is twelve notes anywhere on the scale.
    EXPECT_NEAR(NoteScale::noteFromFrequency(100.0f) - NoteScale::noteFromFrequency(50.0f), 12.0f, 1e-3);
    // Zero and negative frequencies have no logarithm, so they map to the floor note -1500; any
    // note at or below that floor maps back to 0 Hz.
    EXPECT_FLOAT_EQ(NoteScale::noteFromFrequency(0.0f), -1500.0f);
    EXPECT_FLOAT_EQ(NoteScale::noteFromFrequency(-5.0f), -1500.0f);
    EXPECT_FLOAT_EQ(NoteScale::frequencyFromNote(-1500.0f), 0.0f);
    EXPECT_FLOAT_EQ(NoteScale::frequencyFromNote(-2000.0f), 0.0f);
    // frequencyAt and proportionOf are inverses over the 20..20000 Hz span, so 0.37 survives the
    // round trip.
    EXPECT_NEAR(NoteScale::proportionOf(NoteScale::frequencyAt(0.37f, 20.0f, 20000.0f), 20.0f, 20000.0f),
                0.37f, 1e-5);
}

TEST(DoubleSlider, PressPicksTheBandOrTheNearerPoint)
{
    struct Case
    {
        const char* what;
        float low, high;         // split points (proportions) before the gesture
        float press, dragTo;     // pointer positions (proportions)
        float wantLow, wantHigh; // split points after it
    };
    // Worked cases: a press at 0.45 is 0.15 from both points and moves the band by +0.1 to 0.4 /
    // 0.7; a press at 0.54 is 0.04 from both 0.5 and 0.58, and the tie goes to the high point; the
    // band dragged by +0.5 can only move +0.4 before the high point reaches 1.0, so it keeps its
    // width at 0.7 / 1.0; the low point dragged to 0.9 stops at the high point's 0.6.
    const Case cases[] = {
        {"exactly between, 0.3 apart: the band", 0.3f, 0.6f, 0.45f, 0.55f, 0.4f, 0.7f},
        {"0.04 from the low point: only the low point", 0.3f, 0.6f, 0.34f, 0.2f, 0.2f, 0.6f},
        {"near the high point: only the high point", 0.3f, 0.6f, 0.57f, 0.8f, 0.3f, 0.8f},
        {"between two close points, a tie: the high one", 0.5f, 0.58f, 0.54f, 0.62f, 0.5f, 0.62f},
        {"the band stops at the bar's end", 0.3f, 0.6f, 0.45f, 0.95f, 0.7f, 1.0f},
        {"a point does not pass the other", 0.3f, 0.6f, 0.32f, 0.9f, 0.6f, 0.6f},
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh processor, so the undo below can only take back that case's own
        // gesture.
        ProcessorFixture processor;
        // The bar spans KickTune's 20..100 Hz; KickPunchDecay (20..500) holds the high point.
        DoubleSliderContainer slider(processor.parameter(KickTune), processor.parameter(KickPunchDecay), {},
                                     "SPLIT");
        slider.setSize(400, 80);
        processor.attach(slider);
        auto& view = slider.getView();
        // The starting points are set through the view's own frequency mapping, and the assertions
        // confirm that the view shows them before the press.
        processor.setValue(KickTune, view.frequencyAt(c.low));
        processor.setValue(KickPunchDecay, view.frequencyAt(c.high));
        slider.update();
        ASSERT_NEAR(view.getLowProportion(), c.low, 1e-4) << c.what;
        ASSERT_NEAR(view.getHighProportion(), c.high, 1e-4) << c.what;
        // Flushing the parameters to the tree here makes these starting values the state that the
        // undo below returns to.
        processor.tree().copyState();

        const auto at = [&](float p)
        {
            // The events go to the container, so each proportion is turned into the container's
            // coordinates: the view's x offset plus the proportion of its width, at the view's
            // vertical centre.
            return juce::Point<float>(static_cast<float>(view.getX()) +
                                          p * static_cast<float>(view.getWidth()),
                                      static_cast<float>(view.getBounds().getCentreY()));
        };
        slider.mouseDown(mouseEvent(slider, at(c.press), Button::left, at(c.press)));
        slider.mouseDrag(mouseEvent(slider, at(c.dragTo), Button::left, at(c.press), 1, true));
        slider.mouseUp(mouseEvent(slider, at(c.dragTo), Button::left, at(c.press), 1, true));
        processor.tree().copyState();
        // The expected split points are read back through proportionOf from the parameter values,
        // not from the view's drawn state.
        EXPECT_NEAR(view.proportionOf(processor.value(KickTune)), c.wantLow, 1e-3) << c.what;
        EXPECT_NEAR(view.proportionOf(processor.value(KickPunchDecay)), c.wantHigh, 1e-3) << c.what;

        // One undo step per press.
        ASSERT_TRUE(processor.get().undo()) << c.what;
        EXPECT_NEAR(view.proportionOf(processor.value(KickTune)), c.low, 1e-3) << c.what;
        EXPECT_NEAR(view.proportionOf(processor.value(KickPunchDecay)), c.high, 1e-3) << c.what;
    }
}

TEST(DoubleSlider, PointsThatMeetAtEitherEndCanBeDraggedApart)
{
    // Free-standing parameters: the view keeps its points exactly where the drags put them.
    Parameter low(0, "Low", 20.0f, 20000.0f, 200.0f, ParameterUnit::Frequency);
    Parameter high(1, "High", 20.0f, 20000.0f, 2000.0f, ParameterUnit::Frequency);
    struct Case
    {
        const char* what;
        float first, second; // the point dragged to the end first, then the other one
        float end, dragTo;   // the end they meet at (as a pointer position), and where to drag from there
        float wantLow, wantHigh;
    };
    // In the first case the high point at 0.66 goes to 1.2 and is clamped at 1.0, then the low
    // point is dragged up to meet it; a drag left from 1.0 then takes the low point, since the
    // high point cannot go further right. The second case mirrors this at 0.
    const Case cases[] = {
        {"at the right end, a drag left takes the low point", 0.66f, 0.34f, 1.2f, 0.6f, 0.6f, 1.0f},
        {"at the left end, a drag right takes the high point", 0.34f, 0.66f, -0.2f, 0.4f, 0.0f, 0.4f},
    };
    for (const auto& c : cases)
    {
        DoubleSliderContainer slider(&low, &high, {}, "SPLIT");
        slider.setSize(400, 80);
        auto& view = slider.getView();
        const auto at = [&](float p)
        {
            return juce::Point<float>(static_cast<float>(view.getX()) +
                                          p * static_cast<float>(view.getWidth()),
                                      static_cast<float>(view.getBounds().getCentreY()));
        };
        const auto drag = [&](float from, float to)
        {
            slider.mouseDown(mouseEvent(slider, at(from), Button::left, at(from)));
            slider.mouseDrag(mouseEvent(slider, at(to), Button::left, at(from), 1, true));
            slider.mouseUp(mouseEvent(slider, at(to), Button::left, at(from), 1, true));
            // update after each drag reads the parameters back, so the positions checked come from
            // the stored values.
            slider.update();
        };
        drag(c.first, c.end);
        drag(c.second, c.end);
        // The meeting point is the end clamped to the bar: 1.2 becomes 1.0 and -0.2 becomes 0.0.
        const float meet = juce::jlimit(0.0f, 1.0f, c.end);
        ASSERT_FLOAT_EQ(view.getLowProportion(), meet) << c.what;
        ASSERT_FLOAT_EQ(view.getHighProportion(), meet) << c.what;

        drag(meet, c.dragTo);
        EXPECT_NEAR(view.getLowProportion(), c.wantLow, 1e-4) << c.what;
        EXPECT_NEAR(view.getHighProportion(), c.wantHigh, 1e-4) << c.what;
    }
}

TEST(DoubleSlider, HostChangeToTheOtherPointDuringADragShowsAfterRelease)
{
    ProcessorFixture processor;
    DoubleSliderContainer slider(processor.parameter(KickTune), processor.parameter(KickPunchDecay), {},
                                 "SPLIT");
    slider.setSize(400, 80);
    processor.attach(slider);
    auto& view = slider.getView();
    processor.setValue(KickTune, view.frequencyAt(0.2f));
    processor.setValue(KickPunchDecay, view.frequencyAt(0.8f));
    slider.update();
    const auto at = [&](float p)
    {
        return juce::Point<float>(static_cast<float>(view.getX()) + p * static_cast<float>(view.getWidth()),
                                  static_cast<float>(view.getBounds().getCentreY()));
    };
    slider.mouseDown(mouseEvent(slider, at(0.2f), Button::left, at(0.2f)));
    slider.mouseDrag(mouseEvent(slider, at(0.3f), Button::left, at(0.2f), 1, true));
    // The host moves the high point meanwhile; the pointer owns the view until it lets go.
    processor.setValue(KickPunchDecay, view.frequencyAt(0.6f));
    slider.update();
    // The refresh during the drag leaves the high point at 0.8, because the view ignores tree
    // values while the pointer holds it.
    EXPECT_NEAR(view.getHighProportion(), 0.8f, 1e-4);
    slider.mouseUp(mouseEvent(slider, at(0.3f), Button::left, at(0.2f), 1, true));
    slider.update();
    // After the release, the refresh shows both the dragged low point at 0.3 and the host's new
    // high point at 0.6.
    EXPECT_NEAR(view.getLowProportion(), 0.3f, 1e-3);
    EXPECT_NEAR(view.getHighProportion(), 0.6f, 1e-3);
}

TEST(DoubleSlider, RightPressGoesToTheDelegateAndMovesNothing)
{
    RightClickRecorder spy;
    ProcessorFixture processor;
    DoubleSliderContainer slider(processor.parameter(KickTune), processor.parameter(KickPunchDecay), {},
                                 "SPLIT");
    slider.setSize(400, 80);
    processor.attach(slider);
    const float before = processor.value(KickTune);
    const juce::Point<float> p{5.0f, 60.0f};
    // With no delegate set, a right press and release must change nothing.
    slider.mouseDown(mouseEvent(slider, p, Button::right, p));
    slider.mouseUp(mouseEvent(slider, p, Button::right, p));
    EXPECT_FLOAT_EQ(processor.value(KickTune), before);
    slider.delegate = &spy;
    slider.mouseDown(mouseEvent(slider, p, Button::right, p));
    // With a delegate, the press alone is enough for it to receive one call carrying one entry,
    // and the value is still unchanged.
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0].size(), 1u);
    EXPECT_FLOAT_EQ(processor.value(KickTune), before);
}

TEST(BitFlags, OneSwitchPerBitEachWritingOnlyItsOwn)
{
    // ceil(log2(maximum + 1)) switches, counted on the whole maximum and capped at the 63 bits
    // below a long's sign, so that every mask 1L << i exists.
    const std::pair<float, unsigned long> counts[] = {
        {127.0f, 7},
        {128.0f, 8},
        {16.0f, 5},
        {15.0f, 4},
        {1.0f, 1},
        {0.5f, 0},
        {0.0f, 0},
        {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {65535.0f, 16},
        {16777215.0f, 24},
        {1e30f, 63},
        {std::numeric_limits<float>::infinity(), 63},
    };
    for (const auto& [maximum, count] : counts)
        EXPECT_EQ(BitFlagsGroupContainer::switchCountFor(maximum), count) << maximum;
    // A null parameter has no maximum to count from, so it gets no switches.
    EXPECT_EQ(BitFlagsGroupContainer(nullptr, "", {}).getSwitchCount(), 0u);

    ProcessorFixture processor;
    // Step01 holds 0..127: seven switches, 1 to 64.
    BitFlagsGroupContainer flags(processor.parameter(Step01), "BITS", {"1", "2", "4"});
    ASSERT_EQ(flags.getSwitchCount(), 7u);
    for (size_t i = 0; i < flags.getSwitchCount(); ++i)
        EXPECT_EQ(flags.getFlag(i).getMask(), 1L << i);
    EXPECT_EQ(flags.getFlag(2).getLook().onText, "4");
    EXPECT_EQ(flags.getFlag(2).getLook().offText, "4");
    flags.setSize(300, 120);
    processor.attach(flags);
    // 5 is binary 101, so after the refresh the switches for 1 and 4 are on and the switch for 2
    // is off.
    processor.setValue(Step01, 5.0f);
    flags.update();
    EXPECT_TRUE(flags.getFlag(0).getButton().getToggleState());
    EXPECT_FALSE(flags.getFlag(1).getButton().getToggleState());
    EXPECT_TRUE(flags.getFlag(2).getButton().getToggleState());
    processor.tree().copyState();

    // Each click toggles its own bit in the current value: 5 with bit 4 cleared is 1, then 1 with
    // bit 2 set is 3.
    flags.getFlag(2).getButton().onClick(); // the switch for 4 on 5: clears it
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(Step01), 1.0f);
    flags.update();
    EXPECT_FALSE(flags.getFlag(2).getButton().getToggleState());
    flags.getFlag(1).getButton().onClick(); // the switch for 2 on 1: sets it
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(Step01), 3.0f);
    // The click's write is one undo step, back to 1.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(Step01), 1.0f);
    processor.setValue(Step01, 5.0f);
    // No refresh ran after 5 was set, and the result is 5 + 64 = 69, so the click combines its bit
    // with the parameter's current value, not with the switch states last shown.
    flags.getFlag(6).getButton().onClick(); // the switch for 64 on 5
    EXPECT_FLOAT_EQ(processor.value(Step01), 69.0f);

    // SequenceLength holds 4..16: five switches, one for 16. A click whose result the range cannot
    // hold writes nothing (the host's clamp would change other bits).
    BitFlagsGroupContainer length(processor.parameter(SequenceLength), "LENGTH", {});
    // The maximum is 16, so ceil(log2 17) = 5 switches, for 1, 2, 4, 8 and 16.
    ASSERT_EQ(length.getSwitchCount(), 5u);
    processor.attach(length);
    processor.setValue(SequenceLength, 13.0f);
    length.getFlag(4).getButton().onClick(); // 13 + 16 = 29
    EXPECT_FLOAT_EQ(processor.value(SequenceLength), 13.0f);
    processor.setValue(SequenceLength, 5.0f);
    length.getFlag(2).getButton().onClick(); // 5 - 4 = 1
    // Both refused clicks, 29 above the maximum and 1 below the minimum, leave the value
    // untouched; only 13, inside 4..16, is written.
    EXPECT_FLOAT_EQ(processor.value(SequenceLength), 5.0f);
    length.getFlag(3).getButton().onClick(); // 5 + 8 = 13
    EXPECT_FLOAT_EQ(processor.value(SequenceLength), 13.0f);

    // A 0..1 switch parameter: one switch.
    BitFlagsGroupContainer ghost(processor.parameter(GhostMode), "GHOST", {});
    // A maximum of 1 needs ceil(log2 2) = 1 switch.
    ASSERT_EQ(ghost.getSwitchCount(), 1u);
    processor.attach(ghost);
    ghost.getFlag(0).getButton().onClick();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
}

TEST(SwitchGrid, CellsFollowColumnsAndVisibleCount)
{
    ProcessorFixture processor;
    // GhostMode and MidiNotes are each bound to two switches, and each of the five switches has
    // its own label.
    OnOffGroupContainer group({processor.parameter(GhostMode), processor.parameter(MidiNotes),
                               processor.parameter(Trigger), processor.parameter(GhostMode),
                               processor.parameter(MidiNotes)},
                              "", {"A", "B", "C", "D", "E"});
    group.setDisplayTitle(false);
    group.setUseMargins(false, false);
    group.setSize(400, 300);
    // Each cell is its grid slot inset by half the horizontal margin on every side, rounded to
    // whole pixels.
    const float m = UIMetrics::of(&group).getHorizontalMargin();
    const auto cell = [m](float x, float y, float w, float h)
    { return juce::Rectangle<float>(x + m * 0.5f, y + m * 0.5f, w - m, h - m).toNearestInt(); };

    // Five switches in 2 columns: 3 rows of 200 x 100.
    group.setColumnsCount(2);
    // Five switches in two columns need ceil(5 / 2) = 3 rows, each 300 / 3 = 100 high and 400 / 2
    // = 200 wide; switch 3 is row 1, column 1, and switch 4 starts row 2.
    EXPECT_EQ(group.getSwitch(0).getBounds(), cell(0, 0, 200, 100));
    EXPECT_EQ(group.getSwitch(3).getBounds(), cell(200, 100, 200, 100));
    EXPECT_EQ(group.getSwitch(4).getBounds(), cell(0, 200, 200, 100));
    EXPECT_TRUE(group.getSwitch(4).isVisible());

    // Three visible: 2 rows of 150; the last two hidden.
    group.setVisibleButtonCount(3);
    // Three visible switches need ceil(3 / 2) = 2 rows of 150; switch 2 starts the second row, and
    // switches 3 and 4 are hidden.
    EXPECT_EQ(group.getSwitch(2).getBounds(), cell(0, 150, 200, 150));
    EXPECT_TRUE(group.getSwitch(2).isVisible());
    EXPECT_FALSE(group.getSwitch(3).isVisible());
    EXPECT_FALSE(group.getSwitch(4).isVisible());

    // More columns than switches: one row of n.
    group.setVisibleButtonCount(0);
    group.setColumnsCount(8);
    // A visible count of 0 lays out all five switches again, and with more columns than switches
    // the row holds only five cells of 400 / 5 = 80, so switch 4 sits at x = 320 with the full
    // height.
    EXPECT_EQ(group.getSwitch(4).getBounds(), cell(320, 0, 80, 300));

    // The container's margins and title come off the grid first.
    group.setUseMargins(true, true);
    group.setDisplayTitle(true);
    const float left = group.getLeftMargin();
    const float top = group.getTopMargin() + group.getLabelHeight();
    // With margins and title on, the five columns share the width left after both side margins,
    // and the rows start below the top margin and label.
    const float w = (400.0f - 2.0f * left) / 5.0f;
    EXPECT_EQ(group.getSwitch(1).getBounds(), cell(left + w, top, w, 300.0f - top - group.getBottomMargin()));

    // Each switch writes its own parameter.
    processor.attach(group);
    // Refreshing the second switch writes only its own parameter: MidiNotes becomes 1, while
    // GhostMode, bound to the first and fourth switches, stays 0.
    group.getSwitch(1).updateState();
    EXPECT_FLOAT_EQ(processor.value(MidiNotes), 1.0f);
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
}

TEST(FilterLabels, DescribeTheCurrentValues)
{
    Parameter frequency(0, "F", 20.0f, 20000.0f, 1000.0f, ParameterUnit::Frequency);
    Parameter q(1, "Q", 0.1f, 10.0f, 0.71f, ParameterUnit::Generic);
    Parameter gain(2, "G", -24.0f, 24.0f, 6.0f, ParameterUnit::Decibels);
    FilterContainer withQ(&frequency, &q, "");
    // With a Q parameter, the second figure is labelled "Q" and shows two decimals.
    EXPECT_EQ(withQ.getView().getDescription(), "F: 1000Hz / Q: 0.71");
    FilterContainer withGain(&frequency, &gain, "");
    withGain.setType(BiquadFilterType::peak);
    // With the peak type and a decibel parameter, the second figure is a gain with one decimal and
    // no label.
    EXPECT_EQ(withGain.getView().getDescription(), "F: 1000Hz / 6.0dB");
    // The drawn response: a low-pass passes below its cut-off and cuts above, a peak lifts it.
    EXPECT_NEAR(FilterView::responseDb(BiquadFilterType::lowPass, 1000.0f, 0.7071f, 0.0f, 50.0f), 0.0f, 0.1f);
    EXPECT_LT(FilterView::responseDb(BiquadFilterType::lowPass, 1000.0f, 0.7071f, 0.0f, 8000.0f), -30.0f);
    EXPECT_NEAR(FilterView::responseDb(BiquadFilterType::peak, 1000.0f, 1.0f, 6.0f, 1000.0f), 6.0f, 0.05f);

    Parameter lpFrequency(3, "LPF", 20.0f, 20000.0f, 1000.0f, ParameterUnit::Frequency);
    Parameter lpResonance(4, "LPR", 0.0f, 24.0f, 3.0f, ParameterUnit::Decibels);
    Parameter hpFrequency(5, "HPF", 20.0f, 20000.0f, 80.0f, ParameterUnit::Frequency);
    Parameter hpResonance(6, "HPR", 0.0f, 24.0f, 0.0f, ParameterUnit::Decibels);
    DoubleFilterContainer filters({&lpFrequency, &lpResonance, &hpFrequency, &hpResonance}, "");
    // Each filter's description is its frequency and resonance on two lines, the resonance with
    // one decimal.
    EXPECT_EQ(filters.getView().getDescription(DoubleFilterView::lowPass), "1000 Hz\n3.0 dB");
    EXPECT_EQ(filters.getView().getDescription(DoubleFilterView::highPass), "80 Hz\n0.0 dB");
}

TEST(DoubleFilter, PressTakesTheNearerHandleWhoseDragIsOneUndoStep)
{
    ProcessorFixture processor;
    // LP: KickTune (20..100 Hz, also the axis) and KickBody (-18..0 dB); HP: KickPunchDecay as a
    // frequency and KickImpact (-36..0 dB).
    DoubleFilterContainer filters({processor.parameter(KickTune), processor.parameter(KickBody),
                                   processor.parameter(KickPunchDecay), processor.parameter(KickImpact)},
                                  "FILTERS");
    filters.setSize(300, 220);
    processor.attach(filters);
    // HP at 30 Hz and LP at 80 Hz place the two handles apart on the 20..100 Hz axis, so each
    // press lands nearer one handle.
    processor.setValue(KickTune, 80.0f);
    processor.setValue(KickPunchDecay, 30.0f);
    filters.update();
    processor.tree().copyState();
    const float resonanceBefore = processor.value(KickImpact);
    auto& view = filters.getView();
    const float w = static_cast<float>(view.getWidth());
    const float h = static_cast<float>(view.getHeight());
    const auto press = [&](juce::Point<float> from, juce::Point<float> to)
    {
        view.mouseDown(mouseEvent(view, from, Button::left, from));
        view.mouseDrag(mouseEvent(view, to, Button::left, from, 1, true));
    };
    const auto release = [&](juce::Point<float> from, juce::Point<float> to)
    { view.mouseUp(mouseEvent(view, to, Button::left, from, 1, true)); };

    // Beside the HP handle: the HP filter moves, x on the note scale, y over the resonance range.
    const auto hp = view.handlePosition(DoubleFilterView::highPass) + juce::Point<float>(4.0f, 3.0f);
    const juce::Point<float> middle(w * 0.5f, h * 0.25f);
    press(hp, middle);
    EXPECT_EQ(view.getCurrentState(), DoubleFilterView::highPass);
    release(hp, middle);
    processor.tree().copyState();
    EXPECT_NEAR(processor.value(KickPunchDecay), NoteScale::frequencyAt(0.5f, 20.0f, 100.0f), 0.01f);
    // y a quarter from the top is 0.75 up KickImpact's -36..0 range: -36 + 0.75 * 36 = -9 dB.
    EXPECT_NEAR(processor.value(KickImpact), -9.0f, 1e-3f);
    EXPECT_FLOAT_EQ(processor.value(KickTune), 80.0f);
    // One undo restores both the HP frequency and its resonance, so the drag was one step.
    ASSERT_TRUE(processor.get().undo());
    EXPECT_NEAR(processor.value(KickPunchDecay), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(processor.value(KickImpact), resonanceBefore);

    // Beside the LP handle: the LP filter. The host moves the HP filter during the drag; the view
    // shows that once the pointer lets go.
    filters.update();
    const auto lp = view.handlePosition(DoubleFilterView::lowPass) - juce::Point<float>(4.0f, 3.0f);
    press(lp, middle);
    EXPECT_EQ(view.getCurrentState(), DoubleFilterView::lowPass);
    // The host moves the HP filter while the LP handle is still held.
    processor.setValue(KickPunchDecay, 60.0f);
    release(lp, middle);
    filters.update();
    EXPECT_NEAR(view.getFrequency(DoubleFilterView::lowPass), NoteScale::frequencyAt(0.5f, 20.0f, 100.0f),
                0.01f);
    // After the release and refresh, the LP shows the dragged frequency and the HP shows the
    // host's 60 Hz.
    EXPECT_NEAR(view.getFrequency(DoubleFilterView::highPass), 60.0f, 1e-3f);
}

TEST(FireflyLabels, FrequencyWithOneDecimalAndNearestNote)
{
    struct Case
    {
        float frequency;
        const char* text;
        const char* note;
    };
    // The note text is the nearest note name and the distance from it in notes, to two decimals:
    // 450 Hz lies 12 * log2(450 / 440) = 0.39 above A, and 100 Hz is note 43.35, so G +0.35; 0 Hz
    // has no note and shows "-".
    const Case cases[] = {
        {440.0f, "440.0Hz", "A 0.00"},
        {450.0f, "450.0Hz", "A +0.39"},
        {430.0f, "430.0Hz", "A -0.40"},
        {123.456f, "123.5Hz", "B 0.00"},
        {2000.0f, "2000.0Hz", "B +0.21"},
        {100.0f, "100.0Hz", "G +0.35"},
        {0.0f, "0.0Hz", "-"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FireflyViewContainer::frequencyText(c.frequency), c.text);
        EXPECT_EQ(FireflyViewContainer::noteText(c.frequency), c.note) << c.frequency;
    }
    FireflyViewContainer firefly(nullptr, "");
    // Setting index 1 fills only that pair of labels; label 0 still shows "-".
    firefly.showFrequency(1, 450.0f);
    EXPECT_EQ(firefly.getFrequencyLabel(1).getText(), "450.0Hz");
    EXPECT_EQ(firefly.getNoteLabel(1).getText(), "A +0.39");
    EXPECT_EQ(firefly.getNoteLabel(0).getText(), "-");
}
