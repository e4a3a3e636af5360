/*
 * A text button that fills its container inside the margins and passes clicks on to a delegate; it
 * writes no parameter, and attach does nothing. The container's grey state is mirrored into the
 * button's look-and-feel, which the button holds only while the container lives.
 */
#include "SimpleButtonContainer.h"

#include "Common/Parameters/Parameter.h"

SimpleButtonContainer::SimpleButtonContainer(Parameter* buttonParameter, std::string name)
    : UIContainer(buttonParameter, name)
{
    button.setButtonText(name);
    look.isGrey = isGrey;
    button.setLookAndFeel(&look);
    button.onClick = [this] { buttonClicked(&button); };
    addAndMakeVisible(button);
    setDisplayTitle(false);
}

SimpleButtonContainer::~SimpleButtonContainer()
{
    // Detaches the look-and-feel, so the button no longer points at it once the container is
    // destroyed.
    button.setLookAndFeel(nullptr);
}

void SimpleButtonContainer::setMainColor(juce::Colour colour)
{
    button.setColour(juce::TextButton::buttonColourId, colour);
}

void SimpleButtonContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    look.isGrey = grey;
    button.repaint();
}

void SimpleButtonContainer::buttonClicked(juce::Button* clicked)
{
    // With no delegate set, a click does nothing.
    if (buttonDelegate != nullptr)
        buttonDelegate->onSimpleButtonClicked(clicked);
}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    button.setBounds(static_cast<int>(left), static_cast<int>(top),
                     static_cast<int>(static_cast<float>(getWidth()) - left - right),
                     static_cast<int>(static_cast<float>(getHeight()) - top - bottom));
}
