/*
 * Watches a list of parameters for a control that draws them. It keeps one binding per entry and
 * one change flag for all of them, which the message thread takes when it refreshes. Values can be
 * read in the parameter's units or mapped to 0..1, and written back as 0..1.
 */
#include "ParameterWatch.h"

#include "Common/Parameters/ParameterBase.h"

void ParameterWatch::watch(juce::AudioProcessorValueTreeState& tree,
                           const std::vector<ParameterBase*>& parameters)
{
    // Dropping the old bindings makes them stop listening before the new ones are made.
    bindings.clear();
    for (auto* p : parameters)
    {
        // A binding is made even for a null entry, so index i always matches parameters[i].
        bindings.push_back(std::make_unique<ParameterBinding>());
        if (p != nullptr)
            bindings.back()->bind(tree, p->name, *this, false);
    }
    changed.store(true);
}

void ParameterWatch::parameterChanged(const juce::String&, float)
{
    // The id and value are ignored: readers fetch the current values from the bindings when they
    // refresh.
    changed.store(true, std::memory_order_release);
}

float ParameterWatch::value(size_t i) const
{
    auto* b = binding(i);
    return b != nullptr ? b->getValue() : 0.0f;
}

float ParameterWatch::normalised(size_t i) const
{
    auto* b = binding(i);
    if (b == nullptr || !b->isBound())
        return 0.0f;
    return b->getHostParameter()->getNormalisableRange().convertTo0to1(b->getValue());
}

void ParameterWatch::writeNormalised(size_t i, float proportion)
{
    auto* b = binding(i);
    if (b == nullptr || !b->isBound())
        return;
    const auto& range = b->getHostParameter()->getNormalisableRange();
    // The proportion is clamped first, so 1.3 writes the end of the range and -0.2 its start.
    b->write(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, proportion)));
}
