/*
 * Exercises PresetManager through a FakeProcessor, whose manager field holds the manager under
 * test. Each test builds one or more processors on the home folder prepared by the PresetTest
 * fixture. It drives the manager with setPreset, savePresetAs, deletePreset, browser queries and
 * the favourites calls. It then checks the catalogue, the current and displayed preset, the
 * modified flag, the files in the user and legacy preset folders, and the attributes written into
 * host state. Files written with writePreset before a FakeProcessor is built show up in that
 * processor's catalogue.
 */
#include "PresetTestSupport.h"

#include <algorithm>

using namespace presettest;

namespace
{
// Lists only the files directly inside folder, without subfolders or their contents, sorted
// case-sensitively so comparisons do not depend on directory order. A folder named like a preset
// is not listed, which the failed-write test relies on.
juce::StringArray fileNamesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*"))
    {
        names.add(f.getFileName());
    }
    names.sort(false);
    return names;
}

// A preset file holding one value.
void writePreset(const juce::File& file, const juce::String& key, float value)
{
    // Creates the parent first so presets can be seeded before any manager has created the preset
    // folders.
    file.getParentDirectory().createDirectory();
    // Writes a minimal plist holding a single key and real value, so every parameter the preset
    // does not name is left for the loader to reset.
    file.replaceWithText("<plist version=\"1.0\"><dict><key>" + key + "</key><real>" + juce::String(value) +
                         "</real></dict></plist>");
}

using PresetManagerTest = PresetTest;
} // namespace

// A fresh manager lists DEFAULT first, then the 30 factory presets as upper-cased names in sorted
// order: 31 in all.
TEST_F(PresetManagerTest, FreshInstanceStartsOnDefaultWithTheFactoryCatalogue)
{
    FakeProcessor p;
    const PresetManager& m = *p.manager;

    std::vector<juce::String> expected;
    for (const char* name : factoryPresetNames)
    {
        expected.push_back(juce::String(name).toUpperCase());
    }
    std::sort(expected.begin(), expected.end());
    // DEFAULT goes in front after sorting, so it leads the list whatever the factory names are.
    expected.insert(expected.begin(), "DEFAULT");
    EXPECT_EQ(p.names(m.getPresets()), expected);

    // Asserted rather than expected, because the lines below index the list and would be invalid
    // on a short one.
    ASSERT_EQ(m.getPresets().size(), 31u);
    EXPECT_TRUE(m.getPresets()[0]->isDefault());
    EXPECT_EQ(m.getCurrentPreset(), m.getPresets()[0]);
    EXPECT_EQ(m.getDisplayedPreset(), m.getPresets()[0]);
    EXPECT_FALSE(m.isModified());

    std::vector<juce::String> directoryNames;
    for (auto* d : m.getDirectories())
    {
        directoryNames.push_back(d->name);
    }
    // Later tests index getDirectories() by position, with [1] USER, [2] FAVOURITES and [3]
    // FACTORY, so they rely on this order.
    EXPECT_EQ(directoryNames, (std::vector<juce::String>{"ALL", "USER", "FAVOURITES", "FACTORY"}));
    PresetDirectory* factory = m.getDirectories()[3];
    EXPECT_EQ(factory->type, PresetDirectory::Factory);
    EXPECT_EQ(factory->presetCount, 30u);
    for (auto* preset : m.getPresets())
    {
        // DEFAULT is skipped because it has no factory directory or archive source.
        if (!preset->isDefault())
        {
            EXPECT_EQ(preset->source, PresetSource::BundledArchive);
            EXPECT_EQ(preset->directory, factory);
            EXPECT_EQ(preset->tags, (std::vector<juce::String>{"ALL", "FACTORY"}));
            EXPECT_TRUE(preset->categories.empty());
        }
    }
    EXPECT_EQ(m.getUserDirectory()->packName, "User Presets");
    EXPECT_EQ(m.getUserDirectory()->packDescription, "Your own amazing presets!");
    // The user directory carries pack metadata and a valid image even while it holds no presets.
    EXPECT_TRUE(m.getUserDirectory()->packImage.isValid());
    EXPECT_TRUE(userPresetsFolder().isDirectory());
    // The user folder exists straight after construction but holds no files until something is
    // saved.
    EXPECT_TRUE(fileNamesIn(userPresetsFolder()).isEmpty());
}

