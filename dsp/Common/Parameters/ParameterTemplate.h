#pragma once

#include "Common/Parameters/ParameterFlags.h"
#include "Common/Parameters/ParameterModulation.h"
#include "Common/Parameters/ParameterUnit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Rewrites `count` values of `buffer` in place between 0..1 and min..max (see GenericTemplates).
using NormalisationFunction = void (*)(float min, float max, float* buffer, unsigned long count);
// Display text of a whole value, used instead of the unit rule when set.
using IndexToStringFunction = std::function<std::string(int)>;

// A plain record shared by several parameters; Parameter's template constructor copies all of it.
// Designated initialisers read well here:
//   ParameterTemplate{.min = 0, .max = 1, .unit = ParameterUnit::OnOff, .flags = NoRamp}
struct ParameterTemplate
{
    float min = 0.0f;
    float max = 1.0f;
    ParameterUnit unit = ParameterUnit::Generic;
    uint32_t flags = 0; // already combined, see combineFlags
    float scale = 1.0f;
    std::vector<float> values{};
    std::vector<std::string> valueNames{};
    std::vector<ParameterModulation>* modulations = nullptr; // not owned
    NormalisationFunction fromNormalised = nullptr;
    NormalisationFunction toNormalised = nullptr;
    IndexToStringFunction indexToString{};
};
