#pragma once

#include "UI/Controls/BitFlagsGroup/BitFlagsContainer.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainerBase.h"

#include <string>
#include <vector>

class Parameter;

// The bits of one integer parameter as a grid of switches (UI type 6): one switch per bit of the
// parameter's maximum, ceil(log2(maximum + 1)) of them (at most the 63 bits of a long), switch i
// for the bit 2^i, showing label i in both states.
class BitFlagsGroupContainer : public OnOffGroupContainerBase
{
public:
    BitFlagsGroupContainer(Parameter* parameter, std::string name, std::vector<std::string> labels);

    BitFlagsContainer& getFlag(size_t index) { return static_cast<BitFlagsContainer&>(getSwitch(index)); }
    // How many switches a parameter with this maximum gets (0 below 1 and for NaN).
    static unsigned long switchCountFor(float maximum);
};
