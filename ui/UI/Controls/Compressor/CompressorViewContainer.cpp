/*
 * Shows a compressor window whose threshold and ratio follow two watched parameters and whose
 * level follows a published value slot.
 */
#include "CompressorViewContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"

CompressorViewContainer::CompressorViewContainer(ParameterUI* level, Parameter* threshold, Parameter* ratio,
                                                 std::string name)
    : SingleViewContainer(level, std::move(name)), thresholdParameter(threshold), ratioParameter(ratio)
{
    // The defaults let the window draw a curve before attach.
    if (threshold != nullptr)
        window.setThreshold(threshold->defaultValue);
    if (ratio != nullptr)
        window.setRatio(ratio->defaultValue);
    showView(window);
}

void CompressorViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    watch.watch(state, {thresholdParameter, ratioParameter});
    if (auto* engine = publishedValues(parameter))
        slots = engine;
    needsUpdate = true;
    update();
}

void CompressorViewContainer::update()
{
    if (watch.takeChange())
    {
        // The indices follow the order the parameters were passed to the watch in attach:
        // threshold 0, ratio 1.
        if (thresholdParameter != nullptr)
            window.setThreshold(watch.value(0));
        if (ratioParameter != nullptr)
            window.setRatio(watch.value(1));
    }
    // Read on every update, whether or not anything changed, once attach has found published
    // values for this container's parameter.
    if (slots != nullptr)
        window.setLevel(slots->getValueSlot(static_cast<unsigned long>(parameter->index)) - 100.0f);
}
