#pragma once

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/UIContainer.h"
#include "UI/Controls/XYControl/XYControlView.h"

#include <string>

// A pad control: one view of kind View (an XYControlView or one of its kinds) under the title,
// editing a horizontal and a vertical parameter. The container listens to both parameters and
// forwards what it hears to the view; the editor's refresh (update) lets the view show it.
template <typename View>
class XYControlContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    XYControlContainer(Parameter* horizontal, Parameter* vertical, std::string name)
        : UIContainer(horizontal, std::move(name)), view(horizontal, vertical)
    {
        view.mainColor = mainColor;
        view.isGrey = isGrey;
        addAndMakeVisible(view);
        needsUpdate = true;
    }

    void attach(juce::AudioProcessorValueTreeState& state) override { view.bind(state, *this); }
    void parameterChanged(const juce::String& parameterID, float newValue) override
    {
        view.parameterChanged(parameterID, newValue);
    }
    void update() override { view.update(); }

    void setMainColor(juce::Colour colour) override
    {
        UIContainer::setMainColor(colour);
        view.mainColor = colour;
        view.repaint();
    }

    void setIsGrey(bool grey) override
    {
        UIContainer::setIsGrey(grey);
        view.isGrey = grey;
        view.repaint();
    }

    void resized() override
    {
        UIContainer::resized();
        const float left = getLeftMargin();
        const float top = getTopMargin();
        view.setBounds(
            static_cast<int>(left), static_cast<int>(top + labelHeight),
            static_cast<int>(static_cast<float>(getWidth()) - left - getRightMargin()),
            static_cast<int>(static_cast<float>(getHeight()) - labelHeight - top - getBottomMargin()));
    }

    View& getView() { return view; }

protected:
    View view;
};
