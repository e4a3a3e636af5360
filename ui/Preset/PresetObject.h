#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// Common part of the two kinds of entries the preset browser lists in one view: presets and
// preset directories. The browser keeps them as PresetObject pointers and tells them apart by
// `objectType`, so this class deliberately has no virtual functions.
class PresetObject
{
public:
    static constexpr int presetType = 0;
    static constexpr int directoryType = 1;

    explicit PresetObject(juce::String objectName) : name(std::move(objectName)) {}

    // Displayed name. The catalogue keeps preset names as the file or archive entry name without
    // extension, in upper case; directory names are the folder name in upper case or the view name.
    juce::String name;
    int objectType = presetType;
};
