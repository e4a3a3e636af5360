/*
 * Links a control to one parameter of an AudioProcessorValueTreeState. It registers the control as
 * a listener, writes values in the parameter's own units, and pairs the begin and end calls of
 * host gestures through the inGesture flag. Undo transactions are opened through the tree's undo
 * manager when it has one.
 */
#include "ParameterBinding.h"

ParameterBinding::~ParameterBinding()
{
    // A gesture still open is closed before listening stops, so the host never sees a begin
    // without its end.
    endGesture();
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
    // With an unknown id, tree and listener stay null: the destructor then removes nothing and
    // undo transactions are skipped.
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
    // The host parameter's value is normalised, so it is mapped back through the parameter's
    // range.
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

void ParameterBinding::writeAsGesture(float value)
{
    beginGesture();
    write(value);
    endGesture();
}

void ParameterBinding::beginGesture()
{
    if (host == nullptr || inGesture)
        return;
    inGesture = true;
    host->beginChangeGesture();
}

void ParameterBinding::endGesture()
{
    if (host == nullptr || !inGesture)
        return;
    inGesture = false;
    host->endChangeGesture();
}

void ParameterBinding::beginUndoTransaction() const
{
    // Without an undo manager the writes still happen; they just are not grouped for undo.
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}

void ParameterBinding::beginUndoTransactionOfAny(std::initializer_list<const ParameterBinding*> bindings)
{
    // Only the first bound binding opens a transaction, so a gesture over several parameters opens
    // exactly one.
    for (const auto* binding : bindings)
        if (binding != nullptr && binding->isBound())
        {
            binding->beginUndoTransaction();
            return;
        }
}
