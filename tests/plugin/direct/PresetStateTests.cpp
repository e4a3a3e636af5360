// The product's processor with its preset manager: the current preset and its modified flag, the
// host state blob that carries them, untrusted blobs, and favorites kept in the settings file.
#include "Basics/PluginProcessor.h"
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"
#include "Preset/PresetManager.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using processortest::hostValues;
using processortest::makeProcessor;

// Every host value finite and inside its parameter's range, and the kernel holding the same.
void expectEveryValueInRange(PluginProcessor& processor)
{
    // Walks the DSP parameter list and reads each value twice: from the tree by name, and from the
    // kernel by the parameter's index. The tree value must be finite and inside [min, max]; the
    // kernel copy is checked only for being finite. An ASSERT here returns from this helper alone,
    // not from the calling test, so a loop that calls it must test HasFatalFailure itself.
    for (auto* parameter : processor.getParameters()->dspParameters)
    {
        const juce::String name(parameter->name);
        const float value = processor.getValueTreeState().getRawParameterValue(name)->load();
        ASSERT_TRUE(std::isfinite(value)) << parameter->name;
        ASSERT_GE(value, parameter->min) << parameter->name;
        ASSERT_LE(value, parameter->max) << parameter->name;
        const float inKernel =
            processor.getKernel()->getParameter(static_cast<unsigned long>(parameter->index));
        ASSERT_TRUE(std::isfinite(inKernel)) << parameter->name;
    }
}

// Takes the value in the parameter's own units and converts it to the 0..1 form before setting it.
// The change therefore takes the same notifying path as host automation, and that path is what
// sets the preset manager's modified flag.
void setHostValue(PluginProcessor& processor, const juce::String& name, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter(name);
    // An identifier the tree does not know gives null; the fatal assertion leaves the helper
    // before the null is dereferenced.
    ASSERT_NE(parameter, nullptr) << name;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// Serialises through getStateInformation, the same call a host makes when it saves a session.
juce::MemoryBlock stateOf(PluginProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    return blob;
}

// Gives null when the blob lacks the binary header or its text does not parse, so callers assert
// on the result before reading attributes.
std::unique_ptr<juce::XmlElement> documentOf(const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
}

// Wraps hand-written XML in the binary form a host would pass back. If the text does not parse,
// nothing is appended and the blob stays empty.
juce::MemoryBlock blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    const auto xml = juce::parseXML(xmlText);
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    return blob;
}

void restore(PluginProcessor& processor, const juce::MemoryBlock& blob)
{
    // setStateInformation takes the size as an int, hence the narrowing.
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}

juce::String currentName(PluginProcessor& processor)
{
    auto* current = processor.getPresetManager()->getCurrentPreset();
    return current != nullptr ? current->name : juce::String("<none>");
}

// Linear search by exact string equality, so the name must be written as the manager stores it,
// for example "PUNCH". Returns null when no preset matches.
Preset* findPreset(PresetManager& manager, const juce::String& name)
{
    for (auto* preset : manager.getPresets())
    {
        if (preset->name == name)
            return preset;
    }
    return nullptr;
}

} // namespace

TEST(ProcessorPresets, AFreshInstanceIsOnTheDefaultPresetAndAnyChangeMarksItModified)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    auto* manager = processor->getPresetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getPresets().size(), 31u); // DEFAULT and the factory presets
    EXPECT_EQ(currentName(*processor), "DEFAULT");
    EXPECT_FALSE(manager->isModified());

    // One control moved through the host path is enough to set the flag.
    setHostValue(*processor, "KickTune", 60.0f);
    EXPECT_TRUE(manager->isModified());

    // The flag follows any change the tree reports, also one the kernel does not know.
    ASSERT_TRUE(manager->setPreset(manager->getPresets()[1]));
    // Selecting a preset clears the flag, which gives the next check a clean starting point.
    ASSERT_FALSE(manager->isModified());
    // Calls the tree listener directly with an identifier that no parameter has. The flag is still
    // set, so it follows the callback itself and not whether the kernel took the value.
    processor->parameterChanged("NoSuchParameter", 0.5f);
    EXPECT_TRUE(manager->isModified());
}

