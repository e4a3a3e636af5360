/*
 * Checks the factory presets built into the plug-in as an embedded zip archive, and how a preset
 * manager turns archive folders or installed folders into browsable directories. The first two
 * tests open the embedded archive through openArchive and entryText and compare it with the
 * repository's preset folder and with the engine's parameter list. The last two build their own
 * archive or folder after resetHome, load it through a manager, and inspect the directories,
 * presets, tags and filters it produces.
 */
#include "PresetTestSupport.h"

#include "Preset/PresetFileName.h"

#include <algorithm>
#include <set>

using namespace presettest;

namespace
{
// The memory stream reads the archive bytes in place instead of copying them, and the ZipFile owns
// that stream, so the data behind factoryArchive must stay valid for as long as the returned
// archive is used.
std::unique_ptr<juce::ZipFile> openArchive()
{
    const auto bin = factoryArchive();
    return std::make_unique<juce::ZipFile>(
        new juce::MemoryInputStream(bin.data, static_cast<size_t>(bin.size), false), true);
}

// Returns an empty string when an entry cannot be opened, so a bad entry fails a text comparison
// instead of dereferencing null; the unique_ptr frees the stream the archive hands over.
juce::String entryText(juce::ZipFile& zip, int index)
{
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}
} // namespace

TEST(FactoryPresets, ArchiveHoldsThePresetFilesInPublishedOrder)
{
    auto zip = openArchive();
    // 32 entries are the two folder entries plus the 30 presets.
    ASSERT_EQ(zip->getNumEntries(), 32);
    EXPECT_EQ(zip->getEntry(0)->filename, "Presets/");
    EXPECT_EQ(zip->getEntry(1)->filename, "Presets/Factory/");
    const juce::File sources(BRIMVALE_FACTORY_PRESET_FOLDER);
    // Presets start at entry 2, after the folder entries, and must appear in the order of
    // factoryPresetNames rather than in alphabetical order.
    for (int i = 0; i < 30; ++i)
    {
        const juce::String fileName = PresetFileName::fromPresetName(factoryPresetNames[i]) + ".bvprs";
        EXPECT_EQ(zip->getEntry(i + 2)->filename, "Presets/Factory/" + fileName);
        // The archive is built from the repository's files, unchanged.
        EXPECT_EQ(entryText(*zip, i + 2), sources.getChildFile(fileName).loadFileAsString()) << fileName;
    }
    // Exactly 30 preset files in the source folder, so none of them is missing from the archive.
    EXPECT_EQ(sources.findChildFiles(juce::File::findFiles, false, "*.bvprs").size(), 30);
    // Every file can be checked out and installed on Windows.
    for (const auto& file : sources.findChildFiles(juce::File::findFiles, false, "*"))
        EXPECT_FALSE(file.getFileName().containsAnyOf("<>:\"/\\|?*")) << file.getFileName();
}

// Every factory preset is a complete, valid setting of the engine: all parameters but Trigger (Techno
// also leaves out KickVolume), in identifier order, each inside its range, no categories, and no two
// presets alike.
TEST(FactoryPresets, EveryPresetIsACompleteValidAndDistinctSetting)
{
    // The expected keys of every preset are all DSP parameter names except Trigger, sorted with
    // juce::String's ordering, since presets list their keys in that order.
    KorvenBrimvaleParameterList list;
    std::vector<juce::String> allKeys;
    for (Parameter* p : list.dspParameters)
    {
        if (p->name != "Trigger")
        {
            allKeys.push_back(p->name);
        }
    }
    std::sort(allKeys.begin(), allKeys.end());

    auto zip = openArchive();
    int integerValues = 0;
    std::set<juce::String> seen;
    // Starts at 2 to skip the two folder entries, which hold no XML.
    for (int i = 2; i < zip->getNumEntries(); ++i)
    {
        const juce::String entry = zip->getEntry(i)->filename;
        auto root = juce::XmlDocument::parse(entryText(*zip, i));
        ASSERT_NE(root, nullptr) << entry;
        auto* dict = root->getChildByName("dict");
        ASSERT_NE(dict, nullptr) << entry;

        std::vector<juce::String> keys;
        juce::String signature;
        // The dict alternates key and value elements; the e + 1 bound never pairs a trailing lone
        // key, and the even-count check below reports that case.
        for (int e = 0; e + 1 < dict->getNumChildElements(); e += 2)
        {
            const auto* key = dict->getChildElement(e);
            const auto* value = dict->getChildElement(e + 1);
            ASSERT_TRUE(key->hasTagName("key")) << entry;
            ASSERT_TRUE(value->hasTagName("real") || value->hasTagName("integer"))
                << entry << " " << key->getAllSubText();
            // Counted over the whole archive, not per preset: exactly two values in all the
            // factory presets may be written as integer instead of real.
            integerValues += value->hasTagName("integer") ? 1 : 0;

            const juce::String name = key->getAllSubText();
            const juce::String text = value->getAllSubText();
            keys.push_back(name);
            // The signature joins each name=text pair in file order, so two presets with the same
            // keys and the same value texts give equal signatures.
            signature << name << "=" << text << ";";

            auto found = std::find_if(list.dspParameters.begin(), list.dspParameters.end(),
                                      [&](Parameter* p) { return p->name == name.toStdString(); });
            ASSERT_NE(found, list.dspParameters.end()) << entry << " " << name;
            // Only digits, minus and dot are allowed, so a value written with an exponent or other
            // text fails here instead of being read partly by getFloatValue.
            ASSERT_TRUE(text.containsOnly("-0123456789.")) << entry << " " << name;
            const float v = text.getFloatValue();
            // Both bounds are inclusive: a value equal to the parameter's min or max passes.
            EXPECT_GE(v, (*found)->min) << entry << " " << name;
            EXPECT_LE(v, (*found)->max) << entry << " " << name;
        }
        EXPECT_EQ(dict->getNumChildElements() % 2, 0) << entry;

        std::vector<juce::String> expectedKeys = allKeys;
        if (entry.endsWith("/Techno.bvprs"))
        {
            expectedKeys.erase(std::find(expectedKeys.begin(), expectedKeys.end(), "KickVolume"));
        }
        EXPECT_EQ(keys, expectedKeys) << entry;
        // insert returns false as its second member when the same signature was already seen,
        // which marks a duplicate preset.
        EXPECT_TRUE(seen.insert(signature).second) << entry << " repeats another preset";
    }
    EXPECT_EQ(integerValues, 2);
}

