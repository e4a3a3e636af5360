/*
 * Tests the plist preset parser against a real parameter tree taken from the fake processor. Most
 * tests build a plist document in memory and pass it to the parser's read calls: values into a
 * copy of a base state, categories, and pack information. The output of presetFromValueTree is
 * then checked as an XML element or as a written file, or read back with the same parser to
 * confirm a round trip. Each fixture test starts from an empty home folder, so the file written in
 * the format test lands there.
 */
#include "PresetTestSupport.h"

#include "Common/Parameters/ParameterModulation.h"

using namespace presettest;

namespace
{
// Wraps a dict body in the XML declaration and plist root, so each test writes only its key and
// value pairs.
juce::String plist(const juce::String& dictBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
           "</dict></plist>";
}

// Looks up the PARAM child whose id matches and returns its value as text, so a parsed "-8" and a
// base number compare as strings.
juce::String valueIn(const juce::ValueTree& state, const juce::String& id)
{
    return state.getChildWithProperty("id", id).getProperty("value").toString();
}

class PresetParserTest : public PresetTest
{
protected:
    // Declared before defaults because defaults is initialised from processor.tree; reordering
    // these members would copy from an unbuilt tree.
    FakeProcessor processor;
    PresetParser parser;
    // A detached copy of the processor's state, used as the base each parse starts from and
    // compared against afterwards.
    juce::ValueTree defaults = processor.tree.copyState();
};
} // namespace

// One document mixes two usable values with every kind of entry the parser must skip: a value with
// no key, an unknown key, empty text, an empty key, an unsupported value tag, a string for a plain
// number, and the categories array.
TEST_F(PresetParserTest, ReadsValuesAndSkipsWhatIsNotAParameterValue)
{
    juce::XmlDocument doc(plist("<real>99</real>"                            // value before any key
                                "<key>KickVolume</key><integer>-8</integer>" // integer value
                                "<key>KickTune</key>\n\t<real> 50.5 </real>" // whitespace around text
                                "<key>Foo</key><real>3</real>"               // unknown key
                                "<key>KickBody</key><real></real>"           // value without text
                                "<key></key><real>4</real>"                  // key without text
                                "<key>KickDecay</key><date>7</date>"         // unknown value element
                                "<key>Groove</key><string>60</string>"       // string for a plain number
                                "<key>Categories</key><array><string>x</string></array>"));

    // The second member collects extra entries; this document is expected to produce none.
    const auto [state, extra] = parser.valueTreeFromPreset(defaults, &doc, &processor.parameterList);

    EXPECT_EQ(valueIn(state, "KickVolume"), "-8");
    // The padded " 50.5 " and the newline and tab before the element must come out trimmed.
    EXPECT_EQ(valueIn(state, "KickTune"), "50.5");
    EXPECT_TRUE(extra.empty());
    // Everything else keeps the base value, and nothing was added.
    EXPECT_EQ(state.getNumChildren(), defaults.getNumChildren());
    // Every other parameter must still hold its default, which proves that the Groove string, the
    // empty KickBody value and the date-tagged KickDecay were all ignored.
    for (const auto& child : defaults)
    {
        const juce::String id = child["id"];
        if (id != "KickVolume" && id != "KickTune")
        {
            EXPECT_EQ(valueIn(state, id), child["value"].toString()) << id;
        }
    }
    // The base itself is left alone.
    EXPECT_FLOAT_EQ(static_cast<float>(defaults.getChildWithProperty("id", "KickVolume")["value"]), 0.0f);
}

TEST_F(PresetParserTest, DocumentsThatAreNotPresetsYieldTheBaseUnchanged)
{
    // Covers an empty text, malformed XML, a plist with no dict, and a plist whose root holds only
    // text. Each one must leave all three read calls with empty or base results.
    for (const juce::String& text : {juce::String(), juce::String("not xml at all <"),
                                     juce::String("<plist/>"), juce::String("<plist>only text</plist>")})
    {
        juce::XmlDocument doc(text);
        EXPECT_TRUE(parser.valueTreeFromPreset(defaults, &doc, nullptr).first.isEquivalentTo(defaults))
            << text;
        EXPECT_TRUE(parser.categoriesFromPreset(&doc).empty()) << text;
        EXPECT_FALSE(parser.packDataFromPlist(&doc).isPack) << text;
    }
    // A null document combined with a null parameter list must also return the base unchanged.
    EXPECT_TRUE(parser.valueTreeFromPreset(defaults, nullptr, nullptr).first.isEquivalentTo(defaults));
}