TEST(ProcessorPresets, TheBlobIsJucesXmlBlobWithThePresetNameAndModifiedFlag)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);

    const auto blob = stateOf(*processor);
    const auto* bytes = static_cast<const unsigned char*>(blob.getData());
    // The blob is a 4-byte magic word, a 4-byte little-endian text length, the text, and one zero
    // byte. Its size is therefore length + 9; a 1000-byte document, for example, makes a 1009-byte
    // blob. Requiring more than 9 bytes guarantees the header and terminator exist before they are
    // read.
    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt(bytes + 4);
    EXPECT_EQ(static_cast<size_t>(length) + 9u, blob.getSize());
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);
    // The text starts after the 8 header bytes and runs for the recorded length, without the
    // terminator.
    const std::string text(reinterpret_cast<const char*>(bytes + 8), length);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "the document is on one line";

    auto xml = documentOf(blob);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
    // Each of the 36 children must be a PARAM element.
    EXPECT_EQ(xml->getNumChildElements(), 36);
    // previous starts empty, which compares below any non-empty id, so the first child always
    // passes. Strict less-than also rejects a repeated id.
    juce::String previous;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ(child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute("id");
        EXPECT_LT(previous.compare(id), 0) << "children in identifier order: " << id;
        previous = id;
    }
    // The preset name and the flag are attributes on the root, and the flag is written as "0" or
    // "1".
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "0");

    // A loaded preset, then a moved control.
    ASSERT_TRUE(processor->getPresetManager()->setPreset("Techno", true));
    xml = documentOf(stateOf(*processor));
    ASSERT_NE(xml, nullptr);
    // The preset was requested as "Techno", but the blob records the stored name "TECHNO".
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "TECHNO");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "0");
    // Moving a control changes only the flag; the preset name stays.
    setHostValue(*processor, "CompressorThreshold", -30.0f);
    xml = documentOf(stateOf(*processor));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "TECHNO");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "1");
}

TEST(ProcessorPresets, RestoringSelectsTheBlobsPresetWithoutLoadingItsValues)
{
    auto saved = makeProcessor();
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(saved->getPresetManager()->setPreset("Punch", true));
    const float punchTune = hostValues(*saved).at("KickTune");
    // Moves KickTune away from the preset's own value so the two cannot coincide. If the preset's
    // value is above 60 it becomes 45, otherwise 75; a preset value of 50, for example, becomes
    // 75.
    const float movedTune = punchTune > 60.0f ? 45.0f : 75.0f;
    setHostValue(*saved, "KickTune", movedTune);
    // Both the blob and the value snapshot are taken after the move, so they hold the edited value
    // and not the preset's.
    const auto modifiedBlob = stateOf(*saved);
    const auto savedValues = hostValues(*saved);

    auto restored = makeProcessor();
    ASSERT_NE(restored, nullptr);
    // The target is a fresh instance on DEFAULT, so a name of PUNCH can only have come from the
    // blob.
    restore(*restored, modifiedBlob);
    EXPECT_EQ(currentName(*restored), "PUNCH");
    EXPECT_EQ(restored->getPresetManager()->getDisplayedPreset(),
              restored->getPresetManager()->getCurrentPreset());
    // Replacing the values set the flag on the way; the blob's flag is what counts.
    EXPECT_TRUE(restored->getPresetManager()->isModified());
    // The values come from the blob, not from PUNCH's stored values; the next check confirms that
    // KickTune is the moved value.
    EXPECT_EQ(hostValues(*restored), savedValues);
    EXPECT_NE(hostValues(*restored).at("KickTune"), punchTune);

    // An unmodified blob restores a clear flag although every value changed on the way.
    ASSERT_TRUE(saved->getPresetManager()->setPreset("Triplets", true));
    // Every value changes on this restore, which would set the flag, yet it ends clear because the
    // blob says unmodified.
    restore(*restored, stateOf(*saved));
    EXPECT_EQ(currentName(*restored), "TRIPLETS");
    EXPECT_FALSE(restored->getPresetManager()->isModified());

    // "Default" (no preset current when saved) selects DEFAULT; a name of no preset keeps the
    // current one, while the values apply all the same.
    auto xml = documentOf(modifiedBlob);
    ASSERT_NE(xml, nullptr);
    // A blob saved from a factory preset records the FACTORY directory.
    EXPECT_EQ(xml->getStringAttribute("PresetDirectory"), "FACTORY");
    // Such a blob records no directory, as blobs written by earlier versions do not either.
    xml->removeAttribute("PresetDirectory");
    xml->setAttribute("PresetName", "Default");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    // The name "Default" with no directory selects DEFAULT.
    restore(*restored, blob);
    EXPECT_EQ(currentName(*restored), "DEFAULT");
    // Selecting a preset by name still does not load that preset's values; the blob's values
    // apply.
    EXPECT_EQ(hostValues(*restored), savedValues);

    xml->setAttribute("PresetName", "NO SUCH PRESET");
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    // No preset has this name, so the current one (DEFAULT from the previous restore) stays.
    restore(*restored, blob);
    EXPECT_EQ(currentName(*restored), "DEFAULT");
}

