/*
 * Checks the ordering and tagging rules of Preset and PresetDirectory objects built directly, with
 * no manager or files. Presets are made from an archive index, from a file, or as the default from
 * a parameter tree, and are sorted with comparePresets; directories of each type are sorted with
 * compareDirectories. The last test checks that favouriting a preset changes its flag and its tags
 * together, and what tags and index a file-based preset gets.
 */
#include "Preset/Preset.h"
#include "Preset/PresetDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(PresetCatalogue, PresetsSortDefaultFirstThenByCharacterCode)
{
    Preset zap(0, "ZAP", nullptr, {}, {});
    Preset acid2(1, "ACID 2", nullptr, {}, {});
    Preset acid(juce::File("/tmp/x.bvprs"), "ACID", nullptr, {});
    Preset lower(2, "acid", nullptr, {}, {});
    Preset defaultPreset(juce::ValueTree("Parameters"), nullptr);

    std::vector<Preset*> list{&zap, &acid2, &lower, &defaultPreset, &acid};
    // DEFAULT comes first, then names by character code: upper-case letters sort before
    // lower-case, and ACID, a prefix of ACID 2, sorts before it.
    std::sort(list.begin(), list.end(), Preset::comparePresets);
    std::vector<juce::String> names;
    for (auto* p : list)
    {
        names.push_back(p->name);
    }
    EXPECT_EQ(names, (std::vector<juce::String>{"DEFAULT", "ACID", "ACID 2", "ZAP", "acid"}));
    // A strict ordering, which std::sort needs: the default preset is not less than itself.
    EXPECT_FALSE(defaultPreset < defaultPreset);
}

TEST(PresetCatalogue, DirectoriesSortByTypeThenName)
{
    PresetDirectory all("ALL", PresetDirectory::All), user("USER", PresetDirectory::User),
        favorites("FAVOURITES", PresetDirectory::Favourites), pack("TECHNO PACK", PresetDirectory::Pack),
        factory("FACTORY", PresetDirectory::Factory), another("BASS", PresetDirectory::Factory);
    std::vector<PresetDirectory*> list{&factory, &pack, &favorites, &another, &user, &all};
    // Sorted by type first, All, User, Favourites, Pack, Factory, then by name within a type, so
    // BASS comes before FACTORY.
    std::sort(list.begin(), list.end(), PresetDirectory::compareDirectories);
    std::vector<juce::String> names;
    for (auto* d : list)
    {
        names.push_back(d->name);
        EXPECT_EQ(d->objectType, PresetObject::directoryType);
    }
    EXPECT_EQ(names,
              (std::vector<juce::String>{"ALL", "USER", "FAVOURITES", "TECHNO PACK", "BASS", "FACTORY"}));
}

TEST(PresetCatalogue, FavoriteFlagAndTagChangeTogether)
{
    PresetDirectory factory("FACTORY", PresetDirectory::Factory);
    // Given only the FACTORY tag, the preset also gets ALL in front, as the next check shows.
    Preset preset(3, "DEEP", &factory, {"FACTORY"}, {});
    const auto before = preset.tags;
    EXPECT_EQ(before, (std::vector<juce::String>{"ALL", "FACTORY"}));

    preset.setIsFavorite(true);
    // Setting the flag twice must not add the FAVOURITES tag twice.
    preset.setIsFavorite(true);
    EXPECT_TRUE(preset.isFavorite);
    EXPECT_EQ(preset.tags, (std::vector<juce::String>{"ALL", "FACTORY", "FAVOURITES"}));
    preset.setIsFavorite(false);
    EXPECT_FALSE(preset.isFavorite);
    // Clearing the flag removes the tag and leaves the earlier tags as they were.
    EXPECT_EQ(preset.tags, before);

    // A preset made from a file counts as a user preset, is tagged ALL and USER, keeps its
    // categories apart from its tags, and has no archive index, shown as -1.
    Preset user(juce::File("/tmp/My Kick.bvprs"), "MY KICK", nullptr, {"dark"});
    EXPECT_TRUE(user.isUser());
    EXPECT_EQ(user.tags, (std::vector<juce::String>{"ALL", "USER"}));
    EXPECT_EQ(user.zipIndex, -1);
    EXPECT_EQ(preset.zipIndex, 3);
    EXPECT_EQ(preset.objectType, PresetObject::presetType);
}