// Runs a table of browser queries, each combining a directory view, categories and search text,
// against one catalogue.
TEST_F(PresetManagerTest, FiltersByViewCategoryAndSearch)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    // Creates MY KICK with a Techno category, so category filters have one match.
    ASSERT_TRUE(m.savePresetAs("My Kick", {"Techno"}));
    PresetDirectory* factory = m.getDirectories()[3];
    PresetDirectory* user = m.getDirectories()[1];
    PresetDirectory* favorites = m.getDirectories()[2];
    // Marks ZAP so the favourites view has one known member.
    p.find("ZAP")->setIsFavorite(true);

    struct Case
    {
        PresetDirectory* view;
        std::vector<juce::String> categories;
        const char* search;
        std::vector<juce::String> expected; // empty with a count: checked by count only
        std::size_t count;
    };
    // Worked counts: with no view and no search, 32 are shown (30 factory, DEFAULT and MY KICK).
    // The factory view gives 30 because it leaves out DEFAULT. Search ignores case, since "hop"
    // and "HoP" both find HIP HOP. With {"dark", "techno"}, MY KICK still matches although it was
    // saved with Techno alone.
    const Case cases[] = {
        {nullptr, {}, "hop", {"HIP HOP"}, 1},
        {nullptr, {}, "HoP", {"HIP HOP"}, 1},
        {nullptr, {}, "", {}, 32},
        {factory, {}, "", {}, 30},
        {factory, {}, "default", {}, 0},
        {user, {}, "", {"MY KICK"}, 1},
        {favorites, {}, "", {"ZAP"}, 1},
        {nullptr, {"techno"}, "", {"MY KICK"}, 1},
        {factory, {"techno"}, "", {}, 0},
        {nullptr, {"Techno"}, "", {}, 0}, // categories compare exactly; files keep them in lower case
        {nullptr, {"dark", "techno"}, "kick", {"MY KICK"}, 1},
    };
    for (const auto& c : cases)
    {
        // The query object keeps its settings between calls, so every case sets all three fields
        // instead of only the ones it uses.
        m.getBrowserQuery().setDirectory(c.view);
        m.getBrowserQuery().setCategories(c.categories);
        m.getBrowserQuery().setSearchText(c.search);
        const auto shown = m.filterPresets();
        // Labels each failure with its view and search so the failing row can be found.
        const juce::String label = (c.view != nullptr ? c.view->name : "none") + " / " + c.search;
        EXPECT_EQ(shown.size(), c.count) << label;
        if (!c.expected.empty())
        {
            EXPECT_EQ(p.names(shown), c.expected) << label;
        }
        // The factory view never includes DEFAULT, whatever the search.
        if (c.view == factory)
        {
            EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](Preset* x) { return x->isDefault(); }));
        }
    }
}

// Loading applies every value the preset file holds and resets each parameter it does not mention
// to its default.
TEST_F(PresetManagerTest, LoadingAPresetSetsEveryParameterAndUnmentionedOnesToDefault)
{
    FakeProcessor p;
    // These values are set before the load so the resets below can be seen.
    p.set("KickVolume", -20.0f);
    p.set("Step02", 100.0f);

    // setPreset returns true when it actually loads a different preset.
    ASSERT_TRUE(p.manager->setPreset(p.find("TECHNO")));
    EXPECT_FLOAT_EQ(p.value("KickVolume"), 0.0f); // Techno has no KickVolume entry
    EXPECT_FLOAT_EQ(p.value("Step02"), 0.0f);
    EXPECT_FLOAT_EQ(p.value("SequenceLength"), 16.0f); // an "integer" value
    EXPECT_FLOAT_EQ(p.value("KickTune"), 50.0f);
    EXPECT_EQ(p.manager->getCurrentPreset(), p.find("TECHNO"));
}

// Checks PUNCH and TRIPLETS against fixed tables covering steps, timing, kick and ducker
// parameters.
TEST_F(PresetManagerTest, PunchAndTripletsLoadTheirPublishedValues)
{
    struct Row
    {
        const char* preset;
        std::vector<float> steps;
        float sequenceLength, stepsPerBeat, groove;
        std::vector<float> kick;   // Tune, Body, Impact, Punch, PunchDecay, Decay, Hardness, Waveform, Volume
        std::vector<float> ducker; // Attack, Release, Threshold, Ratio, MakeUp
    };
    const Row rows[] = {
        {"PUNCH",
         {127, 0, 0, 0, 0, 0, 127, 0, 0, 123.857f, 0, 127, 0, 0, 127, 0},
         16,
         2,
         50,
         {29.47f, -15.69f, -5.221f, 100, 284.75f, 241.836f, 16.667f, 0.638f, 0},
         {10, 41.511f, -26.215f, 76.913f, 3.479f}},
        {"TRIPLETS",
         {127, 0, 87.588f, 58.574f, 118.215f, 71.469f, 127, 76.305f, 127, 60.991f, 82.752f, 127, 0, 127, 0,
          0},
         12,
         1,
         50,
         {31.87f, 0, -3, 37.833f, 80, 300, 15.5f, 0.828f, 0},
         {10, 100, -10.161f, 68.786f, 0}},
    };
    // These ids are listed in the same order as the kick and ducker columns of each row.
    const char* kickIds[] = {"KickTune",  "KickBody",     "KickImpact",   "KickPunch", "KickPunchDecay",
                             "KickDecay", "KickHardness", "KickWaveform", "KickVolume"};
    const char* duckerIds[] = {"CompressorAttack", "CompressorRelease", "CompressorThreshold",
                               "CompressorRatio", "CompressorMakeUp"};

    FakeProcessor p;
    // Both are set to 1 once before the loop and expected back at 0 after each load, so every load
    // resets them, the second one included.
    p.set("GhostMode", 1.0f);
    p.set("MidiNotes", 1.0f);
    for (const auto& row : rows)
    {
        ASSERT_TRUE(p.manager->setPreset(p.find(row.preset))) << row.preset;
        // The ids run Step01 to Step16: i = 0 formats as "Step01".
        for (int i = 0; i < 16; ++i)
        {
            // A 1e-3 tolerance allows for the decimal values stored in the preset files.
            EXPECT_NEAR(p.value(juce::String::formatted("Step%02d", i + 1)), row.steps[(size_t)i], 1e-3)
                << row.preset << " step " << i + 1;
        }
        EXPECT_FLOAT_EQ(p.value("SequenceLength"), row.sequenceLength) << row.preset;
        EXPECT_FLOAT_EQ(p.value("StepsPerBeat"), row.stepsPerBeat) << row.preset;
        EXPECT_FLOAT_EQ(p.value("Groove"), row.groove) << row.preset;
        for (size_t i = 0; i < 9; ++i)
        {
            EXPECT_NEAR(p.value(kickIds[i]), row.kick[i], 1e-3) << row.preset << " " << kickIds[i];
        }
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(p.value(duckerIds[i]), row.ducker[i], 1e-3) << row.preset << " " << duckerIds[i];
        }
        EXPECT_FLOAT_EQ(p.value("GhostMode"), 0.0f);
        EXPECT_FLOAT_EQ(p.value("MidiNotes"), 0.0f);
    }
}