TEST_F(PresetParserTest, CategoriesAreReadAsWrittenAndWrittenInLowerCase)
{
    juce::XmlDocument doc(plist("<key>Categories</key><array><string>Techno</string><string></string>"
                                "<string>Dark</string></array>"
                                "<key>Categories</key><array><string>Second</string></array>"));
    // The empty string is dropped, and only the first Categories array counts, so "Second" from
    // the repeated key never appears.
    EXPECT_EQ(parser.categoriesFromPreset(&doc), (std::vector<juce::String>{"Techno", "Dark"}));

    const auto written = parser.presetFromValueTree(defaults, &processor.parameterList, {"Techno", "Dark"});
    juce::XmlDocument reread(written->toString());
    // Categories are read back exactly as they appear in the file, so this lower case comes from
    // the writer.
    EXPECT_EQ(parser.categoriesFromPreset(&reread), (std::vector<juce::String>{"techno", "dark"}));
    // The categories come first, before the parameter values.
    EXPECT_EQ(written->getChildElement(0)->getChildElement(0)->getAllSubText(), "Categories");
}

TEST_F(PresetParserTest, WritesTheDefaultStateInIdentifierOrderWithJuceTextFormat)
{
    // Every host parameter with its default, sorted by identifier as the parameter store keeps them.
    const std::vector<std::pair<const char*, const char*>> pairs = {{"CompressorAttack", "10"},
                                                                    {"CompressorMakeUp", "0"},
                                                                    {"CompressorRatio", "30"},
                                                                    {"CompressorRelease", "100"},
                                                                    {"CompressorThreshold", "-10"},
                                                                    {"GhostMode", "0"},
                                                                    {"Groove", "50"},
                                                                    {"KickBody", "-15"},
                                                                    {"KickDecay", "300"},
                                                                    {"KickHardness", "0"},
                                                                    {"KickImpact", "-3"},
                                                                    {"KickPunch", "50"},
                                                                    {"KickPunchDecay", "80"},
                                                                    {"KickTune", "37"},
                                                                    {"KickVolume", "0"},
                                                                    {"KickWaveform", "0"},
                                                                    {"MidiNotes", "0"},
                                                                    {"SequenceLength", "16"},
                                                                    {"Step01", "127"},
                                                                    {"Step02", "0"},
                                                                    {"Step03", "0"},
                                                                    {"Step04", "0"},
                                                                    {"Step05", "127"},
                                                                    {"Step06", "0"},
                                                                    {"Step07", "0"},
                                                                    {"Step08", "0"},
                                                                    {"Step09", "127"},
                                                                    {"Step10", "0"},
                                                                    {"Step11", "0"},
                                                                    {"Step12", "0"},
                                                                    {"Step13", "127"},
                                                                    {"Step14", "0"},
                                                                    {"Step15", "0"},
                                                                    {"Step16", "0"},
                                                                    {"StepsPerBeat", "2"},
                                                                    {"Trigger", "0"}};
    // Guards the table against a parameter being added or removed; 36 entries means 72 key and
    // value lines in the expected text.
    ASSERT_EQ(pairs.size(), 36u);

    // The expected text follows JUCE's default XmlElement::writeTo layout: CRLF line endings, a
    // blank line after the declaration, and two spaces of indent per level.
    juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n";
    for (const auto& [key, value] : pairs)
    {
        expected << "    <key>" << key << "</key>\r\n    <real>" << value << "</real>\r\n";
    }
    expected << "  </dict>\r\n</plist>\r\n";

    const auto written = parser.presetFromValueTree(defaults, &processor.parameterList, {});
    // This file goes into the test's temporary home folder, which resetHome empties again at
    // TearDown.
    const juce::File file = homeFolder().getChildFile("written.bvprs");
    ASSERT_TRUE(written->writeTo(file));
    EXPECT_EQ(file.loadFileAsString(), expected);
}

