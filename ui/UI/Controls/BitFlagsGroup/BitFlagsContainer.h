#pragma once

#include "UI/Controls/OnOff/OnOffContainer.h"

#include <atomic>
#include <string>
#include <vector>

// One bit of an integer parameter as an on/off switch: on when round(value) has the bit of
// `mask` set; a click sets the bit (when off) or clears it (when on) and leaves the others. A
// click whose result lies outside the parameter's range writes nothing.
class BitFlagsContainer : public OnOffContainer
{
public:
    BitFlagsContainer(Parameter* parameter, long mask, std::vector<std::string> stringValues);

    void parameterChanged(const juce::String& parameterID, float newValue) override;
    // The click: writes the value with the bit flipped, in its own undo step.
    void toggleBit();

    long getMask() const { return mask; }

private:
    const Parameter* flags;
    long mask;
    // The whole value last heard, so that a click changes only its own bit.
    std::atomic<long> bits{0};
};
