#include "BitFlagsGroupContainer.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>
#include <limits>

unsigned long BitFlagsGroupContainer::switchCountFor(float maximum)
{
    // The masks are longs: the bits below the sign bit are all a switch can stand for, which also
    // keeps every 1L << i defined.
    constexpr auto widest = static_cast<unsigned long>(std::numeric_limits<long>::digits);
    if (!(maximum >= 1.0f)) // also NaN
        return 0;
    if (maximum >= std::ldexp(1.0f, static_cast<int>(widest)))
        return widest;
    // The bits the largest whole value uses, ceil(log2(max + 1)), counted exactly rather than
    // through a rounded logarithm.
    unsigned long count = 0;
    for (auto top = static_cast<unsigned long>(maximum); top != 0; top >>= 1)
        ++count;
    return count;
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
