#pragma once

#include "Preset.h"
#include "PresetDirectory.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the preset browser asks of the catalogue: a view (the presets tagged with a directory's name,
// or with "ALL" when no directory is chosen), any of some categories (all presets when none are
// chosen), and a text that the name must contain, ignoring case. Message thread only.
class PresetQuery
{
public:
    void setDirectory(const PresetDirectory* directory) { view = directory; }
    void setCategories(std::vector<juce::String> selected) { categories = std::move(selected); }
    void setSearchText(juce::String text) { search = std::move(text); }

    const PresetDirectory* getDirectory() const { return view; }
    const std::vector<juce::String>& getCategories() const { return categories; }
    const juce::String& getSearchText() const { return search; }

    // The presets of `catalogue` that match, in its order.
    std::vector<Preset*> filter(const std::vector<Preset*>& catalogue) const;

private:
    const PresetDirectory* view = nullptr;
    std::vector<juce::String> categories;
    juce::String search;
};
