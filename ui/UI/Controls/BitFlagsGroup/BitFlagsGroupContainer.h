#pragma once

#include "UI/Controls/BitFlagsGroup/BitFlagsContainer.h"
#include "UI/Controls/OnOffGroup/OnOffGroupContainerBase.h"

#include <string>
#include <vector>

class Parameter;

// The bits of one integer parameter as a grid of switches (UI type 6): ceil(sqrt(maximum))
// switches, switch i for the bit 2^i, showing label i in both states.
class BitFlagsGroupContainer : public OnOffGroupContainerBase
{
public:
    BitFlagsGroupContainer(Parameter* parameter, std::string name, std::vector<std::string> labels);

    BitFlagsContainer& getFlag(size_t index) { return static_cast<BitFlagsContainer&>(getSwitch(index)); }
    static unsigned long switchCountFor(float maximum);
};
