#pragma once

#include "Common/Parameters/Parameter.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A NoRamp parameter whose value selects a musical rate (numerator, denominator) from a table.
// The kernel hands numerator / denominator of the selected rate to updateParameter instead of
// the value itself.
class SyncRateParameter : public Parameter
{
public:
    using Rate = std::pair<int32_t, int32_t>;

    SyncRateParameter(int index, std::string name, float min, float max, float defaultValue,
                      ParameterUnit unit, std::vector<ParameterFlags> flags, float scale,
                      std::vector<Rate> rates);
    SyncRateParameter(int index, std::string name, ParameterTemplate tmpl, float defaultValue,
                      unsigned long outputSize, std::vector<Rate> rates);
    ~SyncRateParameter() override = default;

    // The rate at roundf(v) as numerator / denominator; none for an index outside the table.
    std::optional<float> rateAt(float v) const;

    std::vector<Rate> rates;
};