TEST(ProcessorPresets, BlobsThatAreNotOursChangeNothing)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    // Starts on SUB with a moved control, so a blob that was wrongly accepted would show up as a
    // changed name, a changed value or a cleared flag.
    ASSERT_TRUE(processor->getPresetManager()->setPreset("Sub", true));
    setHostValue(*processor, "KickTune", 50.0f);

    const auto good = stateOf(*processor);
    const auto* goodBytes = static_cast<const char*>(good.getData());
    const int goodSize = static_cast<int>(good.getSize());
    // Builds a blob with an arbitrary magic word and length. swapIfBigEndian makes both
    // little-endian on any host. The body is appended as given, so the recorded length and the
    // real body size can be made to disagree on purpose.
    auto withHeader = [](juce::uint32 magic, juce::uint32 length, const void* body, size_t bodySize)
    {
        juce::MemoryBlock blob;
        const juce::uint32 header[2] = {juce::ByteOrder::swapIfBigEndian(magic),
                                        juce::ByteOrder::swapIfBigEndian(length)};
        blob.append(header, sizeof(header));
        blob.append(body, bodySize);
        return blob;
    };

    // A fixed seed gives the same noise on every run.
    juce::Random random(7);
    juce::MemoryBlock noise(4096);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    // A chain of 100000 opening tags that is never closed.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Parameters>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    // Each case breaks one layer. At the header: empty, header only, wrong magic (the low byte off
    // by one), zero length, length past the data, and 0xfffffff0, which is negative read as a
    // signed 32-bit value. At the text: noise, truncation, invalid UTF-8, deep nesting. At the
    // document: a wrong root, or no XML at all. Bodies taken from the good blob start past its 8
    // header bytes.
    const std::vector<Case> cases{
        {"empty", juce::MemoryBlock()},
        {"header only", juce::MemoryBlock(goodBytes, 8)},
        {"random bytes", noise},
        {"random bytes behind our magic", withHeader(0x21324356, 4000, noise.getData(), 4000)},
        {"wrong magic", withHeader(0x21324357, static_cast<juce::uint32>(goodSize - 9), goodBytes + 8,
                                   static_cast<size_t>(goodSize - 8))},
        {"zero length", withHeader(0x21324356, 0, goodBytes + 8, static_cast<size_t>(goodSize - 8))},
        {"length beyond the data", withHeader(0x21324356, static_cast<juce::uint32>(goodSize + 100),
                                              goodBytes + 8, static_cast<size_t>(goodSize - 8))},
        {"negative length",
         withHeader(0x21324356, 0xfffffff0u, goodBytes + 8, static_cast<size_t>(goodSize - 8))},
        {"truncated", juce::MemoryBlock(goodBytes, static_cast<size_t>(goodSize / 2))},
        {"truncated document", withHeader(0x21324356, static_cast<juce::uint32>(goodSize / 2), goodBytes + 8,
                                          static_cast<size_t>(goodSize / 2))},
        {"invalid UTF-8", withHeader(0x21324356, 8, "<\xff\xfe\xfd a/>", 9)},
        {"root PARAM", blobOf("<PARAM id=\"KickTune\" value=\"40\"/>")},
        {"other root", blobOf("<Other><PARAM id=\"KickTune\" value=\"40\"/></Other>")},
        {"document that is not XML", blobOf("just text")},
        {"deeply nested",
         withHeader(0x21324356, static_cast<juce::uint32>(deep.size()), deep.c_str(), deep.size() + 1)},
    };

    // The baseline is taken once, and every case in turn must leave the values, the SUB name and
    // the set flag exactly as they were.
    const auto values = hostValues(*processor);
    for (const auto& [what, blob] : cases)
    {
        SCOPED_TRACE(what);
        restore(*processor, blob);
        EXPECT_EQ(hostValues(*processor), values);
        EXPECT_EQ(currentName(*processor), "SUB");
        EXPECT_TRUE(processor->getPresetManager()->isModified());
    }
    // A null pointer with a non-zero size must be ignored too.
    processor->setStateInformation(nullptr, 100);
    EXPECT_EQ(hostValues(*processor), values);
}

