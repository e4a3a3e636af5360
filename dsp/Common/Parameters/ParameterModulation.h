#pragma once

#include <string>

class Parameter;

// One modulation routing of a parameter that selects a destination by its value.
// The kernel resolves `target` from `destinationName` when it allocates its parameters.
struct ParameterModulation
{
    std::string destinationName;
    Parameter* target = nullptr; // not owned; null until resolved or when no parameter matches
};
