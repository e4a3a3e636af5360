/*
 * Filters the catalogue for the browser by view tag, chosen categories and search text, keeping
 * the catalogue's order.
 */
#include "PresetQuery.h"

#include <algorithm>

std::vector<Preset*> PresetQuery::filter(const std::vector<Preset*>& catalogue) const
{
    // With no directory chosen, the view is Preset::allTag, so every preset carrying that tag
    // passes.
    const juce::String tag = view != nullptr ? view->name : Preset::allTag;
    const juce::String text = search.toLowerCase();
    const auto has = [](const std::vector<juce::String>& list, const juce::String& item)
    { return std::find(list.begin(), list.end(), item) != list.end(); };
    std::vector<Preset*> shown;
    for (Preset* preset : catalogue)
    {
        const bool inView = has(preset->tags, tag);
        // One chosen category is enough; tags and categories are compared as exact, case-sensitive
        // strings.
        const bool inCategory = categories.empty() || std::any_of(categories.begin(), categories.end(),
                                                                  [&](const juce::String& c)
                                                                  { return has(preset->categories, c); });
        // Both sides are lowercased, so "bass" matches "DEEP BASS".
        const bool matches = text.isEmpty() || preset->name.toLowerCase().contains(text);
        if (inView && inCategory && matches)
            shown.push_back(preset);
    }
    return shown;
}
