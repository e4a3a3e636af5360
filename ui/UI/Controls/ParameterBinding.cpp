#include "ParameterBinding.h"

ParameterBinding::~ParameterBinding()
{
    if (tree != nullptr && listener != nullptr)
        tree->removeParameterListener(parameterId, listener);
}

void ParameterBinding::bind(juce::AudioProcessorValueTreeState& newTree, const std::string& id,
                            juce::AudioProcessorValueTreeState::Listener& newListener,
                            bool announceCurrentValue)
{
    jassert(tree == nullptr); // a control binds once
    parameterId = juce::String(id);
    host = newTree.getParameter(parameterId);
    if (host == nullptr)
        return;
    tree = &newTree;
    listener = &newListener;
    tree->addParameterListener(parameterId, listener);
    if (announceCurrentValue)
        if (auto* value = tree->getRawParameterValue(parameterId))
            listener->parameterChanged(parameterId, value->load());
}

float ParameterBinding::getValue() const
{
    return host != nullptr ? host->convertFrom0to1(host->getValue()) : 0.0f;
}

void ParameterBinding::write(float value) const
{
    // A float parameter's own assignment skips the host notification when nothing changes.
    if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*>(host))
        *floatParameter = value;
    else if (host != nullptr)
        host->setValueNotifyingHost(host->convertTo0to1(value));
}

void ParameterBinding::beginUndoTransaction() const
{
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}
