/*
 * Walks from the parameter tree to its processor and then to the processor's kernel, returning
 * null as soon as any step fails.
 */
#include "ValueSlotKernel.h"

#include "Basics/PluginProcessor.h"
#include "Common/DSPKernel.h"
#include "Common/Parameters/ParameterBase.h"

DSPKernel* findValueSlotKernel(juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                               unsigned long floats)
{
    if (parameter == nullptr)
        return nullptr;
    auto* processor = dynamic_cast<PluginProcessor*>(&state.processor);
    if (processor == nullptr)
        return nullptr;
    auto* engine = processor->getKernel();
    // The slot is looked up by the parameter's index.
    if (engine == nullptr || engine->getValueSlotSize(static_cast<unsigned long>(parameter->index)) < floats)
        return nullptr;
    return engine;
}