// The modified flag follows parameter edits and is cleared by loading another preset.
TEST_F(PresetManagerTest, TracksWhetherTheCurrentPresetWasModified)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    Preset* punch = p.find("PUNCH");

    ASSERT_TRUE(m.setPreset(punch));
    EXPECT_FALSE(m.isModified());
    // Clears any pending display change, so the check below sees only the change caused by the
    // edit.
    m.takeDisplayChange();

    p.set("KickTune", 60.0f);
    EXPECT_TRUE(m.isModified());
    EXPECT_TRUE(m.hasDisplayChange());

    // Selecting the current preset again does not reload it.
    const int loads = p.replaceCount;
    // Selecting the current preset returns false and loads nothing, which keeps the edited
    // KickTune of 60.
    EXPECT_FALSE(m.setPreset(punch));
    EXPECT_EQ(p.replaceCount, loads);
    EXPECT_EQ(m.getDisplayedPreset(), punch);
    EXPECT_TRUE(m.isModified());
    EXPECT_FLOAT_EQ(p.value("KickTune"), 60.0f);

    // Loading a different preset clears the flag again.
    ASSERT_TRUE(m.setPreset(p.find("DEEP")));
    EXPECT_FALSE(m.isModified());

    // Any change reported by the processor counts, whichever parameter it names.
    m.parameterHasChanged();
    EXPECT_TRUE(m.isModified());
}

// After savePresetAs, a new user preset is both current and displayed, the modified flag is clear,
// and its file holds the state as it was when saved.
TEST_F(PresetManagerTest, SavingCreatesTheFileAndMakesItTheCurrentUnmodifiedPreset)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    p.set("KickTune", 44.0f);
    p.set("Step03", 90.0f);
    // Snapshot of the parameter values to compare with after the preset is reloaded from its file.
    const juce::ValueTree saved = p.tree.copyState();

    ASSERT_TRUE(m.savePresetAs("My Kick", {}));
    // The file keeps the name as typed, while the catalogue lists the preset as MY KICK.
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), juce::StringArray("My Kick.bvprs"));

    Preset* myKick = p.find("MY KICK");
    ASSERT_NE(myKick, nullptr);
    EXPECT_EQ(myKick->tags, (std::vector<juce::String>{"ALL", "USER"}));
    EXPECT_EQ(myKick->directory, m.getUserDirectory());
    // 31 presets before, plus the new user preset, gives 32.
    EXPECT_EQ(m.getPresets().size(), 32u);
    EXPECT_EQ(m.getCurrentPreset(), myKick);
    EXPECT_EQ(m.getDisplayedPreset(), myKick);
    EXPECT_FALSE(m.isModified());
    EXPECT_EQ(m.getUserDirectory()->presetCount, 1u);

    // The editor then selects the saved preset by name: found, already current.
    EXPECT_TRUE(m.setPreset("MY KICK", true));
    EXPECT_EQ(m.getCurrentPreset(), myKick);
    EXPECT_FALSE(m.isModified());

    // The file holds the saved state.
    ASSERT_TRUE(m.setPreset(p.find("DEEP")));
    ASSERT_TRUE(m.setPreset(myKick));
    EXPECT_EQ(valuesOf(p.tree.copyState()), valuesOf(saved));
}

