/*
 * Adds a time readout to the XY pad. The constructor seeds the view with the time parameter's
 * default, and attach adds a third binding after the base's two. parameterChanged sends changes of
 * that parameter to setTime and every other ID to the view.
 */
#include "TimeStopXYControlContainer.h"

TimeStopXYControlContainer::TimeStopXYControlContainer(Parameter* horizontal, Parameter* vertical,
                                                       Parameter* time, std::string name)
    : XYControlContainer<TimeStopXYControlView>(horizontal, vertical, std::move(name)), timeParameter(time)
{
    if (time != nullptr)
        view.setTime(time->defaultValue);
}

void TimeStopXYControlContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    XYControlContainer<TimeStopXYControlView>::attach(state);
    if (timeParameter != nullptr)
        timeBinding.bind(state, timeParameter->name, *this, true);
}

void TimeStopXYControlContainer::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (timeParameter != nullptr && parameterID == timeParameter->name.c_str())
        view.setTime(newValue);
    else
        view.parameterChanged(parameterID, newValue);
}
