/*
 * Builds catalogue entries for each place a preset can come from, with each constructor fixing the
 * source and the starting tags. It also keeps the favorite flag and the "FAVOURITES" tag in step,
 * and orders presets with the default one first and the rest by name.
 */
#include "Preset.h"

#include <algorithm>
#include <utility>

namespace
{
// Puts "ALL" before the given tags so that every factory and archive preset shows in the all view;
// for example, extra tags {"BASS"} give {"ALL", "BASS"}.
std::vector<juce::String> allFollowedBy(const std::vector<juce::String>& extra)
{
    std::vector<juce::String> tags{Preset::allTag};
    tags.insert(tags.end(), extra.begin(), extra.end());
    return tags;
}
} // namespace

Preset::Preset(juce::File presetFile, juce::String presetName, PresetDirectory* presetDirectory,
               std::vector<juce::String> extraTags, std::vector<juce::String> presetCategories)
    : PresetObject(std::move(presetName)), source(PresetSource::FactoryFile), directory(presetDirectory),
      tags(allFollowedBy(extraTags)), categories(std::move(presetCategories)), file(std::move(presetFile))
{
}

Preset::Preset(juce::File presetFile, juce::String presetName, PresetDirectory* presetDirectory,
               std::vector<juce::String> presetCategories)
    : PresetObject(std::move(presetName)), source(PresetSource::User), directory(presetDirectory),
      tags({allTag, userTag}), categories(std::move(presetCategories)), file(std::move(presetFile))
{
}

Preset::Preset(int archiveIndex, juce::String presetName, PresetDirectory* presetDirectory,
               std::vector<juce::String> extraTags, std::vector<juce::String> presetCategories)
    : PresetObject(std::move(presetName)), source(PresetSource::BundledArchive), directory(presetDirectory),
      tags(allFollowedBy(extraTags)), categories(std::move(presetCategories)), zipIndex(archiveIndex)
{
}

Preset::Preset(juce::ValueTree, PresetDirectory* presetDirectory)
    : PresetObject("DEFAULT"), source(PresetSource::Default), directory(presetDirectory), tags({allTag})
{
}

void Preset::setIsFavorite(bool favorite)
{
    isFavorite = favorite;
    // The search result is used only when adding: a second call with true does not add the tag
    // twice, and false removes every copy of the tag while keeping the other tags in their order.
    const auto found = std::find(tags.begin(), tags.end(), favoritesTag);
    if (favorite && found == tags.end())
    {
        tags.push_back(favoritesTag);
    }
    else if (!favorite)
    {
        tags.erase(std::remove(tags.begin(), tags.end(), favoritesTag), tags.end());
    }
}

bool Preset::operator<(const Preset& other) const
{
    // When exactly one of the two is the default preset, that one sorts first; two defaults, or
    // two ordinary presets, are compared by name.
    if (isDefault() != other.isDefault())
    {
        return isDefault();
    }
    return name < other.name;
}

// Pointer form for std::stable_sort over vectors of Preset*; both pointers must be non-null.
bool Preset::comparePresets(const Preset* a, const Preset* b)
{
    return *a < *b;
}
