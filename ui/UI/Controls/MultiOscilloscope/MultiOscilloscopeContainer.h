#pragma once

#include "UI/Controls/MultiOscilloscope/MultiCurvesComponent.h"
#include "UI/Controls/SingleViewContainer.h"

#include <string>

class ParameterUI;

// The modulated delay lines of a chorus-like effect (UI type 16). The owner feeds the curves'
// settings through getCurves() and setDelayTime; the container binds to no host parameter.
class MultiOscilloscopeContainer : public SingleViewContainer
{
public:
    MultiOscilloscopeContainer(ParameterUI* parameter, std::string name);

    // Nothing to bind: the settings come from the owner.
    void attach(juce::AudioProcessorValueTreeState&) override {}

    void setDelayTime(float milliseconds) { curves.setDelayTime(milliseconds); }
    MultiCurvesComponent& getCurves() { return curves; }

private:
    MultiCurvesComponent curves;
};
