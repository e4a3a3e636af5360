#pragma once

#include "Preset.h"
#include "PresetDirectory.h"
#include "PresetDisplay.h"
#include "PresetManagerDelegate.h"
#include "PresetParser.h"
#include "PresetQuery.h"
#include "UserPresetStore.h"

#include "Basics/ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DSPKernel;

// The factory preset archive built into the plug-in (a ZIP file in memory, not owned).
struct PresetsBinData
{
    const char* data = nullptr;
    int size = 0;
};

// Builds and owns the preset catalogue: the factory presets (from the built-in archive or from a
// folder on disk), the user's presets, the default preset and the directory views. Loads presets by
// swapping the whole parameter state through its delegate, saves and deletes user presets (their
// files, names and the favorites' stored text are the UserPresetStore's), filters the catalogue for
// the browser (PresetQuery) and tracks whether the current preset was modified.
//
// Its callers each see a narrow part: the header bar what it shows (PresetDisplay), the browser its
// query (getBrowserQuery), the editor the catalogue's lists and the loading, saving and deleting.
//
// Threads: everything runs on the message thread except parameterHasChanged (any thread; it only
// sets flags); the audio thread calls nothing here.
//
// Every Preset and PresetDirectory handed out stays valid for the manager's whole life: a user
// preset keeps its object across rescans (found again by its file), and one whose file went away is
// only taken off the list, so a pointer kept by the browser or the header never dangles.
class PresetManager : public PresetDisplay
{
public:
    // `product` gives the folders the user's and the installed presets live in.
    // No factory presets.
    explicit PresetManager(ProductInfo product);
    // Factory presets from the folder on disk (getResourcesDirectory). A null parser is a default
    // PresetParser.
    PresetManager(std::string fileExtension, std::string startupPreset,
                  std::unique_ptr<PresetParser> presetParser, ProductInfo product);
    // Factory presets from the built-in archive. A null parser is a default PresetParser.
    PresetManager(std::string fileExtension, PresetsBinData archive, std::string startupPreset,
                  std::unique_ptr<PresetParser> presetParser, ProductInfo product);
    ~PresetManager() override;

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // --- start ---

    // Called once by the processor's constructor: reads the factory and the user presets and loads
    // the startup preset. `initialState` is the default parameter state presets are loaded on top of.
    void init(PresetManagerDelegate* managerDelegate, DSPKernel* kernel, juce::ValueTree initialState);

    // --- loading ---

    // Loads a preset of the catalogue. False, and nothing changes, for null, a preset not in the
    // catalogue, or one whose file or archive entry cannot be read or parsed. Asking again for the
    // current preset only makes it the displayed one and returns false (it is not reloaded and
    // `modified` stays as it is).
    virtual bool setPreset(Preset* preset);
    // Finds the first preset named name.toUpperCase(); loads it (`load`) or only selects it as
    // current and displayed. Returns whether one was found; when none is, nothing changes.
    bool setPreset(juce::String presetName, bool load);
    // The listed preset named name.toUpperCase() in the directory of that name, or null.
    Preset* findPreset(const juce::String& presetName, const juce::String& directoryName) const;

    // --- hooks for products (empty here) ---
    virtual void setKernel(DSPKernel*) {}
    virtual void onPresetLoaded(Preset*, const PresetStateAndExtra&) {}
    virtual void retrieveExtraPresets() {}
    virtual void retrieveExtraUserResources() {}

    // --- the catalogue and the browser ---

    // Every listed preset, and the directory views, in catalogue order; the user's own directory.
    const std::vector<Preset*>& getPresets() const { return presets; }
    const std::vector<PresetDirectory*>& getDirectories() const { return directories; }
    PresetDirectory* getUserDirectory() const { return userDirectory; }
    // What the browser shows: its view, categories and search text.
    PresetQuery& getBrowserQuery() { return query; }
    // The presets the browser query lets through, in catalogue order. Runs the pending sort first.
    std::vector<Preset*> filterPresets();
    // True once after the catalogue changed (a scan, a save, a delete, the sort), for the editor to
    // refresh its list.
    bool takeListChange() { return listChanged.exchange(false); }

    // --- what the header shows ---

    Preset* getCurrentPreset() const override { return currentPreset; }
    Preset* getDisplayedPreset() const override { return displayedPreset; }
    bool isModified() const override { return modified; }
    bool takeDisplayChange() override { return displayChanged.exchange(false); }
    // Whether takeDisplayChange would return true, leaving it so.
    bool hasDisplayChange() const { return displayChanged; }

    // --- modified tracking ---

    // After every parameter change, from whatever thread made it.
    void parameterHasChanged();

    // --- the one pending sort ---

    // Message thread (the sort reads the settings file and rearranges the catalogue the editor
    // reads): does the pending sort once (sorts the catalogue, applies the stored favorites, raises
    // the list change); later calls do nothing. The processor calls it right after
    // opening its settings file; filterPresets calls it too, so the browser never sees an unsorted
    // catalogue or missing favorites.
    void runPendingSort();
    bool isSortPending() const { return sortPending; }

    // --- user presets (their files are the store's) ---

