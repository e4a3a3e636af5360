#pragma once

#include "UI/Controls/TimeStopXYControl/TimeStopXYControlView.h"
#include "UI/Controls/XYControl/XYControlContainer.h"

#include <string>

// A time-stop pad (UI type 9): stop length (horizontal), curve shape (vertical) and the stop time
// in milliseconds that it shows, a third parameter it only listens to.
class TimeStopXYControlContainer : public XYControlContainer<TimeStopXYControlView>
{
public:
    TimeStopXYControlContainer(Parameter* horizontal, Parameter* vertical, Parameter* time, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    void setIsTriggerHolding(bool holding) { view.setIsTriggerHolding(holding); }
    void setSpeed(float speed) { view.setSpeed(speed); }

private:
    Parameter* timeParameter;
    // Last member: stops listening before anything the callback touches goes.
    ParameterBinding timeBinding;
};
