// Right-click value editing through the window of a real processor.

#include "EditorTestSupport.h"

#include "UI/Controls/Slider/SliderContainer.h"

using namespace edtest;

namespace
{
// Each test gets a real processor made by the plugin factory, with its editor at 790 by 330.
struct ControlEditorTest : ::testing::Test
{
    ControlEditorTest()
        : processor(dynamic_cast<PluginProcessor*>(createPluginFilter())), editor(openEditor(*processor))
    {
        editor->setSize(790, 330);
    }

    // Right-clicks the DECAY bar and returns the panel that opened.
    ControlEditorParameter& openDecay()
    {
        // Control 27 is the DECAY bar that these tests edit.
        auto* decay = editor->getControl(27);
        uitest::click(*decay, decay->getLocalBounds().getCentre().toFloat(), uitest::Button::right);
        // Panel 0 is the first panel shown, and a single control fills only that one.
        return editor->getControlEditor().getPanel(0);
    }

    // The editor is destroyed before the processor, since members are destroyed in reverse order.
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<BrimvaleEditor> editor;
};
} // namespace

TEST_F(ControlEditorTest, RightClickOnDecayOpensOnePanelAndReturnApplies)
{
    setHostValue(*processor, "KickDecay", 250.0f);
    auto& panel = openDecay();
    auto& overlay = editor->getControlEditor();
    ASSERT_TRUE(overlay.isVisible());
    // One control means panel 1 stays hidden.
    EXPECT_EQ(overlay.getControls().size(), 1u);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(overlay.getPanel(1).isVisible());
    EXPECT_EQ(panel.getNameLabel().getText(), "DECAY");
    EXPECT_EQ(panel.getValueEditor().getText().getFloatValue(), 250.0f);
    EXPECT_EQ(panel.getUnitLabel().getText(), "ms");
    // One panel: 20 % of the width and 30 % of the height, in the middle.
    EXPECT_EQ(panel.getBounds(),
              juce::Rectangle<int>(static_cast<int>(0.4 * overlay.getWidth()),
                                   static_cast<int>(0.35 * overlay.getHeight()),
                                   overlay.getWidth() - 2 * static_cast<int>(0.4 * overlay.getWidth()),
                                   overlay.getHeight() - 2 * static_cast<int>(0.35 * overlay.getHeight())));

    // Logs the gestures the host sees on KickDecay from here on.
    uitest::GestureLog host(*processor, *processor->getValueTreeState().getParameter("KickDecay"));
    panel.getValueEditor().setText("400", juce::sendNotification);
    panel.getValueEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    uitest::pumpMessages();
    EXPECT_NEAR(hostValue(*processor, "KickDecay"), 400.0f, 0.5f);
    EXPECT_EQ(host.take(), "(v)"); // one gesture for a host recording automation
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(ControlEditorTest, DefaultButtonWritesTheParametersOwnDefault)
{
    auto* engine = processor->getParameters()->getDSPParameter(27);
    // Starting 100 away from the default makes the default button's effect visible.
    setHostValue(*processor, "KickDecay", engine->defaultValue + 100.0f);
    auto& panel = openDecay();
    panel.getDefaultButton().triggerClick();
    uitest::pumpMessages();
    EXPECT_NEAR(hostValue(*processor, "KickDecay"), engine->defaultValue, 0.5f);
    EXPECT_FALSE(editor->getControlEditor().isVisible());
}

TEST_F(ControlEditorTest, SlipsAndClicksOutsideChangeNothing)
{
    setHostValue(*processor, "KickDecay", 300.0f);
    auto& overlay = editor->getControlEditor();
    // None of these, not even "12ms", is accepted. Each confirm closes the panel and leaves 300.
    for (const char* typed : {"abc", "", "12ms", " "})
    {
        auto& panel = openDecay();
        panel.getValueEditor().setText(typed, juce::sendNotification);
        panel.onConfirm();
        EXPECT_NEAR(hostValue(*processor, "KickDecay"), 300.0f, 0.5f) << typed;
        EXPECT_FALSE(overlay.isVisible()) << typed;
    }

    openDecay();
    // Inside the panel but on no child: stays open; outside the panel: closes without change.
    const auto inside = overlay.getPanel(0).getBounds().getCentre().toFloat();
    // The point is just inside the panel's top edge at its centre line, which is assumed to hit no
    // child.
    overlay.mouseDown(uitest::mouseEvent(overlay,
                                         {inside.x, static_cast<float>(overlay.getPanel(0).getY() + 1)},
                                         uitest::Button::left, inside));
    EXPECT_TRUE(overlay.isVisible());
    // The top-left corner lies outside the panel.
    overlay.mouseDown(uitest::mouseEvent(overlay, {2.0f, 2.0f}, uitest::Button::left, {2.0f, 2.0f}));
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_NEAR(hostValue(*processor, "KickDecay"), 300.0f, 0.5f);
}

TEST_F(ControlEditorTest, MetersOpenNothingAndLongListsAreCut)
{
    // Control 36 is a meter, and right-clicking it opens no panel.
    auto* meter = editor->getControl(36);
    uitest::click(*meter, meter->getLocalBounds().getCentre().toFloat(), uitest::Button::right);
    EXPECT_FALSE(editor->getControlEditor().isVisible());

    auto& tree = processor->getValueTreeState();
    auto* list = processor->getParameters();
    std::vector<EditableParameter> three;
    // Three controls are given, but at most two panels are kept, so the third is dropped.
    for (int id : {27, 28, 22})
        three.push_back({tree.getParameter(list->getDSPParameter(id)->name),
                         ControlParameter("X", list->getDSPParameter(id))});
    editor->getControlEditor().setControls(three);
    EXPECT_EQ(editor->getControlEditor().getControls().size(), 2u);
    EXPECT_TRUE(editor->getControlEditor().getPanel(1).isVisible());
}

TEST(ControlEditorParameter, RatesShowPeriodsAndCustomRangesMapLinearly)
{
    // A rate of 4 Hz without RateAsFrequency shows 250 ms; 500 sets 2 Hz; 0 is ignored.
    Parameter rate(0, "Rate", 0.1f, 20.0f, 1.0f, ParameterUnit::Rate);
    juce::AudioParameterFloat host(juce::ParameterID("Rate", 1), "Rate",
                                   juce::NormalisableRange<float>(0.1f, 20.0f), 4.0f);
    struct Sink : ControlEditorParameterDelegate
    {
        void onConfirm() override { ++confirms; }
        int confirms = 0;
    } sink;
    ControlEditorParameter panel(&sink);
    panel.setControl({&host, ControlParameter("RATE", &rate)});
    // The period is 1000 / 4 Hz = 250 ms.
    EXPECT_EQ(panel.getValueEditor().getText().getFloatValue(), 250.0f);
    EXPECT_EQ(panel.getUnitLabel().getText(), "ms");
    panel.getValueEditor().setText("500");
    // 500 ms becomes 1000 / 500 = 2 Hz.
    panel.onConfirm();
    EXPECT_NEAR(host.get(), 2.0f, 1e-4f);
    panel.getValueEditor().setText("0");
    // "0" is ignored and the value stays 2 Hz, yet the delegate still hears this confirm, which
    // makes two.
    panel.onConfirm();
    EXPECT_NEAR(host.get(), 2.0f, 1e-4f);
    EXPECT_EQ(sink.confirms, 2);

    // Custom range 20..20000 without converters: host value 0.5 shows 10010.
    Parameter plain(1, "Amount", 0.0f, 1.0f, 0.5f, ParameterUnit::Generic);
    juce::AudioParameterFloat amount(juce::ParameterID("Amount", 1), "Amount",
                                     juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f);
    panel.setControl(
        {&amount, ControlParameter("CUTOFF", &plain, 1000.0f, "Hz", 20.0f, 20000.0f, nullptr, nullptr)});
    EXPECT_EQ(panel.getValueEditor().getText().getFloatValue(), 10010.0f);
    EXPECT_EQ(panel.getUnitLabel().getText(), "Hz");
    panel.getValueEditor().setText("20000");
    // 20000, the top of the custom range, maps back to a host value of 1.
    panel.onConfirm();
    EXPECT_NEAR(amount.get(), 1.0f, 1e-4f);
}
