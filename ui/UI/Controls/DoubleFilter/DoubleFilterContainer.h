#pragma once

#include "UI/Controls/DoubleFilter/DoubleFilterView.h"
#include "UI/Controls/UIContainer.h"

#include <string>
#include <vector>

// A low-pass and a high-pass filter on one view (UI type 12), from four or six parameters (see
// DoubleFilterView for their order). Listens to all of them and forwards to the view.
class DoubleFilterContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    DoubleFilterContainer(std::vector<Parameter*> parameters, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    void setCurrentState(int filter) { view.setCurrentState(filter); }
    DoubleFilterView& getView() { return view; }

private:
    DoubleFilterView view;
};
