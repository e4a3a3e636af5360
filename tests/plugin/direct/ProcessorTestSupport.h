#pragma once

// Helpers of the tests that call our processor directly.

#include "Basics/PluginProcessor.h"

#include <map>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace processortest
{
// Our processor, made by the plug-in's creation function as a host would; null if that function
// ever made something else.
inline std::unique_ptr<PluginProcessor> makeProcessor()
{
    std::unique_ptr<juce::AudioProcessor> made(createPluginFilter());
    auto* processor = dynamic_cast<PluginProcessor*>(made.get());
    if (processor == nullptr)
        return nullptr;
    made.release();
    return std::unique_ptr<PluginProcessor>(processor);
}

// Every parameter's value as the host sees it, by parameter id.
inline std::map<juce::String, float> hostValues(PluginProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters()->dspParameters)
    {
        const juce::String name(parameter->name);
        values[name] = processor.getValueTreeState().getRawParameterValue(name)->load();
    }
    return values;
}
} // namespace processortest
