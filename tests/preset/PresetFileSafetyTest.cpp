// Preset and pack information files too large or too deeply nested for JUCE's recursive XML reader
// are refused before they are parsed, on whatever stack the host builds the plug-in on.

#include "PresetTestSupport.h"

#include "Preset/XmlLimits.h"

#include <functional>
#include <string>

using namespace presettest;

namespace
{
// Writes levels opening tags and then levels closing tags, so nested(2) is "<a><a></a></a>"; an
// empty close leaves every element unclosed.
std::string nested(int levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

bool tooDeep(const std::string& text)
{
    // Passes the bytes and their length; the check does not rely on a terminator.
    return XmlLimits::nestsTooDeeply(text.data(), text.size());
}

TEST(XmlLimits, CountsOnlyRealNesting)
{
    // A real preset header, whose declaration and DOCTYPE must not count as open elements.
    const std::string factoryLike = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\"><dict><key>Categories</key><array>"
                                    "<string>dark</string></array><key>KickTune</key><real>44</real>"
                                    "</dict></plist>";
    // 5000 self-closing elements make a large file whose depth stays 1 throughout.
    std::string siblings;
    for (int i = 0; i < 5000; ++i)
        siblings += "<PARAM id=\"x\" value=\"1\"/>";

    struct Case
    {
        const char* what;
        std::string text;
        bool refused;
    };
    // Depth counting must skip comments and CDATA, treat quoted '>' and '/' as attribute text, and
    // must not let a "/>" in text or quotes close an element.
    const Case cases[] = {
        {"a preset as written", factoryLike, false},
        {"at the limit", nested(XmlLimits::maximumDepth), false},
        {"one level past it", nested(XmlLimits::maximumDepth + 1), true},
        {"self-closing siblings", "<Parameters>" + siblings + "</Parameters>", false},
        {"deep inside a comment", "<a><!--" + nested(2000) + "--></a>", false},
        {"deep inside CDATA", "<a><![CDATA[" + nested(2000) + "]]></a>", false},
        {"'>' and '/' inside attribute values", nested(20, "<a x=\"/\" y='>'>"), false},
        {"a \"/>\" in text cannot hide nesting", nested(2000, "<a>/>"), true},
        {"a quoted \"/>\" cannot hide nesting", nested(2000, "<a x=\"/>\">"), true},
        {"unclosed elements", nested(100, "<a>", ""), true},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tooDeep(c.text), c.refused) << c.what;
}

// A host thread with a small stack, as some hosts create plug-ins on.
class SmallStackThread : public juce::Thread
{
public:
    // A 512 KB stack, small enough that parsing a very deep file recursively would overflow it.
    explicit SmallStackThread(std::function<void()> work)
        : juce::Thread("small stack", 512 * 1024), job(std::move(work))
    {
    }
    void run() override { job(); }

private:
    std::function<void()> job;
};

// The caller waits up to 60 seconds for the thread to finish, so a lambda capturing the caller's
// locals by reference stays valid while it runs.
void runOnSmallStack(std::function<void()> work)
{
    SmallStackThread thread(std::move(work));
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(thread.waitForThreadToExit(60000));
}

// Factory presets from a folder of its own rather than the system's.
class FolderPresetManager : public PresetManager
{
public:
    // Built with a real parser and "Default" as the default preset name, so files are actually
    // read.
    explicit FolderPresetManager(juce::File folder)
        : PresetManager("bvprs", "Default", std::make_unique<PresetParser>(), testProduct()),
          root(std::move(folder))
    {
    }
    juce::File getResourcesDirectory(juce::String sub) override
    {
        return sub.isEmpty() ? root : root.getChildFile(sub);
    }

private:
    juce::File root;
};

const juce::String goodPreset =
    "<plist version=\"1.0\"><dict><key>KickTune</key><real>44</real></dict></plist>";

// A well-formed plist whose one string makes the file larger than any preset could be.
juce::String hugePreset()
{
    // The string alone is maximumFileSize bytes, so the whole file goes past the size limit while
    // staying well formed.
    return "<plist version=\"1.0\"><dict><key>Name</key><string>" +
           juce::String::repeatedString("x", static_cast<int>(XmlLimits::maximumFileSize)) +
           "</string></dict></plist>";
}

juce::String deepPlist(int levels)
{
    // The plist and dict elements add two levels above the nested ones.
    return "<plist version=\"1.0\"><dict>" + juce::String(nested(levels)) + "</dict></plist>";
}

using PresetFileSafetyTest = PresetTest;
} // namespace

TEST_F(PresetFileSafetyTest, DeepAndHugeFilesAreSkippedOnASmallStackAndLeftOnDisk)
{
    const juce::File user = userPresetsFolder();
    user.createDirectory();
    user.getChildFile("Ok.bvprs").replaceWithText(goodPreset);
    user.getChildFile("Deep.bvprs").replaceWithText(deepPlist(2000)); // about 12 KB
    user.getChildFile("Huge.bvprs").replaceWithText(hugePreset());
    // A deeper file in the older preset folder, which the scan also reads.
    legacyPresetsFolder().getChildFile("Older Deep.bvprs").replaceWithText(deepPlist(5000));

    const juce::File factory = homeFolder().getChildFile("factory");
    const juce::File pack = factory.getChildFile("Pack");
    pack.createDirectory();
    pack.getChildFile("Good.bvprs").replaceWithText(goodPreset);
    pack.getChildFile("Deep.bvprs").replaceWithText(deepPlist(2000));
    // The pack's information file is deep inside its name string, so it must be refused and the
    // folder must not become a pack.
    pack.getChildFile("packInfo.plist")
        .replaceWithText("<plist><dict><key>KorvenPack</key><true/><key>PackName</key><string>" +
                         juce::String(nested(2000)) + "</string></dict></plist>");

    // Sizes of every file before the scan, to show below that no refused file was rewritten or
    // deleted.
    std::map<juce::String, juce::int64> sizes;
    for (const auto& f : homeFolder().findChildFiles(juce::File::findFiles, true, "*"))
        sizes[f.getFullPathName()] = f.getSize();

    FolderPresetManager manager(factory);
    // Scanning happens on the small stack; a deep file parsed recursively there would overflow it
    // instead of being skipped.
    runOnSmallStack([&manager] { manager.init(nullptr, nullptr, juce::ValueTree("Parameters")); });

    std::vector<juce::String> listed;
    for (Preset* p : manager.getPresets())
        listed.push_back(p->name);
    // Deep, Huge and Older Deep are left out; only DEFAULT, the good pack preset and the good user
    // preset remain.
    EXPECT_EQ(listed, (std::vector<juce::String>{"DEFAULT", "GOOD", "OK"}));
    EXPECT_EQ(manager.getUserDirectory()->presetCount, 1u);
    // The pack folder sorts last among the directories.
    PresetDirectory* packDirectory = manager.getDirectories().back();
    EXPECT_EQ(packDirectory->name, "PACK");
    EXPECT_EQ(packDirectory->presetCount, 1u);
    EXPECT_EQ(packDirectory->type, PresetDirectory::Factory); // its information file was not read

    // Nothing refused was touched.
    for (const auto& [path, size] : sizes)
    {
        EXPECT_TRUE(juce::File(path).existsAsFile()) << path;
        EXPECT_EQ(juce::File(path).getSize(), size) << path;
    }

    // A listed preset whose file turned deep since the scan is refused when loaded, and a rescan
    // on the small stack drops it.
    Preset* ok = nullptr;
    for (Preset* p : manager.getPresets())
        if (p->name == "OK")
            ok = p;
    ASSERT_NE(ok, nullptr);
    // Made deep after the scan, so it is still listed when it is loaded.
    user.getChildFile("Ok.bvprs").replaceWithText(deepPlist(2000));
    bool loaded = true;
    // setPreset reads the file again and refuses it, returning false.
    runOnSmallStack([&] { loaded = manager.setPreset(ok); });
    EXPECT_FALSE(loaded);
    // A refused load leaves the default preset current.
    EXPECT_TRUE(manager.getCurrentPreset()->isDefault());
    // Rescanning the user folder on the small stack now skips the deep file, leaving no user
    // presets.
    runOnSmallStack([&manager] { manager.retrieveUserPresets(); });
    EXPECT_EQ(manager.getUserDirectory()->presetCount, 0u);
}
