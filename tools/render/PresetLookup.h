#pragma once

#include "ParameterSettings.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace BrimvaleRender
{

// A preset found by name or path, with its file text.
struct FoundPreset
{
    juce::String name;   // as the catalogue spells it
    juce::String origin; // "factory", "user" or the file's path
    juce::String text;   // the XML property list; empty for "Default"
};

// The factory presets built into the plug-in (the same archive), in archive order.
juce::StringArray factoryPresetNames();
// The user's presets: the user presets folder, then the older folder one level up.
juce::Array<juce::File> userPresetFiles();
// ~/Documents/KORVEN/KORVEN Brimvale/Presets (JUCE's documents folder: XDG's on Linux).
juce::File userPresetFolder();
// The name of the preset a file holds, as the plug-in's catalogue spells it (before upper case).
juce::String presetNameOfFile(const juce::File& file);

// Finds a preset by name, ignoring case: "Default", then the factory presets, then the user's.
// Never creates a folder. On failure returns nullopt and sets `error`.
std::optional<FoundPreset> findPreset(const juce::String& name, juce::String& error);
// Reads a preset file; nullopt and `error` when it is missing or unreadable.
std::optional<FoundPreset> readPresetFile(const juce::File& file, juce::String& error);

// Applies a preset to `settings` as the plug-in loads one: on top of the default state, so a
// parameter the preset leaves out takes its default; values are clamped like --set. The
// momentary Trigger button is never taken from a preset. False with `error` when the text is not
// a preset property list.
bool applyPreset(const FoundPreset& preset, const ParameterTable& table, ParameterSettings& settings,
                 juce::StringArray& warnings, juce::String& error);

} // namespace BrimvaleRender