// Re-saving and deleting a user preset act on its existing file, whatever case the name is given
// in.
TEST_F(PresetManagerTest, OverwriteAndDeleteActOnThePresetsOwnFile)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    ASSERT_TRUE(m.savePresetAs("My Kick", {}));
    Preset* myKick = p.find("MY KICK");

    // The editor overwrites with the catalogue's (upper-case) name.
    p.set("KickTune", 70.0f);
    ASSERT_TRUE(m.isModified());
    // Saving under the catalogue name MY KICK rewrites My Kick.bvprs instead of adding a second
    // file, and keeps the same Preset object.
    ASSERT_TRUE(m.savePresetAs(myKick->name, myKick->categories));
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), juce::StringArray("My Kick.bvprs"));
    EXPECT_EQ(p.find("MY KICK"), myKick);
    EXPECT_EQ(std::count_if(m.getPresets().begin(), m.getPresets().end(),
                            [](Preset* x) { return x->name == "MY KICK"; }),
              1);
    EXPECT_FALSE(m.isModified());
    ASSERT_TRUE(m.setPreset(p.find("DEEP")));
    ASSERT_TRUE(m.setPreset(myKick));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 70.0f);

    // A different spelling of the same name also overwrites that file.
    ASSERT_TRUE(m.savePresetAs("my kick", {}));
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), juce::StringArray("My Kick.bvprs"));

    // Deleting removes that file and leaves no preset current.
    myKick->setIsFavorite(true);
    ASSERT_TRUE(m.deletePreset(myKick));
    EXPECT_TRUE(fileNamesIn(userPresetsFolder()).isEmpty());
    EXPECT_EQ(p.find("MY KICK"), nullptr);
    EXPECT_EQ(m.getCurrentPreset(), nullptr);
    EXPECT_EQ(m.getDisplayedPreset(), nullptr);
    EXPECT_EQ(m.getPresets().size(), 31u);
    EXPECT_TRUE(p.settings->containsKey("favorites"));
    EXPECT_EQ(p.settings->getValue("favorites"), "");

    // Deleting again, deleting a factory preset, or passing null all return false.
    EXPECT_FALSE(m.deletePreset(myKick));
    EXPECT_FALSE(m.deletePreset(p.find("DEEP")));
    EXPECT_FALSE(m.deletePreset(nullptr));
}

// savePresetAs fails with a message for names that are empty, whitespace only, dot names, contain
// path separators, or contain control characters. It writes no file anywhere for them.
TEST_F(PresetManagerTest, NamesThatCannotBeAFileInTheUserFolderAreRefused)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    // The list covers blanks, the names "." and "..", a leading dot, relative and absolute paths,
    // backslashes, and newline, bell and delete characters.
    const juce::String refused[] = {"",    "   ",      "\t",   "..",    ".",           ".hidden", "../Evil",
                                    "a/b", "/tmp/abs", "a\\b", "..\\x", "line\nbreak", "bell\a",  "del\x7f"};
    for (const auto& name : refused)
    {
        const auto result = m.savePresetAs(name, {});
        // Newlines are escaped so the failure message stays on one line.
        EXPECT_TRUE(result.failed()) << name.replace("\n", "\\n");
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty())
            << name.replace("\n", "\\n"); // the dialog shows it
    }
    // Searches the whole home folder, skipping hidden files, and the home folder's parent
    // directly, for any .bvprs that a refused name could have produced outside the user folder.
    juce::Array<juce::File> written =
        homeFolder().findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*.bvprs");
    written.addArray(
        homeFolder().getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.bvprs"));
    EXPECT_TRUE(written.isEmpty()) << written[0].getFullPathName();
    // The catalogue is unchanged at 31.
    EXPECT_EQ(m.getPresets().size(), 31u);

    // Unusual but harmless names are saved inside the user folder, in files every system accepts,
    // and keep their names in the catalogue.
    const std::pair<juce::String, juce::String> saved[] = {{"~kick", "~kick"},
                                                           {"Is That Too Much?", "Is That Too Much%3F"},
                                                           {"A:B*C", "A%3AB%2AC"},
                                                           {"Kick.v2", "Kick.v2"}};
    for (const auto& [name, fileName] : saved)
    {
        ASSERT_TRUE(m.savePresetAs(name, {})) << name;
        // Joined by hand: getChildFile would read "~kick" as a home folder.
        EXPECT_TRUE(
            juce::File(userPresetsFolder().getFullPathName() + "/" + fileName + ".bvprs").existsAsFile())
            << name;
        EXPECT_TRUE(m.setPreset(name, true)) << name;
        // Whatever the file name, the catalogue holds the typed name in upper case.
        EXPECT_EQ(m.getCurrentPreset()->name, name.toUpperCase());
    }
    EXPECT_EQ(fileNamesIn(userPresetsFolder()).size(), 4);
    // 31 plus the four saved presets gives 35.
    EXPECT_EQ(m.getPresets().size(), 35u);
}

// Files saved before names were written for every system (a '?' in a Linux file name) keep loading
// under their names, and saving over one keeps its file.
TEST_F(PresetManagerTest, FilesSavedWithTheirNamesAsTypedStillLoad)
{
    // Seeded with characters the escaping would now change, so the test shows such files are read
    // under their own names.
    writePreset(userPresetsFolder().getChildFile("Why?.bvprs"), "KickTune", 42.0f);
    writePreset(userPresetsFolder().getChildFile("100% wet.bvprs"), "KickTune", 43.0f);
    FakeProcessor p;
    PresetManager& m = *p.manager;
    ASSERT_TRUE(m.setPreset(p.find("WHY?")));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 42.0f);
    ASSERT_TRUE(m.setPreset(p.find("100% WET")));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 43.0f);

    ASSERT_TRUE(m.setPreset(p.find("WHY?")));
    // Saving WHY? rewrites Why?.bvprs instead of creating Why%3F.bvprs, so the folder still holds
    // two files.
    ASSERT_TRUE(m.savePresetAs("WHY?", {}));
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), (juce::StringArray{"100% wet.bvprs", "Why?.bvprs"}));
    // 31 plus the two seeded presets gives 33.
    EXPECT_EQ(m.getPresets().size(), 33u);
}

