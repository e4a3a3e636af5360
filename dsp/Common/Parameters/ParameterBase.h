#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Base of every entry of a ParameterList: an engine Parameter or an editor-only ParameterUI.
class ParameterBase
{
public:
    ParameterBase(int entryIndex, std::string entryName, uint32_t entryOutputSize)
        : index(entryIndex), name(std::move(entryName)), outputSize(entryOutputSize)
    {
    }
    virtual ~ParameterBase() = default;

    ParameterBase(const ParameterBase&) = delete;
    ParameterBase& operator=(const ParameterBase&) = delete;

    // Position of the entry in its list; fixed at construction.
    int32_t index;
    // Identifier: host parameter ID, preset key and editor lookup key. Never contains ':'.
    std::string name;
    // Number of floats the kernel reserves as this entry's value slot (0 for engine parameters).
    uint32_t outputSize;
};