TEST(FactoryPresets, ArchiveFoldersBecomeDirectoriesWithTheirPackInformation)
{
    // An archive as a product with packs would ship: a pack with information and picture, a plain
    // folder, and entries that are none of these.
    juce::MemoryOutputStream png;
    // A blank 8 by 8 image encoded as PNG gives the pack a readable picture; its width is checked
    // against the pack directory below.
    juce::Image picture(juce::Image::RGB, 8, 8, true);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, png));

    juce::ZipFile::Builder builder;
    // Kept alive until the archive is written: the builder reads its entries then.
    std::vector<juce::MemoryBlock> contents;
    // Reserving room for 16 blocks keeps the 9 push_backs below from reallocating, which would
    // move earlier blocks and leave their streams pointing at freed memory.
    contents.reserve(16);
    auto add = [&builder, &contents](const juce::String& name, const juce::MemoryBlock& data)
    {
        // Folder entries have empty blocks; their streams are given this one-byte array instead of
        // an empty block's data pointer.
        static const char none[1] = {};
        contents.push_back(data);
        const auto& kept = contents.back();
        builder.addEntry(
            new juce::MemoryInputStream(kept.getSize() > 0 ? kept.getData() : none, kept.getSize(), false), 0,
            name, juce::Time());
    };
    // Copies the UTF-8 bytes without a terminator, as they would be stored in a file.
    auto text = [](const juce::String& s) { return juce::MemoryBlock(s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // One category, dark, and one parameter value, so both categories and values can be checked
    // after loading.
    const juce::String preset = "<plist><dict><key>Categories</key><array><string>dark</string></array>"
                                "<key>KickTune</key><real>66</real></dict></plist>";
    add("Presets/", {});
    // Neither a folder, a preset, pack information nor a picture; it must not show up as a preset
    // or directory.
    add("Presets/.DS_Store", text("junk"));
    add("Presets/Techno Pack/", {});
    add("Presets/Techno Pack/packInfo.plist",
        text("<plist><dict><key>KorvenPack</key><true/><key>PackName</key><string>Techno Pack</string>"
             "<key>WebURL</key><string>https://example.com/techno</string></dict></plist>"));
    add("Presets/Techno Pack/packImage.png", png.getMemoryBlock());
    // Zed is added before Alpha so the sorted listing below shows the manager orders presets by
    // name, not by archive order.
    add("Presets/Techno Pack/Zed.bvprs", text(preset));
    add("Presets/Techno Pack/Alpha.bvprs", text(preset));
    add("Presets/Bass/", {});
    add("Presets/Bass/Low.bvprs", text(preset));
    juce::MemoryOutputStream zipBytes;
    ASSERT_TRUE(builder.writeToStream(zipBytes, nullptr));

    // Clears the home folder so user presets or favourites left by other tests do not appear in
    // the lists.
    resetHome();
    const juce::MemoryBlock archive = zipBytes.getMemoryBlock();
    FakeProcessor p({static_cast<const char*>(archive.getData()), static_cast<int>(archive.getSize())});
    PresetManager& m = *p.manager;

    std::vector<juce::String> directoryNames;
    for (auto* d : m.getDirectories())
    {
        directoryNames.push_back(d->name);
    }
    // The three built-in directories come first, then the pack, then the plain folder, with folder
    // names upper-cased; a pack sorts before a factory folder whatever their names.
    EXPECT_EQ(directoryNames,
              (std::vector<juce::String>{"ALL", "USER", "FAVOURITES", "TECHNO PACK", "BASS"}));
    PresetDirectory* pack = m.getDirectories()[3];
    EXPECT_EQ(pack->type, PresetDirectory::Pack);
    EXPECT_EQ(pack->packName, "Techno Pack");
    EXPECT_EQ(pack->webURL.toString(false), "https://example.com/techno");
    EXPECT_EQ(pack->packImage.getWidth(), 8);
    // The pack holds Zed and Alpha; the stray file and the picture are not counted.
    EXPECT_EQ(pack->presetCount, 2u);
    EXPECT_EQ(m.getDirectories()[4]->type, PresetDirectory::Factory);
    EXPECT_EQ(m.getDirectories()[4]->presetCount, 1u);

    // DEFAULT comes first, then the archive presets in name order.
    EXPECT_EQ(p.names(m.getPresets()), (std::vector<juce::String>{"DEFAULT", "ALPHA", "LOW", "ZED"}));
    Preset* alpha = p.find("ALPHA");
    // A preset is tagged with ALL and with its directory's name.
    EXPECT_EQ(alpha->tags, (std::vector<juce::String>{"ALL", "TECHNO PACK"}));
    EXPECT_EQ(alpha->categories, (std::vector<juce::String>{"dark"}));
    EXPECT_EQ(alpha->directory, pack);
    ASSERT_TRUE(m.setPreset(alpha));
    EXPECT_FLOAT_EQ(p.value("KickTune"), 66.0f);

    m.getBrowserQuery().setCategories({"dark"});
    // The dark filter keeps the three archive presets, all of which share the same text; DEFAULT
    // has no categories and drops out.
    EXPECT_EQ(m.filterPresets().size(), 3u);
    m.getBrowserQuery().setCategories({});
    // With categories cleared, the directory filter alone keeps only the pack's two presets.
    m.getBrowserQuery().setDirectory(pack);
    EXPECT_EQ(p.names(m.filterPresets()), (std::vector<juce::String>{"ALPHA", "ZED"}));
}

// Factory presets installed on disk instead of built in: one directory per folder.
TEST(FactoryPresets, InstalledFoldersAreReadLikeTheArchive)
{
    resetHome();
    const juce::File root = homeFolder().getChildFile("installed");
    root.getChildFile("Bass").createDirectory();
    root.getChildFile("Bass/Low.bvprs")
        .replaceWithText("<plist><dict><key>KickTune</key><real>40</real></dict></plist>");
    // Neither a preset nor pack information, so it adds nothing to the lists.
    root.getChildFile("Bass/readme.txt").replaceWithText("not a preset");
    // Pack information without the KorvenPack key still supplies the description, but the
    // directory stays a plain factory one.
    root.getChildFile("Bass/packInfo.plist")
        .replaceWithText("<plist><dict><key>PackDescription</key><string>Low end</string></dict></plist>");

    // Points the manager's factory folder at the test folder; it is built with no parser and an
    // empty default name.
    struct InstalledManager : PresetManager
    {
        explicit InstalledManager(juce::File folder)
            : PresetManager("bvprs", "", nullptr, testProduct()), installed(folder)
        {
        }
        juce::File getResourcesDirectory(juce::String sub) override
        {
            return sub.isEmpty() ? installed : installed.getChildFile(sub);
        }
        juce::File installed;
    } m(root);
    m.init(nullptr, nullptr, juce::ValueTree("Parameters"));

    // DEFAULT plus LOW; the text file is skipped.
    ASSERT_EQ(m.getPresets().size(), 2u);
    // Index 1 because DEFAULT sorts first.
    Preset* low = m.getPresets()[1];
    EXPECT_EQ(low->name, "LOW");
    // Unlike archive presets, a preset read from an installed folder is marked as coming from a
    // factory file.
    EXPECT_EQ(low->source, PresetSource::FactoryFile);
    EXPECT_EQ(low->tags, (std::vector<juce::String>{"ALL", "BASS"}));
    // The three built-in directories plus BASS.
    ASSERT_EQ(m.getDirectories().size(), 4u);
    EXPECT_EQ(m.getDirectories()[3]->name, "BASS");
    EXPECT_EQ(m.getDirectories()[3]->packDescription, "Low end");
    EXPECT_EQ(m.getDirectories()[3]->type, PresetDirectory::Factory);
    EXPECT_EQ(m.getCurrentPreset(), nullptr); // no startup preset
    EXPECT_TRUE(m.setPreset(low));
    // Removes the installed folder so later tests start from an empty home.
    resetHome();
}
