#pragma once

#include "PresetObject.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

class PresetDirectory;

// Where the values of a preset are read from when it is loaded.
enum class PresetSource : int32_t
{
    User = 1,           // `file`, in the user's presets folder
    Default = 2,        // nothing: loading restores every parameter's default
    BundledArchive = 3, // entry `zipIndex` of the archive built into the plug-in
    FactoryFile = 4     // `file`, a factory or pack preset installed on disk
};

// One entry of the preset catalogue. Created and owned by the PresetManager; everything else
// (browser, header, editor) holds plain pointers to it.
class Preset : public PresetObject
{
public:
    static inline const juce::String allTag{"ALL"};
    static inline const juce::String userTag{"USER"};
    static inline const juce::String favoritesTag{"FAVOURITES"};

    // A factory or pack preset found on disk; `extraTags` follow "ALL".
    Preset(juce::File presetFile, juce::String presetName, PresetDirectory* presetDirectory,
           std::vector<juce::String> extraTags, std::vector<juce::String> presetCategories);
    // A user preset: tagged "ALL", "USER".
    Preset(juce::File presetFile, juce::String presetName, PresetDirectory* presetDirectory,
           std::vector<juce::String> presetCategories);
    // An entry of the built-in archive; `extraTags` follow "ALL".
    Preset(int archiveIndex, juce::String presetName, PresetDirectory* presetDirectory,
           std::vector<juce::String> extraTags, std::vector<juce::String> presetCategories);
    // The default preset "DEFAULT". The state is not kept: the manager loads it from its own copy.
    Preset(juce::ValueTree state, PresetDirectory* presetDirectory);
    virtual ~Preset() = default;

    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    // Keeps `isFavorite` and the "FAVOURITES" tag in step: the tag is present exactly while the
    // preset is a favorite, and the order of the other tags never changes.
    void setIsFavorite(bool favorite);
    bool isUser() const { return source == PresetSource::User; }
    bool isDefault() const { return source == PresetSource::Default; }

    // The default preset first, then by name (character codes, case-sensitive).
    bool operator<(const Preset& other) const;
    static bool comparePresets(const Preset* a, const Preset* b);

    PresetSource source;
    PresetDirectory* directory; // not owned
    bool isFavorite = false;
    std::vector<juce::String> tags;       // the views that list this preset
    std::vector<juce::String> categories; // as read from the preset file
    juce::File file;                      // empty for archive entries and the default preset
    int zipIndex = -1;
};
