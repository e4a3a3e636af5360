#pragma once

#include "Preset.h"

#include "Basics/ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <string>
#include <vector>

// The user's own preset files and favourites: the folder presets are saved in (and the older folder
// they were once saved in), which names may become files, writing a preset whole, deleting one, and
// the text the favourites are kept as in the settings file. It deals in files and names only: the
// catalogue's Preset objects, and which one is loaded, stay with PresetManager. Message thread only.
class UserPresetStore
{
public:
    // A preset file found by a scan, and its catalogue name (the name its file name without the
    // extension stands for, PresetFileName, upper case).
    struct Entry
    {
        juce::File file;
        juce::String name;
    };

    // `product` names the folders; `extension` is the preset files' extension without the dot.
    UserPresetStore(ProductInfo product, std::string extension);

    // documents/<maker folder>/<product folder>/sub, created when missing; an empty File when it
    // cannot be.
    juce::File getFolder(const juce::String& sub) const;
    // Where presets are saved now; an empty File when it cannot be used.
    juce::File getPresetsFolder() const;

    // Offers every preset file to `accept`, the saved ones first (in file name order), then those
    // of the older folder whose names were not accepted already. False, offering nothing, when the
    // presets folder cannot be used.
    bool scan(const std::function<bool(const Entry&)>& accept) const;

    // Whether a typed name can become a preset file name inside the presets folder.
    static bool isValidName(const juce::String& presetName);
    // Why a name cannot be saved, in words for the user; ok for a valid one.
    static juce::Result checkName(const juce::String& presetName);
    // The file a preset named `presetName` is saved to: `existingFileName` in the presets folder
    // when the preset is already there (overwriting must not leave a second file behind), else the
    // name with the extension. An empty File for a refused name or an unusable folder. Nothing is
    // created here.
    juce::File fileFor(const juce::String& presetName, const juce::String& existingFileName) const;
    // Writes `document` whole under a hidden temporary name and moves it over `target`; only then
    // is a same-named file in the older folder removed. On failure the result says why and nothing
    // on disk has changed.
    juce::Result write(const juce::XmlElement& document, const juce::File& target,
                       const juce::String& presetName) const;
    // Deletes `file` when it is a preset file of the presets folder, and any same-named file in the
    // older folder. Otherwise the result says why and nothing is deleted.
    juce::Result remove(const juce::File& file, const juce::String& presetName) const;

    // The favourites as stored: one "DIRECTORY/PRESET\n" line per favourite of `presets`.
    static juce::String favoritesText(const std::vector<Preset*>& presets);
    // Clears every favourite of `presets`, then marks each one whose directory name and name match
    // a line of `text` (exactly). Lines that are not two "/"-separated tokens are skipped.
    static void applyFavorites(const juce::String& text, const std::vector<Preset*>& presets);
    // Options of the product's per-user settings file (favourites), shared by every instance.
    static juce::PropertiesFile::Options getSettingsFileOptions(const ProductInfo& productInfo);

private:
    ProductInfo product;
    std::string extension;

    juce::File getLegacyFolder() const;
    juce::String wildcard() const;
    void removeFromLegacyFolder(const juce::String& presetName) const;
};
