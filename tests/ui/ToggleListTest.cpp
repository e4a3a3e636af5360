/*
 * Tests the switch, radio, dropdown and mutable containers and the button and combo looks, each
 * control bound to a real processor's parameter through ProcessorFixture. Most tests write through
 * a control's handler, flush the tree with copyState(), then read the host value, the undo history
 * or a GestureLog. Values arriving through parameterChanged(), from any thread, are only queued
 * and reach the buttons on update(). Right-clicks go to the delegate and write nothing, while
 * every left-button write forms its own host gesture.
 */
#include "UiTestSupport.h"

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "LookAndFeel/ComboBoxLookAndFeel.h"
#include "UI/Controls/DropdownList/DropdownListContainer.h"
#include "UI/Controls/Mutable/MutableContainer.h"
#include "UI/Controls/OnOff/OnOffContainer.h"
#include "UI/Controls/Radio/RadioContainer.h"
#include "UI/Controls/Slider/SliderContainer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace uitest;

TEST(OnOff, ClickWritesOneThenZeroEachInItsOwnUndoStep)
{
    ProcessorFixture processor;
    OnOffContainer ghost(processor.parameter(GhostMode), "GHOST", {});
    ghost.setSize(60, 50);
    processor.attach(ghost);
    // update() copies the parameter's current value, 0, into the button.
    ghost.update();
    ASSERT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
    EXPECT_FALSE(ghost.getButton().getToggleState());
    processor.tree().copyState();

    // Each call flips the value from its current state, and the flush after it keeps each flip as
    // a separate undo step.
    ghost.updateState(); // the button's click
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    ghost.update();
    EXPECT_TRUE(ghost.getButton().getToggleState());
    ghost.updateState();
    processor.tree().copyState();
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);

    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 1.0f);
    ASSERT_TRUE(processor.get().undo());
    EXPECT_FLOAT_EQ(processor.value(GhostMode), 0.0f);
}

TEST(OnOff, StateComesFromAnyThreadRoundedAndIsAppliedOnUpdate)
{
    ProcessorFixture processor;
    OnOffContainer midi(processor.parameter(MidiNotes), "MIDI IN", {});
    // Values are rounded: 0.4 reads as off and 0.6 as on.
    for (auto [value, on] : {std::pair{0.4f, false}, {0.6f, true}, {0.0f, false}, {1.0f, true}})
    {
        // The button starts opposite to the expected state, so only update() can set it right.
        midi.getButton().setToggleState(!on, juce::dontSendNotification);
        // The value is captured by copy because the lambda runs on the other thread.
        std::thread automation([&midi, value = value] { midi.parameterChanged("MidiNotes", value); });
        automation.join();
        EXPECT_EQ(midi.getButton().getToggleState(), !on) << "applied before update (" << value << ")";
        midi.update();
        EXPECT_EQ(midi.getButton().getToggleState(), on) << value;
    }
}

TEST(OnOff, StringValuesAndDrawnText)
{
    ProcessorFixture processor;
    // One text serves both states and two texts give on then off; three texts fall back to ON and
    // OFF.
    OnOffContainer one(processor.parameter(GhostMode), "G", {"BOTH"});
    EXPECT_EQ(one.getLook().onText, "BOTH");
    EXPECT_EQ(one.getLook().offText, "BOTH");
    OnOffContainer two(processor.parameter(GhostMode), "G", {"YES", "NO"});
    EXPECT_EQ(two.getLook().onText, "YES");
    EXPECT_EQ(two.getLook().offText, "NO");
    OnOffContainer three(processor.parameter(GhostMode), "G", {"A", "B", "C"});
    EXPECT_EQ(three.getLook().onText, "ON");
    EXPECT_EQ(three.getLook().offText, "OFF");
}

