/*
 * Pairs a WavetableWindow with a horizontal slider for the position parameter and two buttons for
 * the 3D/2D mode. Parameter changes reach the window through the watch in update. A button click
 * writes the mode through its binding and then sets the window and toggles from the watched value;
 * with no bound mode parameter, it sets them from the clicked value instead. Colour and grey state
 * are copied to the window, both looks and the slider.
 */
#include "WavetableViewContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>

WavetableViewContainer::WavetableViewContainer(Parameter* position, Parameter* mode, std::string name)
    : UIContainer(position, std::move(name)), slider(position, "", false, {}), modeParameter(mode)
{
    window.mainColor = mainColor;
    addAndMakeVisible(window);
    // The slider sits inside this container's layout, so it draws no title or margins of its own.
    slider.setDisplayTitle(false);
    slider.setUseMargins(false, false);
    slider.setIsHorizontal(true);
    slider.delegate = &relay;
    addAndMakeVisible(slider);
    // Each button reads the same in both states.
    threeDLook.onText = threeDLook.offText = "3D";
    twoDLook.onText = twoDLook.offText = "2D";
    threeD.setButtonText("3D");
    twoD.setButtonText("2D");
    for (auto* look : {&threeDLook, &twoDLook})
        look->mainColor = mainColor;
    threeD.setLookAndFeel(&threeDLook);
    twoD.setLookAndFeel(&twoDLook);
    for (auto* button : {&threeD, &twoD})
    {
        // Clicks do not toggle the buttons; their states follow the mode as set in
        // updateVisualisationMode or writeMode.
        button->setClickingTogglesState(false);
        addAndMakeVisible(*button);
    }
    threeD.setToggleState(true, juce::dontSendNotification);
    // Mode value 0 is 3D and 1 is 2D.
    threeD.onClick = [this] { writeMode(0.0f); };
    twoD.onClick = [this] { writeMode(1.0f); };
}

WavetableViewContainer::~WavetableViewContainer()
{
    // Detaches the looks from the buttons before the looks are destroyed along with the other
    // members.
    threeD.setLookAndFeel(nullptr);
    twoD.setLookAndFeel(nullptr);
}

void WavetableViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    slider.attach(state);
    watch.watch(state, {parameter, modeParameter});
    needsUpdate = true;
    update();
}

void WavetableViewContainer::update()
{
    if (watch.takeChange())
    {
        window.setPosition(watch.normalised(0));
        updateVisualisationMode();
    }
    // The embedded slider gets its refresh tick from here.
    if (slider.needsUpdate)
        slider.update();
}

void WavetableViewContainer::updateVisualisationMode()
{
    // The value is rounded, so 0.6 counts as 2D; with no mode parameter, the view stays 3D.
    const bool twoDimensional = modeParameter != nullptr && std::lround(watch.value(1)) != 0;
    window.setMode(twoDimensional ? WavetableWindow::Mode::TwoD : WavetableWindow::Mode::ThreeD);
    threeD.setToggleState(!twoDimensional, juce::dontSendNotification);
    twoD.setToggleState(twoDimensional, juce::dontSendNotification);
}

void WavetableViewContainer::writeMode(float value)
{
    if (auto* binding = watch.binding(1); binding != nullptr && binding->isBound())
    {
        // Each click becomes one undo step, written as a gesture.
        binding->beginUndoTransaction();
        binding->writeAsGesture(value);
    }
    else
    {
        // Without a parameter the toggles still switch the view.
        window.setMode(value == 0.0f ? WavetableWindow::Mode::ThreeD : WavetableWindow::Mode::TwoD);
        threeD.setToggleState(value == 0.0f, juce::dontSendNotification);
        twoD.setToggleState(value != 0.0f, juce::dontSendNotification);
        return;
    }
    updateVisualisationMode();
}

void WavetableViewContainer::mouseDown(const juce::MouseEvent& event)
{
    // The slider reports its own right-clicks; without this check, the base's forwarder would pass
    // the same press up a second time.
    if (event.eventComponent == &slider || slider.isParentOf(event.eventComponent))
        return;
    UIContainer::mouseDown(event);
}

void WavetableViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    window.mainColor = colour;
    threeDLook.mainColor = colour;
    twoDLook.mainColor = colour;
    slider.setMainColor(colour);
    repaint();
}

void WavetableViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    window.isGrey = grey;
    threeDLook.isGrey = grey;
    twoDLook.isGrey = grey;
    slider.setIsGrey(grey);
    window.repaint();
}

void WavetableViewContainer::resized()
{
    UIContainer::resized();
    auto area = juce::Rectangle<float>(getLeftMargin(), labelHeight + getTopMargin(),
                                       static_cast<float>(getWidth()) - getLeftMargin() - getRightMargin(),
                                       static_cast<float>(getHeight()) - labelHeight - getTopMargin() -
                                           getBottomMargin());
    // The bottom row is at most 28 px, otherwise 20% of the height: an area 100 px high gives a 20
    // px row.
    const float rowHeight = juce::jmin(28.0f, area.getHeight() * 0.2f);
    auto row = area.removeFromBottom(rowHeight);
    window.setBounds(area.withTrimmedBottom(4.0f).toNearestInt());
    const float buttonWidth = juce::jmin(40.0f, row.getWidth() * 0.2f);
    // Laid out from the right: 2D, then 3D, each up to 40 px wide and inset by 2, with the slider
    // taking the rest.
    twoD.setBounds(row.removeFromRight(buttonWidth).reduced(2.0f).toNearestInt());
    threeD.setBounds(row.removeFromRight(buttonWidth).reduced(2.0f).toNearestInt());
    slider.setBounds(row.toNearestInt());
}
