#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class ParameterList;

// Text of extra-state keys found while reading a preset, by key.
using ExtraPresetData = std::map<juce::String, juce::String>;
// A parameter state tree built from a preset, with the preset's extra data.
using PresetStateAndExtra = std::pair<juce::ValueTree, ExtraPresetData>;

// What a pack's packInfo.plist says about it.
struct PresetPackInfo
{
    bool isPack = false;
    juce::String packName;
    juce::String packDescription;
    juce::URL webURL;
};

// Reads and writes preset files: XML property lists ("plist" / "dict") of key / value pairs that
// map parameter names to UI values, optionally preceded by a "Categories" array. Also reads a
// pack's packInfo.plist. Converts between a preset document and a parameter state tree of the
// host-parameter store ("PARAM" children with "id" and "value"); it never touches the engine.
// Stateless apart from `extraStateKeys`; the preset manager owns one and does all file access.
class PresetParser
{
public:
    virtual ~PresetParser() = default;

    // A copy of `base` with every value the preset holds, so a parameter the preset does not
    // mention keeps its value in `base` (the manager passes the default state). Unknown keys,
    // unknown elements and elements without text are skipped; a null or unparsable document
    // yields `base` unchanged. `list` (may be null) resolves "string" values.
    virtual PresetStateAndExtra valueTreeFromPreset(juce::ValueTree base, juce::XmlDocument* doc,
                                                    ParameterList* list);
    // A new "plist" document holding `state`'s values in the tree's order; categories are
    // written in lower case.
    virtual std::unique_ptr<juce::XmlElement> presetFromValueTree(juce::ValueTree state, ParameterList* list,
                                                                  std::vector<juce::String> categories);
    // Hook for product data written into the preset's dictionary; nothing here.
    virtual void writeExtraPresetData(juce::XmlElement* dict);
    // Reads a packInfo.plist; a null or empty document gives an empty record.
    virtual PresetPackInfo packDataFromPlist(juce::XmlDocument* doc);
    // Hooks for product data in the host's state blob; nothing here.
    virtual void getExtraStateInformation(juce::ValueTree* state);
    virtual void setExtraStateInformation(juce::XmlElement* xml);

    // The categories of the first "Categories" array, as written in the file.
    std::vector<juce::String> categoriesFromPreset(juce::XmlDocument* doc);

    // Keys whose "string" values are collected as extra data when a preset is read (none here).
    std::vector<juce::String> extraStateKeys;
};
