/*
 * Wraps a DoubleFilterView in the container's frame. The container is the value-tree listener for
 * every parameter of the view, and it passes each change, refresh, colour change and grey state on
 * to the view. It also places the view below the title label, inside the margins.
 */
#include "DoubleFilterContainer.h"

#include "Common/Parameters/Parameter.h"

DoubleFilterContainer::DoubleFilterContainer(std::vector<Parameter*> parameters, std::string name)
    : UIContainer(parameters.empty() ? nullptr : parameters.front(), std::move(name)), view(parameters)
{
    view.mainColor = mainColor;
    addAndMakeVisible(view);
    needsUpdate = true;
}

void DoubleFilterContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    view.bind(state, *this);
}

void DoubleFilterContainer::parameterChanged(const juce::String& parameterID, float newValue)
{
    view.parameterChanged(parameterID, newValue);
}

void DoubleFilterContainer::update()
{
    view.update();
}

void DoubleFilterContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    view.mainColor = colour;
    view.repaint();
}

void DoubleFilterContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    view.isGrey = grey;
    view.repaint();
}

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float top = getTopMargin();
    // The view starts labelHeight below the top margin, and its height loses the label and both
    // vertical margins.
    view.setBounds(static_cast<int>(left), static_cast<int>(top + labelHeight),
                   static_cast<int>(static_cast<float>(getWidth()) - left - getRightMargin()),
                   static_cast<int>(static_cast<float>(getHeight()) - labelHeight - top - getBottomMargin()));
}
