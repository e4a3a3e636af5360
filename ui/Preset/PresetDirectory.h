#pragma once

#include "PresetObject.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// One entry of the directory list: a built-in view ("ALL", "USER", "FAVOURITES"), a factory
// folder or a preset pack. Packs carry the data of their packInfo.plist and their picture.
class PresetDirectory : public PresetObject
{
public:
    // Ordered as the browser lists them: the three views first, then packs, then plain folders.
    enum DirectoryType : int32_t
    {
        All = 0,
        User = 1,
        Favourites = 2,
        Pack = 3,
        Factory = 4
    };

    PresetDirectory(juce::String directoryName, DirectoryType kind);

    // By type, then by name (character codes, case-sensitive).
    bool operator<(const PresetDirectory& other) const;
    static bool compareDirectories(const PresetDirectory* a, const PresetDirectory* b);

    DirectoryType type;
    juce::String packName;
    juce::String packDescription;
    juce::URL webURL;
    juce::Image packImage;
    uint64_t presetCount = 0;
};
