#include "BitFlagsContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>

BitFlagsContainer::BitFlagsContainer(Parameter* flagsParameter, long bitMask,
                                     std::vector<std::string> stringValues)
    : OnOffContainer(flagsParameter, "", std::move(stringValues)), flags(flagsParameter), mask(bitMask)
{
    const long initial = flagsParameter != nullptr ? std::lround(flagsParameter->defaultValue) : 0;
    bits = initial;
    on = (initial & mask) != 0;
    button.setToggleState(on.load(), juce::dontSendNotification);
    button.onClick = [this] { toggleBit(); };
}

void BitFlagsContainer::parameterChanged(const juce::String&, float newValue)
{
    const long value = std::lround(newValue);
    bits.store(value);
    on.store((value & mask) != 0);
    pending.store(true, std::memory_order_release);
}

void BitFlagsContainer::toggleBit()
{
    // The tree's value when bound (the freshest), else the last one heard.
    const long value = binding.isBound() ? std::lround(binding.getValue()) : bits.load();
    const bool wasOn = (value & mask) != 0;
    const long next = wasOn ? (value & ~mask) : (value | mask);
    // Outside the parameter's range the host would clamp the value, and the clamped value has
    // other bits set or cleared: a click that would do that does nothing.
    if (flags != nullptr && (static_cast<float>(next) > flags->max || static_cast<float>(next) < flags->min))
        return;
    binding.beginUndoTransaction();
    bits.store(next);
    on.store(!wasOn);
    button.setToggleState(!wasOn, juce::dontSendNotification);
    binding.writeAsGesture(static_cast<float>(next));
}
