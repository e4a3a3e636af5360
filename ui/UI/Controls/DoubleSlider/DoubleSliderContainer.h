#pragma once

#include "UI/Controls/DoubleSlider/DoubleSliderView.h"
#include "UI/Controls/UIContainer.h"

#include <string>
#include <vector>

// Two split frequencies on one bar (UI type 1): the main parameter is the low point, the second
// the high one; the colours fill the zones below, between and above them. Left-button presses,
// drags and releases go to the view; the right button stays with the container base.
class DoubleSliderContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    DoubleSliderContainer(Parameter* main, Parameter* second, std::vector<juce::Colour> colours,
                          std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;

    DoubleSliderView& getView() { return view; }

private:
    DoubleSliderView view;
};
