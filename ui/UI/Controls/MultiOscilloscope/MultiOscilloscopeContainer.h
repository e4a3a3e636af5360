#pragma once

#include "UI/Controls/MultiOscilloscope/MultiCurvesComponent.h"
#include "UI/Controls/UIContainer.h"

#include <string>

class ParameterUI;

// The modulated delay lines of a chorus-like effect (UI type 16). The owner feeds the curves'
// settings through getCurves() and setDelayTime; the container binds to no host parameter.
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer(ParameterUI* parameter, std::string name);

    // Nothing to bind: the settings come from the owner.
    void attach(juce::AudioProcessorValueTreeState&) override {}
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    void setDelayTime(float milliseconds) { curves.setDelayTime(milliseconds); }
    MultiCurvesComponent& getCurves() { return curves; }

private:
    MultiCurvesComponent curves;
};