    // Writes the current parameter state as a user preset and rescans. The name is the file name
    // without extension; a name that matches an existing user preset (ignoring case) overwrites that
    // preset's own file (UserPresetStore::write). Refused for a name UserPresetStore::checkName
    // refuses, when the user folder cannot be used or the file cannot be written: the result then
    // says why, in words for the user, and nothing on disk or in the catalogue has changed. On
    // success the saved preset is current and displayed and `modified` is clear; nothing is loaded,
    // so the parameters stay as they are.
    juce::Result savePresetAs(juce::String presetName, std::vector<juce::String> presetCategories);
    // Deletes a user preset's own file when it lies in the user presets folder (and a same-named
    // file in the older folder), rescans, clears the current and displayed presets and saves the
    // favorites. False, and nothing changes, otherwise (a factory preset, a preset only in the
    // older folder, a missing file).
    bool deletePreset(Preset* preset);

    // --- favorites ---

    // Hands the favorites text (UserPresetStore::favoritesText) to the delegate.
    void saveFavoritePresets();
    // Applies a favorites text to the catalogue (UserPresetStore::applyFavorites).
    void retrieveFavoritePresets(juce::String text);
    juce::String getFavoritesText() const;

    // --- host state ---

    // Forward to the parser's hooks.
    void getExtraStateInformation(juce::ValueTree* state);
    void setExtraStateInformation(juce::XmlElement* xml);
    // Adds the extra state, "PresetName" (the current preset's name, "Default" when none),
    // "HasPresetBeenModified" and, with a current preset, "PresetDirectory" (its directory's name)
    // to a copy of the parameter state about to be saved by the host.
    void addStateProperties(juce::ValueTree& state);
    // After the processor restored a state blob's parameters: reads the extra state, takes the
    // modified flag and the preset name from the blob and selects that preset without loading it:
    // the one in the blob's "PresetDirectory" or, in a blob without one, the first of that name.
    void restoreStateProperties(juce::XmlElement& xml);

    // --- the steps of a scan (public so products and tests can drive them) ---

    // Rescans the user presets folder and the older folder.
    void retrieveUserPresets();
    void retrieveFactoryPresetsFromBinData();
    void retrieveFactoryPresetsFromResourcesDir();
    void retrievePackInfo(PresetDirectory* directory, juce::XmlDocument* doc);
    // The folder of installed factory presets; an empty File when it does not exist.
    virtual juce::File getResourcesDirectory(juce::String sub);
    // The catalogue's preset for a user preset file: the one already made for that file, else a
    // new one. Its categories are read from the file. Null for a file too large or too deeply
    // nested to be read safely (XmlLimits).
    Preset* createUserPresetFromFile(juce::File presetFile, juce::String presetName);
    Preset* retrievePresetFromZipEntry(int index, const juce::String& entryName, PresetDirectory* directory);

    // The picture of the "USER" directory.
    juce::Image drawUserImage();

private:
    std::atomic<bool> modified{false};      // the current preset changed since it was loaded
    std::atomic<bool> displayChanged{true}; // the header should refresh the preset name
    std::atomic<bool> listChanged{false};   // the editor should refresh its preset list
    std::atomic<bool> sortPending{true};    // the pending sort has not run yet

    PresetDirectory* userDirectory = nullptr;
    std::vector<PresetDirectory*> directories;
    std::vector<Preset*> presets;
    PresetQuery query;
    Preset* currentPreset = nullptr;
    Preset* displayedPreset = nullptr;

    std::unique_ptr<PresetParser> parser;
    // Where the factory presets come from.
    enum class FactorySource
    {
        None,
        Archive,
        Folder
    };
    FactorySource factorySource = FactorySource::None;
    PresetManagerDelegate* delegate = nullptr; // not owned
    juce::ValueTree initialState;
    std::string extension;
    std::string startupPresetName;
    const char* archiveData = nullptr;
    int archiveSize = 0;
    ProductInfo product;
    UserPresetStore store; // the user presets' files

    void createViews();
    void sortPresetsAfterRetrieving();
    void sortCatalogue();
    bool isListed(const Preset* preset) const;
    PresetDirectory* findDirectory(PresetDirectory::DirectoryType type) const;
    Preset* findUserPresetByFile(const juce::File& presetFile) const;
    // The file name of the listed user preset of that name (ignoring case), or empty.
    juce::String userFileNameOf(const juce::String& presetName) const;
    Preset* addPreset(std::unique_ptr<Preset> preset);
    PresetDirectory* addDirectory(std::unique_ptr<PresetDirectory> directory);
    juce::String readArchiveEntry(int index);
    std::vector<juce::String> categoriesFromText(const juce::String& text);
    std::optional<PresetStateAndExtra> buildState(Preset* preset);
    juce::String wildcard() const;

    // Owners of every catalogue object ever made. Nothing is freed before the manager.
    std::vector<std::unique_ptr<Preset>> ownedPresets;
    std::vector<std::unique_ptr<PresetDirectory>> ownedDirectories;
    std::unique_ptr<juce::ZipFile> archive;
    bool initialised = false;
};