TEST(ProcessorPresets, UnusableValuesInAValidBlobNeverLeaveARange)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    const Parameter* tune = nullptr;
    for (auto* parameter : processor->getParameters()->dspParameters)
    {
        if (juce::String(parameter->name) == "KickTune")
            tune = parameter;
    }
    ASSERT_NE(tune, nullptr);
    // Host values move in steps of a thousandth of the normalised range.
    const float step = (tune->max - tune->min) / 1000.0f;
    setHostValue(*processor, "KickTune", 50.0f);
    // Sets 50 and reads back the quantised value the tree actually holds, which is the figure
    // later cases expect to survive.
    const float current = hostValues(*processor).at("KickTune");

    struct Case
    {
        const char* value; // nullptr: no value attribute
        float expected;
    };
    // Text that is not a finite number keeps the current value: NaN, infinities, "1e999" (which
    // overflows a float), non-numeric text, a trailing junk suffix, an empty string, or no
    // attribute. Finite values beyond the range are clamped to max or min, and "55" applies as is.
    const Case cases[] = {
        {"nan", current},   {"NaN", current},    {"inf", current},     {"-inf", current},
        {"1e999", current}, {"abc", current},    {"12abc", current},   {"", current},
        {nullptr, current}, {"1e30", tune->max}, {"-1e30", tune->min}, {"55", 55.0f},
    };
    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE(value != nullptr ? value : "<missing>");
        // Resets KickTune each round so one case's result cannot carry into the next.
        setHostValue(*processor, "KickTune", current);
        juce::XmlElement xml("Parameters");
        auto* child = xml.createNewChildElement("PARAM");
        child->setAttribute("id", "KickTune");
        if (value != nullptr)
            child->setAttribute("value", value);
        // Unknown and repeated identifiers are ignored.
        auto* unknown = xml.createNewChildElement("PARAM");
        unknown->setAttribute("id", "NoSuchParameter");
        unknown->setAttribute("value", "3");
        // Its value of 41 matches no expected value, so a repeat that won over the first entry
        // would fail the check.
        auto* repeated = xml.createNewChildElement("PARAM");
        repeated->setAttribute("id", "KickTune");
        repeated->setAttribute("value", "41");
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(xml, blob);

        const auto before = hostValues(*processor);
        restore(*processor, blob);
        auto after = hostValues(*processor);
        // The tolerance is one step, because the stored value is quantised.
        EXPECT_NEAR(after.at("KickTune"), expected, step);
        // Every parameter the blob leaves out keeps its value.
        after.erase("KickTune");
        auto others = before;
        others.erase("KickTune");
        // Comparing with KickTune removed from both snapshots shows that the unknown identifier
        // and the repeat touched nothing else.
        EXPECT_EQ(after, others);
        expectEveryValueInRange(*processor);
    }
}