TEST_F(PresetManagerTest, SavingUnderAFactoryOrDefaultNameKeepsTheSoundAndStateRestoresThatPreset)
{
    // Builds the XML a host would store: the parameter tree plus the properties the manager adds
    // to it.
    auto stateOf = [](FakeProcessor& proc)
    {
        juce::ValueTree state = proc.tree.copyState();
        proc.manager->addStateProperties(state);
        return state.createXml();
    };
    // Looks only among user presets, because each saved name is shared with a factory preset or
    // with DEFAULT.
    auto userPreset = [](FakeProcessor& proc, const juce::String& name) -> Preset*
    {
        for (Preset* preset : proc.manager->getPresets())
            if (preset->name == name && preset->isUser())
                return preset;
        return nullptr;
    };

    FakeProcessor p;
    PresetManager& m = *p.manager;
    // Runs once with a factory name and once with the default name.
    for (const juce::String name : {"Deep", "Default"})
    {
        ASSERT_TRUE(m.setPreset(p.find(name.toUpperCase())));
        p.set("KickTune", 44.0f);
        const int loads = p.replaceCount;

        // Saving keeps the edited values. The new user preset becomes current without a reload,
        // and replaceCount does not move.
        ASSERT_TRUE(m.savePresetAs(name, {})) << name;
        Preset* saved = userPreset(p, name.toUpperCase());
        ASSERT_NE(saved, nullptr) << name;
        EXPECT_EQ(m.getCurrentPreset(), saved) << name;
        EXPECT_FALSE(m.isModified()) << name;
        EXPECT_EQ(p.replaceCount, loads) << name; // nothing was loaded over the user's work
        EXPECT_FLOAT_EQ(p.value("KickTune"), 44.0f) << name;

        // The host state names the user preset, and a restore selects it, not its namesake.
        const auto state = stateOf(p);
        // The directory attribute lets a restore tell the user preset apart from the factory
        // preset or DEFAULT of the same name.
        EXPECT_EQ(state->getStringAttribute("PresetDirectory"), "USER") << name;
        FakeProcessor q;
        // Restoring into a new processor picks the user preset of that name.
        q.manager->restoreStateProperties(*state);
        EXPECT_EQ(q.manager->getCurrentPreset(), userPreset(q, name.toUpperCase())) << name;

        // A state written before the directory was recorded selects the first of that name, as it did.
        state->removeAttribute("PresetDirectory");
        q.manager->restoreStateProperties(*state);
        EXPECT_FALSE(q.manager->getCurrentPreset()->isUser()) << name;
        EXPECT_EQ(q.manager->getCurrentPreset()->name, name.toUpperCase()) << name;
    }
    // Factory presets are recorded as such.
    ASSERT_TRUE(m.setPreset(p.find("PUNCH")));
    EXPECT_EQ(stateOf(p)->getStringAttribute("PresetDirectory"), "FACTORY");
}

// A save that cannot finish must leave the legacy file, the user folder and the catalogue
// unchanged, and must keep the preset marked modified.
TEST_F(PresetManagerTest, AFailedWriteLeavesEveryFileAndTheCatalogueAsTheyWere)
{
    // The older copy is the only one; the new folder's place for it is taken by a folder, so the
    // finished file cannot be moved there.
    writePreset(legacyPresetsFolder().getChildFile("Kept.bvprs"), "KickTune", 90.0f);
    const juce::String olderText = legacyPresetsFolder().getChildFile("Kept.bvprs").loadFileAsString();
    // Writing inside.txt creates a folder named Kept.bvprs in the user folder, which occupies the
    // path the saved file needs.
    writePreset(userPresetsFolder().getChildFile("Kept.bvprs").getChildFile("inside.txt"), "KickTune", 1.0f);

    FakeProcessor p;
    PresetManager& m = *p.manager;
    p.set("KickTune", 20.0f);
    // Catalogue names captured to show the failed save neither adds nor removes a preset.
    const auto catalogue = p.names(m.getPresets());

    const auto result = m.savePresetAs("Kept", {});
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
    EXPECT_EQ(legacyPresetsFolder().getChildFile("Kept.bvprs").loadFileAsString(), olderText);
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), juce::StringArray()); // no temporary file left behind
    EXPECT_EQ(p.names(m.getPresets()), catalogue);
    EXPECT_TRUE(m.getCurrentPreset()->isDefault());
    // The unsaved edit is still flagged, and DEFAULT stays current.
    EXPECT_TRUE(m.isModified());

    // Saved under a free name, the same state is written whole.
    ASSERT_TRUE(m.savePresetAs("Kept Too", {}));
    EXPECT_EQ(fileNamesIn(userPresetsFolder()), juce::StringArray("Kept Too.bvprs"));
    // A save under a different name leaves the legacy Kept.bvprs in place.
    EXPECT_TRUE(legacyPresetsFolder().getChildFile("Kept.bvprs").existsAsFile());
}