TEST(ButtonLook, ForceSquareGreyAndPictograms)
{
    ButtonLookAndFeel look;
    EXPECT_EQ(look.getToggleBox(100.0f, 40.0f), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 40.0f));
    look.forceSquare = true;
    // With forceSquare the box becomes as wide as it is high and is centred: (100 - 40) / 2 = 30.
    EXPECT_EQ(look.getToggleBox(100.0f, 40.0f), juce::Rectangle<float>(30.0f, 0.0f, 40.0f, 40.0f));

    // A grey toggle is drawn at alpha 0.4 whether on (the fill) or off (the outline).
    look.forceSquare = false;
    look.isGrey = true;
    juce::ToggleButton button;
    button.setSize(40, 20);
    for (bool on : {true, false})
    {
        button.setToggleState(on, juce::dontSendNotification);
        // The image starts cleared, so any alpha found comes from the drawing.
        juce::Image image(juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g(image);
            look.drawToggleButton(g, button, false, false);
        }
        const auto edge = image.getPixelAt(on ? 2 : 0, 2); // inside the fill, or on the outline
        EXPECT_GT(edge.getAlpha(), 0) << on;
        // 0.4 * 255 = 102, and 103 allows for rounding.
        EXPECT_LE(edge.getAlpha(), 103) << on; // 0.4 * 255, plus rounding
    }

    // Each known name must give a non-empty path inside the 100 by 40 box; an unknown name gives
    // an empty path.
    for (const char* name :
         {"sin", "tri", "saw", "isaw", "sqr", "rand", "lowpass", "hipass", "bandpass", "notch", "lowshelf",
          "stop", "rampUpAndDown", "rampDown", "rampUp", "serial", "parallel2", "parallel4"})
    {
        const auto bounds = ButtonLookAndFeel::makePictogram(name, 100.0f, 40.0f).getBounds();
        EXPECT_FALSE(bounds.isEmpty()) << name;
        EXPECT_TRUE(juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 40.0f).contains(bounds)) << name;
    }
    EXPECT_TRUE(ButtonLookAndFeel::makePictogram("unknown", 100.0f, 40.0f).isEmpty());
}

TEST(ComboLook, MenuItemColoursAndColumns)
{
    ComboBoxLookAndFeel look;
    const juce::Colour own = Korven::green;
    // With a colour given, the first flag brightens it by 0.2, both flags false darken it by 1.0,
    // and the second flag alone keeps it; a null colour falls back to Korven::blue, and every case
    // uses alpha 0.7.
    EXPECT_EQ(look.getMenuItemColour(false, true, &own), own.withAlpha(0.7f));
    EXPECT_EQ(look.getMenuItemColour(false, false, &own), own.darker(1.0f).withAlpha(0.7f));
    EXPECT_EQ(look.getMenuItemColour(true, false, &own), own.brighter(0.2f).withAlpha(0.7f));
    EXPECT_EQ(look.getMenuItemColour(false, true, nullptr), Korven::blue.withAlpha(0.7f));
    EXPECT_EQ(ComboBoxLookAndFeel::getMinimumColumns(45), 3);
    EXPECT_EQ(ComboBoxLookAndFeel::getMinimumColumns(19), 1);
    // Menus use Oswald at height 22, which becomes 46 in image mode.
    EXPECT_EQ(look.getPopupMenuFont().getTypefaceName(), "Oswald");
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 22.0f);
    look.isImageMode = true;
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 46.0f);
}

TEST(Dropdown, PreviousAndNextWrapAndWriteTheParameter)
{
    ProcessorFixture processor;
    // StepsPerBeat has five entries (0..4) and a text per entry.
    DropdownListContainer list(processor.parameter(StepsPerBeat), "RES", {}, {});
    list.setSize(120, 40);
    processor.attach(list);
    ASSERT_EQ(list.getTitles().size(), 5);
    processor.setValue(StepsPerBeat, 0.0f);
    list.update();
    // Previous from the first entry wraps to the last (0 to 4), and next from the last wraps back
    // to 0.
    list.onPreviousClick();
    EXPECT_FLOAT_EQ(processor.value(StepsPerBeat), 4.0f);
    list.update();
    EXPECT_EQ(list.getLabel().getText(), list.getTitles()[4]);
    list.onNextClick();
    EXPECT_FLOAT_EQ(processor.value(StepsPerBeat), 0.0f);

    // Selecting the current item writes nothing and opens no undo transaction.
    processor.tree().copyState();
    auto& undo = processor.get().getUndoManager();
    undo.clearUndoHistory();
    list.update();
    // Combo ids are entry index plus one, so id 1 is the current entry 0 and id 3 writes 2.
    list.getComboBox().setSelectedId(1, juce::dontSendNotification);
    list.onDropdownItemSelected();
    processor.tree().copyState();
    // No undo step means the unchanged selection wrote nothing.
    EXPECT_FALSE(undo.canUndo());
    list.getComboBox().setSelectedId(3, juce::dontSendNotification);
    list.onDropdownItemSelected();
    EXPECT_FLOAT_EQ(processor.value(StepsPerBeat), 2.0f);
}

namespace
{
struct SelectionSpy : DropdownListContainerDelegate
{
    void onDropdownSelectionChanged(DropdownListContainer*, int index, juce::String title) override
    {
        seen.emplace_back(index, title);
    }
    std::vector<std::pair<int, juce::String>> seen;
};
} // namespace

