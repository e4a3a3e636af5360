#include "BitFlagsGroupContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>

unsigned long BitFlagsGroupContainer::switchCountFor(float maximum)
{
    return maximum > 0.0f ? static_cast<unsigned long>(std::ceil(std::sqrt(maximum))) : 0;
}

BitFlagsGroupContainer::BitFlagsGroupContainer(Parameter* flagsParameter, std::string name,
                                               std::vector<std::string> labels)
    : OnOffGroupContainerBase(flagsParameter, std::move(name))
{
    const unsigned long count = flagsParameter != nullptr ? switchCountFor(flagsParameter->max) : 0;
    for (unsigned long i = 0; i < count; ++i)
    {
        std::vector<std::string> texts;
        if (i < labels.size())
            texts.push_back(labels[i]);
        addSwitch(std::make_unique<BitFlagsContainer>(flagsParameter, 1L << i, texts));
    }
}
