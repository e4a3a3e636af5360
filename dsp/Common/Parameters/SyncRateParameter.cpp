/*
 * Builds a rate-table parameter through either Parameter constructor and turns a value into a
 * musical rate. The value is rounded to the nearest table index, and that entry's numerator is
 * divided by its denominator.
 */
#include "Common/Parameters/SyncRateParameter.h"

#include <cmath>
#include <cstddef>

SyncRateParameter::SyncRateParameter(int entryIndex, std::string entryName, float minimum, float maximum,
                                     float defaultVal, ParameterUnit parameterUnit,
                                     std::vector<ParameterFlags> flagList, float scaleFactor,
                                     std::vector<Rate> rateTable)
    : Parameter(entryIndex, std::move(entryName), minimum, maximum, defaultVal, parameterUnit,
                std::move(flagList), scaleFactor),
      rates(std::move(rateTable))
{
}

SyncRateParameter::SyncRateParameter(int entryIndex, std::string entryName, ParameterTemplate tmpl,
                                     float defaultVal, unsigned long entryOutputSize,
                                     std::vector<Rate> rateTable)
    : Parameter(entryIndex, std::move(entryName), std::move(tmpl), defaultVal, entryOutputSize),
      rates(std::move(rateTable))
{
}

std::optional<float> SyncRateParameter::rateAt(float v) const
{
    const float rounded = std::round(v);
    // The negated comparison also rejects NaN, because NaN >= 0 is false. For example, v = 2.6
    // rounds to 3, which a three-entry table rejects.
    if (!(rounded >= 0.0f) || rounded >= static_cast<float>(rates.size()))
    {
        return std::nullopt;
    }
    const Rate& rate = rates[static_cast<std::size_t>(rounded)];
    // For example, an entry {1, 4} gives 0.25.
    return static_cast<float>(rate.first) / static_cast<float>(rate.second);
}