TEST_F(PresetParserTest, WritesNumbersWithSixSignificantDigits)
{
    juce::ValueTree state("Parameters");
    // The writer formats like %g with six significant digits. For example, 123.857142857 rounds to
    // "123.857", 1234567 switches to "1.23457e+06", 127.0 drops its ".0", and negative zero keeps
    // its sign as "-0".
    const std::vector<std::pair<double, const char*>> cases = {
        {-22.931, "-22.931"},       {0.0316667, "0.0316667"},   {127.0, "127"},
        {123.857142857, "123.857"}, {1234567.0, "1.23457e+06"}, {-0.0, "-0"}};
    for (const auto& [value, text] : cases)
    {
        // Every child uses the id "Foo", which the parameter list does not know. Each one is still
        // written as its own key and real pair, and the order of the children is kept.
        state.appendChild(juce::ValueTree("PARAM", {{"id", "Foo"}, {"value", value}}), nullptr);
    }
    const auto written = parser.presetFromValueTree(state, &processor.parameterList, {});
    const auto* dict = written->getChildElement(0);
    ASSERT_EQ(dict->getNumChildElements(), static_cast<int>(2 * cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Keys sit at even indices, so the value for case i is at 2i+1.
        const auto* element = dict->getChildElement(static_cast<int>(2 * i + 1));
        EXPECT_EQ(element->getTagName(), "real");
        EXPECT_EQ(element->getAllSubText(), cases[i].second);
    }
}

// Parameters whose presets carry text: a list saved by its display text, and a routing by name.
TEST(PresetParserTextValues, StringValuesResolveThroughTheParameter)
{
    // A two-parameter list built to exercise text values. Rate is flagged SavedAsText and names
    // its indices through indexToString. Target's modulations point at the routings vector, whose
    // names stand for its values.
    struct TextList : ParameterList
    {
        TextList() : ParameterList(2)
        {
            auto rate = std::make_unique<Parameter>(0, "Rate", 0.0f, 2.0f, 0.0f, ParameterUnit::Integer,
                                                    std::vector<ParameterFlags>{SavedAsText});
            // Index 0 maps to "1/4", index 1 to "1/8", and any other index to "1/16", so a range
            // of 0 to 2 covers all three names.
            rate->indexToString = [](int i) { return std::string(i == 0 ? "1/4" : i == 1 ? "1/8" : "1/16"); };
            addDSPParameter(std::move(rate));
            auto target = std::make_unique<Parameter>(1, "Target", 0.0f, 1.0f, 0.0f, ParameterUnit::Integer);
            target->modulations = &routings;
            addDSPParameter(std::move(target));
        }
        std::vector<uint64_t> getFavourites() override { return {}; }
        std::vector<ParameterModulation> routings{{"Cutoff", nullptr}, {"Pitch", nullptr}};
    } list;

    juce::ValueTree base("Parameters");
    base.appendChild(juce::ValueTree("PARAM", {{"id", "Rate"}, {"value", 0}}), nullptr);
    base.appendChild(juce::ValueTree("PARAM", {{"id", "Target"}, {"value", 0}}), nullptr);

    PresetParser parser;
    juce::XmlDocument doc(
        plist("<key>Rate</key><string>1/16</string><key>Target</key><string>Pitch</string>"));
    const auto state = parser.valueTreeFromPreset(base, &doc, &list).first;
    // "1/16" is matched back to index 2 through indexToString.
    EXPECT_EQ(valueIn(state, "Rate"), "2");
    // "Pitch" is the second routing, so Target becomes 1.
    EXPECT_EQ(valueIn(state, "Target"), "1");

    // And back: both are written as text.
    const auto written = parser.presetFromValueTree(state, &list, {});
    juce::XmlDocument reread(written->toString());
    // Reading the written text back must reproduce the same state, which shows that both values
    // survive being written as text.
    EXPECT_TRUE(parser.valueTreeFromPreset(base, &reread, &list).first.isEquivalentTo(state));
    // Child 1 is the value after the first key, Rate, and it must use the string tag rather than
    // real.
    EXPECT_EQ(written->getChildElement(0)->getChildElement(1)->getTagName(), "string");
}

TEST(PresetParserPackInfo, ReadsPackInformation)
{
    PresetParser parser;
    struct Case
    {
        const char* body;
        bool isPack;
        const char* name;
        const char* description;
        const char* url;
    };
    // Only the first case sets the pack flag to true, so only it counts as a pack. Cases two and
    // three list the desktop description and the general one in opposite orders, and the desktop
    // text must win both times. The last case shows that an empty PackName and an unknown key
    // leave every field empty.
    const Case cases[] = {
        {"<key>KorvenPack</key><true/><key>PackName</key><string>Techno Pack</string>"
         "<key>PackDescription</key><string>general</string><key>WebURL</key><string>https://example.com/p</"
         "string>",
         true, "Techno Pack", "general", "https://example.com/p"},
        {"<key>PackDescription_desktop</key><string>desktop</string><key>PackDescription</"
         "key><string>general</string>",
         false, "", "desktop", ""},
        {"<key>PackDescription</key><string>general</string><key>PackDescription_desktop</"
         "key><string>desktop</string>",
         false, "", "desktop", ""},
        {"<key>PackName</key><string></string><key>Other</key><string>x</string>", false, "", "", ""},
    };
    for (const auto& c : cases)
    {
        juce::XmlDocument doc(plist(c.body));
        const auto info = parser.packDataFromPlist(&doc);
        EXPECT_EQ(info.isPack, c.isPack) << c.body;
        EXPECT_EQ(info.packName, c.name) << c.body;
        EXPECT_EQ(info.packDescription, c.description) << c.body;
        // Passing false to toString leaves out URL parameters, so the text compares directly
        // against the string in the document.
        EXPECT_EQ(info.webURL.toString(false), c.url) << c.body;
    }
    // A null document must give an empty result rather than fail.
    const auto empty = parser.packDataFromPlist(nullptr);
    EXPECT_FALSE(empty.isPack);
    EXPECT_TRUE(empty.packName.isEmpty() && empty.packDescription.isEmpty());
}