TEST(Dropdown, UnboundListsTellTheirDelegate)
{
    SelectionSpy spy;
    // A list with no parameter starts at entry 0 and reports each move to its delegate instead of
    // writing. Run-together titles such as LowPass get a space before the second capital.
    DropdownListContainer list(nullptr, "", {"LowPass", "HighShelf", "LFO", "A", "B"}, {});
    list.selectionDelegate = &spy;
    list.onPreviousClick();
    list.onNextClick();
    ASSERT_EQ(spy.seen.size(), 2u);
    EXPECT_EQ(spy.seen[0], (std::pair<int, juce::String>{4, "B"}));
    EXPECT_EQ(spy.seen[1], (std::pair<int, juce::String>{0, "Low Pass"}));
    EXPECT_EQ(list.getTitles()[1], "High Shelf");
}

TEST(Radio, NormalisedModeSpreadsTheValueOverTheOptions)
{
    ProcessorFixture processor;
    RadioContainer radio(processor.parameter(KickWaveform), "", {"a", "b", "c", "d", "e"});
    // In normalised mode option i of n writes i / (n - 1), so option 3 of five writes 0.75.
    radio.setNormalised(true);
    radio.setSize(200, 40);
    processor.attach(radio);
    radio.getButton(3).setToggleState(true, juce::dontSendNotification);
    radio.updateState(&radio.getButton(3), 3);
    EXPECT_FLOAT_EQ(processor.value(KickWaveform), 0.75f);
    // The other way: 0.5 selects the third option once applied.
    radio.parameterChanged("KickWaveform", 0.5f);
    // parameterChanged() only records the pending index; the buttons change on update().
    EXPECT_EQ(radio.getPendingIndex(), 2);
    radio.update();
    EXPECT_TRUE(radio.getButton(2).getToggleState());
    EXPECT_FALSE(radio.getButton(3).getToggleState());
    // A button switched off by its group writes nothing.
    radio.updateState(&radio.getButton(3), 3);
    EXPECT_FLOAT_EQ(processor.value(KickWaveform), 0.75f);
}