// Presets are read from both the legacy and the user folder. A name present in both appears once,
// taken from the user folder.
TEST_F(PresetManagerTest, OlderFolderIsReadButTheNewFolderWins)
{
    writePreset(legacyPresetsFolder().getChildFile("Dup.bvprs"), "KickTune", 90.0f);
    // The two file names differ only in case, yet both map to DUP; the user copy's KickTune of 30
    // is the one loaded.
    writePreset(userPresetsFolder().getChildFile("dup.bvprs"), "KickTune", 30.0f);
    writePreset(legacyPresetsFolder().getChildFile("Old Kick.bvprs"), "KickTune", 55.0f);

    FakeProcessor p;
    PresetManager& m = *p.manager;
    EXPECT_EQ(std::count_if(m.getPresets().begin(), m.getPresets().end(),
                            [](Preset* x) { return x->name == "DUP"; }),
              1);
    ASSERT_TRUE(m.setPreset(p.find("DUP")));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 30.0f);
    ASSERT_TRUE(m.setPreset(p.find("OLD KICK")));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 55.0f);
    // 31 plus DUP and OLD KICK gives 33.
    EXPECT_EQ(m.getPresets().size(), 33u);

    // Only files in the user presets folder are deleted.
    EXPECT_FALSE(m.deletePreset(p.find("OLD KICK")));
    EXPECT_TRUE(legacyPresetsFolder().getChildFile("Old Kick.bvprs").existsAsFile());

    // Saving moves a preset of the older folder into the new one.
    ASSERT_TRUE(m.savePresetAs("OLD KICK", {}));
    EXPECT_FALSE(legacyPresetsFolder().getChildFile("Old Kick.bvprs").exists());
    EXPECT_TRUE(userPresetsFolder().getChildFile("Old Kick.bvprs").existsAsFile());
    EXPECT_EQ(m.getPresets().size(), 33u);
    ASSERT_TRUE(m.deletePreset(p.find("OLD KICK")));
    EXPECT_EQ(p.find("OLD KICK"), nullptr);
}

// Neither a file that cannot be parsed nor one that vanished after the scan changes any value, the
// selection or the modified flag.
TEST_F(PresetManagerTest, APresetThatCannotBeReadChangesNothing)
{
    // The contents are: empty text, text that is not XML, a plist with no dict, and a plist
    // holding only text.
    const juce::String contents[] = {"", "garbage <<<", "<plist version=\"1.0\"/>",
                                     "<plist>text only</plist>"};
    for (const auto& content : contents)
    {
        // Each content gets a fresh home folder, so files from the previous round are not seen.
        resetHome();
        userPresetsFolder().createDirectory();
        userPresetsFolder().getChildFile("Broken.bvprs").replaceWithText(content);
        writePreset(userPresetsFolder().getChildFile("Vanishing.bvprs"), "KickTune", 80.0f);

        FakeProcessor p;
        PresetManager& m = *p.manager;
        Preset* punch = p.find("PUNCH");
        ASSERT_TRUE(m.setPreset(punch));
        p.set("KickDecay", 700.0f);
        // Deleted after the catalogue was built, so VANISHING is listed but has no file behind it.
        userPresetsFolder().getChildFile("Vanishing.bvprs").deleteFile();

        const juce::ValueTree before = p.tree.copyState();
        // replaceCount is compared below to show no load reached the parameter tree.
        const int loads = p.replaceCount;
        for (const char* name : {"BROKEN", "VANISHING"})
        {
            EXPECT_FALSE(m.setPreset(p.find(name))) << name << " / " << content;
            EXPECT_TRUE(m.setPreset(name, true)); // found by name, but still not loaded
            EXPECT_EQ(valuesOf(p.tree.copyState()), valuesOf(before)) << name;
            EXPECT_EQ(p.replaceCount, loads);
            EXPECT_EQ(m.getCurrentPreset(), punch);
            EXPECT_EQ(m.getDisplayedPreset(), punch);
            EXPECT_TRUE(m.isModified());
        }
    }
}