TEST(ProcessorPresets, RandomlyDamagedBlobsNeverCrashOrLeaveARange)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    // Prepared so that a block can be rendered after each restore.
    processor->prepareToPlay(48000.0, 256);
    const auto good = stateOf(*processor);
    // A fixed seed keeps the damage the same from run to run.
    juce::Random random(20240611);
    juce::AudioBuffer<float> buffer(4, 256);
    juce::MidiBuffer midi;

    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock blob(good);
        auto* bytes = static_cast<char*>(blob.getData());
        // Each round overwrites between 1 and 8 bytes.
        const int damage = 1 + random.nextInt(8);
        for (int i = 0; i < damage; ++i)
        {
            // Mostly inside the document, now and then the header; digits keep many blobs valid.
            const int at = random.nextInt(static_cast<int>(blob.getSize()));
            // The alphabet has 21 characters, matching nextInt(21).
            const char* alphabet = "0123456789.-e<>\"/= xn";
            bytes[at] =
                random.nextBool() ? alphabet[random.nextInt(21)] : static_cast<char>(random.nextInt(256));
        }
        // In one round of four (nextInt(4) == 0), the size passed is also cut to anywhere from 0
        // bytes up to the full blob.
        const int size = random.nextInt(4) == 0 ? random.nextInt(static_cast<int>(blob.getSize()) + 1)
                                                : static_cast<int>(blob.getSize());
        processor->setStateInformation(blob.getData(), size);
        expectEveryValueInRange(*processor);
        buffer.clear();
        // Renders a block, so values that passed the range check are also run through the kernel.
        processor->processBlock(buffer, midi);
        // Assertion failures inside the helper do not end this test, so a fatal one is caught here
        // to stop the loop.
        if (HasFatalFailure())
            return;
    }
}

TEST(ProcessorPresets, FavoritesReachOtherInstancesAndOutliveTheInstance)
{
    {
        auto first = makeProcessor();
        ASSERT_NE(first, nullptr);
        auto second = makeProcessor();
        ASSERT_NE(second, nullptr);

        auto* punch = findPreset(*first->getPresetManager(), "PUNCH");
        ASSERT_NE(punch, nullptr);
        EXPECT_FALSE(punch->isFavorite);
        // Marked and then saved explicitly by the first instance.
        punch->setIsFavorite(true);
        first->getPresetManager()->saveFavoritePresets();

        // The browser of another instance asks again each time it opens.
        auto* otherPunch = findPreset(*second->getPresetManager(), "PUNCH");
        ASSERT_NE(otherPunch, nullptr);
        // The second instance keeps its own flags until it reads the settings again.
        EXPECT_FALSE(otherPunch->isFavorite);
        second->retrieveFavoritePresets();
        EXPECT_TRUE(otherPunch->isFavorite);

        // Marked in the second one and never saved by hand: closing it, the last one, saves.
        first.reset();
        auto* sub = findPreset(*second->getPresetManager(), "SUB");
        ASSERT_NE(sub, nullptr);
        sub->setIsFavorite(true);
        second.reset();
    }

    // A new instance, created after both are gone, must read both favourites back from the
    // settings file.
    auto later = makeProcessor();
    ASSERT_NE(later, nullptr);
    auto* manager = later->getPresetManager();
    EXPECT_TRUE(findPreset(*manager, "PUNCH")->isFavorite);
    EXPECT_TRUE(findPreset(*manager, "SUB")->isFavorite);
    EXPECT_FALSE(findPreset(*manager, "TECHNO")->isFavorite);
    EXPECT_EQ(later->getAppProperties()->getValue("appName"), "KORVEN Brimvale");
    // The settings file sits at a fixed path under the user's home directory, not beside the
    // binary.
    const auto settingsFile = later->getAppProperties()->getFile();
    EXPECT_TRUE(
        settingsFile.getFullPathName().endsWith(".config/KORVEN/KORVEN Brimvale/KORVEN Brimvale.settings"))
        << settingsFile.getFullPathName();
    EXPECT_TRUE(settingsFile.isAChildOf(juce::File::getSpecialLocation(juce::File::userHomeDirectory)));

    // Leave no favorites behind for the other tests.
    manager->retrieveFavoritePresets({});
    manager->saveFavoritePresets();
}