TEST(Mutable, QueuedChangesFromAnotherThreadAreAppliedOnUpdate)
{
    ProcessorFixture processor;
    MutableConfiguration::Control gain;
    gain.kind = MutableConfiguration::Control::slider;
    gain.name = "GAIN";
    gain.unit = " dB";
    gain.minimum = 0.0f;
    gain.maximum = 10.0f;
    MutableConfiguration::Control width;
    width.kind = MutableConfiguration::Control::knob;
    width.position = 1;
    // Heights come from position and width units: GAIN takes one unit and WIDTH three, so the
    // 400-pixel height splits as 100 and 300.
    width.width = 3;
    width.name = "WIDTH";
    MutableConfiguration::Map map{{"Volume", {&gain, &width}}};

    MutableContainer container({processor.parameter(KickWaveform), processor.parameter(Groove)}, "M");
    container.setConfiguration(&map);
    container.setSize(100, 400);
    processor.attach(container);
    container.setMutation("Volume");
    ASSERT_EQ(container.getVisibleCount(), 2u);
    EXPECT_EQ(container.getVisibleControl(0)->getTitle(), "GAIN");
    EXPECT_EQ(container.boundsOfControl(0), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(container.boundsOfControl(1), juce::Rectangle<int>(0, 100, 100, 300));
    EXPECT_EQ(container.controlIndexAt(99.0f), 0);
    EXPECT_EQ(container.controlIndexAt(100.0f), 1);
    // The y range is half open: 100 already belongs to the second control, and 400, the bottom
    // edge, is outside every control.
    EXPECT_EQ(container.controlIndexAt(400.0f), -1);

    std::thread automation([&] { processor.setValue(KickWaveform, 0.5f); });
    automation.join();
    auto* slider = dynamic_cast<SliderContainer*>(container.getVisibleControl(0));
    ASSERT_NE(slider, nullptr);
    container.update();
    // GAIN reads the first parameter; its 0.5 maps onto 0..10, giving 5.0 with the " dB" unit.
    EXPECT_EQ(slider->getLook().valueText, "5.0 dB");
}

namespace
{
// A press and release of `mouseButton` on `child` in the order JUCE delivers them: the child's own
// mouseDown, then the container's (it listens to its children), then the child's mouseUp.
void pressAndRelease(UIContainer& container, juce::Component& child, Button mouseButton)
{
    const auto centre = child.getLocalBounds().getCentre().toFloat();
    // The child is passed as the event component, so the container can tell which child was
    // pressed.
    const auto event = mouseEvent(child, centre, mouseButton, centre, 1, false, &child);
    child.mouseDown(event);
    container.mouseDown(event);
    child.mouseUp(event);
}
} // namespace

// A right-click on a switch, an option or an arrow only asks for the value panel: the value stays,
// and no undo step is recorded. A left click through the same path still works.
TEST(ToggleAndList, RightClickOnAButtonLeavesTheValueToThePanel)
{
    struct Case
    {
        const char* name;
        int id;
        float leftClickValue;
    };
    for (const auto& c : {Case{"switch", GhostMode, 1.0f}, Case{"option", KickWaveform, 1.0f},
                          Case{"arrow", StepsPerBeat, 1.0f}})
    {
        SCOPED_TRACE(c.name);
        ProcessorFixture processor;
        processor.setValue(c.id, 0.0f);
        std::unique_ptr<UIContainer> container;
        juce::Button* child = nullptr;
        // One control is built per case, and child is the button that receives the press.
        if (c.id == GhostMode)
        {
            auto onOff = std::make_unique<OnOffContainer>(processor.parameter(c.id), "GHOST",
                                                          std::vector<std::string>{});
            child = &onOff->getButton();
            container = std::move(onOff);
        }
        else if (c.id == KickWaveform)
        {
            auto radio = std::make_unique<RadioContainer>(processor.parameter(c.id), "WAVE",
                                                          std::vector<std::string>{"a", "b", "c"});
            radio->setNormalised(true); // KickWaveform runs from 0 to 1: the last option writes 1
            child = &radio->getButton(2);
            container = std::move(radio);
        }
        else
        {
            auto list = std::make_unique<DropdownListContainer>(
                processor.parameter(c.id), "RES", std::vector<std::string>{}, std::vector<juce::Colour>{});
            // With StepsPerBeat at 0, a left click on the next arrow writes 1.
            child = &list->getNextArrow();
            container = std::move(list);
        }
        RightClickRecorder spy;
        container->delegate = &spy;
        container->setSize(200, 60);
        processor.attach(*container);
        container->update();
        processor.tree().copyState();
        auto& undo = processor.get().getUndoManager();
        // The history is cleared after the flush, so canUndo() below reflects only the press.
        undo.clearUndoHistory();

        // A right press sends one report and leaves value, toggle state and undo history
        // unchanged.
        pressAndRelease(*container, *child, Button::right);
        processor.tree().copyState();
        EXPECT_EQ(spy.calls.size(), 1u);
        EXPECT_FLOAT_EQ(processor.value(c.id), 0.0f);
        EXPECT_FALSE(child->getToggleState());
        EXPECT_FALSE(undo.canUndo());

        // The left press sends no further report and writes the new value.
        pressAndRelease(*container, *child, Button::left);
        processor.tree().copyState();
        EXPECT_EQ(spy.calls.size(), 1u);
        EXPECT_FLOAT_EQ(processor.value(c.id), c.leftClickValue);
    }
}

// A host recording automation in touch or latch mode takes a value only inside a gesture: every
// write of a switch, an option or a list is wrapped in one.
TEST(ToggleAndList, EveryWriteIsAGestureOfItsOwn)
{
    ProcessorFixture processor;
    OnOffContainer ghost(processor.parameter(GhostMode), "GHOST", {});
    RadioContainer wave(processor.parameter(KickWaveform), "WAVE", {"a", "b", "c"});
    DropdownListContainer steps(processor.parameter(StepsPerBeat), "RES", {}, {});
    for (UIContainer* c : std::initializer_list<UIContainer*>{&ghost, &wave, &steps})
    {
        c->setSize(200, 60);
        processor.attach(*c);
        c->update();
    }

    GestureLog ghostLog(processor.get(), processor.host(GhostMode));
    ghost.updateState();
    EXPECT_EQ(ghostLog.take(), "(v)");

    GestureLog waveLog(processor.get(), processor.host(KickWaveform));
    // The toggle is set first, as its group would before calling updateState.
    wave.getButton(1).setToggleState(true, juce::dontSendNotification);
    wave.updateState(&wave.getButton(1), 1);
    EXPECT_EQ(waveLog.take(), "(v)");

    GestureLog stepsLog(processor.get(), processor.host(StepsPerBeat));
    // Next, previous and a selection of id 4 (entry 3, unlike the current 0) each write once, and
    // each write forms its own gesture.
    steps.onNextClick();
    steps.onPreviousClick();
    steps.getComboBox().setSelectedId(4, juce::dontSendNotification);
    steps.onDropdownItemSelected();
    EXPECT_EQ(stepsLog.take(), "(v)(v)(v)");
}