// Preset objects keep their address across rescans and removal, so pointers held by the browser
// can still be read.
TEST_F(PresetManagerTest, PresetPointersStayValidAcrossRescans)
{
    FakeProcessor p;
    PresetManager& m = *p.manager;
    ASSERT_TRUE(m.savePresetAs("A", {}));
    p.set("KickTune", 80.0f);
    ASSERT_TRUE(m.savePresetAs("B", {}));
    Preset* a = p.find("A");
    Preset* b = p.find("B");

    // A rescan finds the same presets again.
    m.retrieveUserPresets();
    m.retrieveUserPresets();
    EXPECT_EQ(p.find("A"), a);
    EXPECT_EQ(p.find("B"), b);
    // Kept to show later that its pointers can still be read after presets leave the catalogue.
    const auto shown = m.filterPresets();

    // Stepping through the list the browser was given.
    ASSERT_TRUE(m.setPreset(a));
    ASSERT_TRUE(m.setPreset(b));

    // B's file disappears behind the manager's back: B is dropped from the list but its object survives.
    userPresetsFolder().getChildFile("B.bvprs").deleteFile();
    m.retrieveUserPresets();
    EXPECT_EQ(p.find("B"), nullptr);
    // B was current, so dropping it leaves no preset current.
    EXPECT_EQ(m.getCurrentPreset(), nullptr);
    EXPECT_EQ(b->name, "B");
    // A dropped preset can be neither loaded nor deleted, yet its name is still readable.
    EXPECT_FALSE(m.setPreset(b));
    EXPECT_FALSE(m.deletePreset(b));
    for (Preset* listed : shown) // the browser's old list is still safe to read
    {
        EXPECT_FALSE(listed->name.isEmpty());
    }

    ASSERT_TRUE(m.setPreset(a));
    // A has a file again, so it can be loaded and deleted; after deletion it cannot be selected.
    ASSERT_TRUE(m.deletePreset(a));
    EXPECT_FALSE(m.setPreset(a));
    EXPECT_EQ(a->name, "A");

    // Saved again, A comes back as the same object.
    ASSERT_TRUE(m.savePresetAs("A", {}));
    EXPECT_EQ(p.find("A"), a);
    EXPECT_EQ(m.getCurrentPreset(), a);
}

// Favourites written by one instance are seen by another that is already open, once it re-reads
// them, and by a later instance.
TEST_F(PresetManagerTest, FavoritesAreSharedBetweenInstancesAndSurviveThem)
{
    {
        FakeProcessor first;
        ASSERT_TRUE(first.manager->savePresetAs("My Kick", {}));
        first.find("DEEP")->setIsFavorite(true);
        first.find("MY KICK")->setIsFavorite(true);
        first.manager->saveFavoritePresets();
        // Each favourite is written as DIRECTORY/NAME on its own line, each line ending in a
        // newline.
        EXPECT_EQ(first.manager->getFavoritesText(), "FACTORY/DEEP\nUSER/MY KICK\n");

        FakeProcessor second;
        EXPECT_TRUE(second.find("DEEP")->isFavorite);
        EXPECT_TRUE(second.find("MY KICK")->isFavorite);
        second.manager->getBrowserQuery().setDirectory(second.manager->getDirectories()[2]);
        EXPECT_EQ(second.names(second.manager->filterPresets()),
                  (std::vector<juce::String>{"DEEP", "MY KICK"}));

        // Unmarked in the first, gone from the second once its browser opens again.
        first.find("DEEP")->setIsFavorite(false);
        first.manager->saveFavoritePresets();
        // Re-reads the shared favourites, as happens when the browser opens again.
        second.retrieveFavoritePresets();
        EXPECT_FALSE(second.find("DEEP")->isFavorite);
        EXPECT_TRUE(second.find("MY KICK")->isFavorite);
    }
    FakeProcessor third;
    EXPECT_FALSE(third.find("DEEP")->isFavorite);
    EXPECT_TRUE(third.find("MY KICK")->isFavorite);
}

// Names with double quotes and a question mark round-trip through the favourites text into a new
// instance.
TEST_F(PresetManagerTest, FavoritesKeepEveryNameThatCanBeSaved)
{
    const juce::String names[] = {"12\" Kick", "\"Quoted\"", "Odd \"one", "Is That Too Much?", "Zz After"};
    {
        FakeProcessor first;
        for (const auto& name : names)
            ASSERT_TRUE(first.manager->savePresetAs(name, {})) << name;
        for (const auto& name : names)
            first.find(name.toUpperCase())->setIsFavorite(true);
        first.find("DEEP")->setIsFavorite(true);
        first.manager->saveFavoritePresets();
    }
    FakeProcessor second;
    for (const auto& name : names)
        EXPECT_TRUE(second.find(name.toUpperCase())->isFavorite) << name;
    EXPECT_TRUE(second.find("DEEP")->isFavorite);
}

// Only lines of exactly DIRECTORY/NAME that match an existing directory and preset, case included,
// are accepted.
TEST_F(PresetManagerTest, FavoritesTextSkipsLinesThatAreNotDirectoryAndName)
{
    FakeProcessor p;
    // Empty line, no "/", three tokens, wrong case, a quoted line (no such directory): all skipped.
    p.manager->retrieveFavoritePresets(
        "FACTORY/DEEP\n\nno slash\nA/B/C\nfactory/ZAP\n\"FACTORY/ZAP\"\nFACTORY/SUB\nALL/DEFAULT");
    std::vector<juce::String> favorites;
    for (Preset* preset : p.manager->getPresets())
    {
        if (preset->isFavorite)
        {
            favorites.push_back(preset->name);
        }
    }
    // Favourites come back in catalogue order, with DEFAULT first. ALL/DEFAULT is accepted because
    // DEFAULT is filed under ALL.
    EXPECT_EQ(favorites, (std::vector<juce::String>{"DEFAULT", "DEEP", "SUB"}));
    // The text written back holds only the accepted entries.
    EXPECT_EQ(p.manager->getFavoritesText(), "ALL/DEFAULT\nFACTORY/DEEP\nFACTORY/SUB\n");

    // Empty text clears every favourite.
    p.manager->retrieveFavoritePresets("");
    EXPECT_TRUE(p.manager->getFavoritesText().isEmpty());
}

