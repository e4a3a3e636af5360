#include "MultiOscilloscopeContainer.h"

#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ContentArea.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer(ParameterUI* oscilloscopeParameter, std::string name)
    : UIContainer(oscilloscopeParameter, std::move(name))
{
    curves.mainColor = mainColor;
    addAndMakeVisible(curves);
}

void MultiOscilloscopeContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    curves.mainColor = colour;
    curves.repaint();
}

void MultiOscilloscopeContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    curves.isGrey = grey;
    curves.repaint();
}

void MultiOscilloscopeContainer::resized()
{
    UIContainer::resized();
    curves.setBounds(contentArea(*this));
}