// After construction a sort stays pending. Audio processing leaves it and the settings file alone,
// and the first catalogue read runs it once.
TEST_F(PresetManagerTest, ThePendingSortRunsOnTheMessageThreadBeforeTheCatalogueIsRead)
{
    {
        // An earlier instance leaves DEEP saved as a favourite for the processor below to read.
        FakeProcessor earlier;
        earlier.find("DEEP")->setIsFavorite(true);
    } // saves its favorites

    // With false passed as the second argument, DEEP is not yet a favourite after construction, so
    // favourites are not read during setup.
    FakeProcessor p(factoryArchive(), false);
    PresetManager& m = *p.manager;
    // favoriteReads counts reads of the favourites setting, giving the baseline for the checks
    // below.
    const int reads = p.favoriteReads;
    EXPECT_FALSE(p.find("DEEP")->isFavorite); // the settings file was not open during init

    // Audio blocks neither read the settings file nor touch the catalogue.
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 3; ++i)
    {
        p.processBlock(buffer, midi);
    }
    // Three blocks of 2 channels by 64 samples add no favourites reads and leave the sort pending,
    // with no list change raised.
    EXPECT_EQ(p.favoriteReads, reads);
    EXPECT_TRUE(m.isSortPending());
    EXPECT_FALSE(m.takeListChange());

    // The first read of the catalogue does it, once.
    m.filterPresets();
    EXPECT_EQ(p.favoriteReads, reads + 1);
    EXPECT_TRUE(p.find("DEEP")->isFavorite);
    EXPECT_FALSE(m.isSortPending());
    EXPECT_TRUE(m.takeListChange());

    // Clears the flag, so the checks below show that a second runPendingSort and another
    // filterPresets do nothing further.
    m.takeListChange();
    m.runPendingSort();
    m.filterPresets();
    EXPECT_EQ(p.favoriteReads, reads + 1);
    EXPECT_FALSE(m.takeListChange());
}

// Host state records the current preset's name and a "0" or "1" modified flag. Restoring reselects
// the preset without loading it.
TEST_F(PresetManagerTest, HostStateCarriesThePresetNameAndModifiedFlag)
{
    auto stateOf = [](FakeProcessor& proc)
    {
        juce::ValueTree state = proc.tree.copyState();
        proc.manager->addStateProperties(state);
        return state.createXml();
    };

    FakeProcessor p;
    auto fresh = stateOf(p);
    EXPECT_EQ(fresh->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(fresh->getStringAttribute("HasPresetBeenModified"), "0");

    ASSERT_TRUE(p.manager->setPreset(p.find("PUNCH")));
    p.set("KickTune", 61.0f);
    auto edited = stateOf(p);
    EXPECT_EQ(edited->getStringAttribute("PresetName"), "PUNCH");
    EXPECT_EQ(edited->getStringAttribute("HasPresetBeenModified"), "1");

    // Restoring selects the named preset and keeps the saved values: no preset is loaded.
    FakeProcessor q;
    const int loads = q.replaceCount;
    // The parameter values are restored first, so the preset selection below keeps those values
    // instead of reloading PUNCH.
    q.tree.replaceState(juce::ValueTree::fromXml(*edited));
    q.manager->restoreStateProperties(*edited);
    EXPECT_EQ(q.manager->getCurrentPreset(), q.find("PUNCH"));
    EXPECT_EQ(q.manager->getDisplayedPreset(), q.find("PUNCH"));
    EXPECT_TRUE(q.manager->isModified());
    EXPECT_EQ(q.replaceCount, loads);
    EXPECT_FLOAT_EQ(q.value("KickTune"), 61.0f);

    // An unknown or missing name keeps the selection; "Default" finds DEFAULT.
    juce::XmlElement unknown("Parameters");
    unknown.setAttribute("PresetName", "NO SUCH PRESET");
    q.manager->restoreStateProperties(unknown);
    EXPECT_EQ(q.manager->getCurrentPreset(), q.find("PUNCH"));
    EXPECT_FALSE(q.manager->isModified());
    juce::XmlElement named("Parameters");
    // The mixed-case "Default" still selects DEFAULT.
    named.setAttribute("PresetName", "Default");
    q.manager->restoreStateProperties(named);
    EXPECT_TRUE(q.manager->getCurrentPreset()->isDefault());

    // With the current user preset deleted, no preset is current.
    ASSERT_TRUE(p.manager->savePresetAs("Gone", {}));
    ASSERT_TRUE(p.manager->deletePreset(p.find("GONE")));
    EXPECT_EQ(stateOf(p)->getStringAttribute("PresetName"), "Default");
}
