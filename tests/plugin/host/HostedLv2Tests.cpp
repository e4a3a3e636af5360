// The built LV2 bundle: found by URI in ~/.lv2 by JUCE's LV2 hosting and played like the VST3,
// and its Turtle files checked with Debian's lv2_validate.
#include "HostHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace HostHarness;

namespace
{

float sine(int n)
{
    return 0.5f *
           static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * n / kSampleRate));
}

Render playTwoBars(juce::AudioPluginInstance& plugin)
{
    TestPlayHead playHead;
    playHead.start(120.0, kSampleRate);
    RenderSettings settings;
    settings.totalSamples = 2 * 96000;
    settings.input = [](int c, int n) { return c == 0 ? sine(n) : 0.5f * sine(n); };
    return render(plugin, &playHead, settings);
}

// lv2_validate's report, one entry per error: its message and the triples it names, with JUCE's
// numbered blank nodes (which change from build to build) written as "_".
std::multiset<juce::String> errorsOf(const juce::String& report)
{
    std::multiset<juce::String> errors;
    juce::String current;
    for (auto line : juce::StringArray::fromLines(report))
    {
        line = line.trim();
        if (line.startsWith("error:") || line.startsWith("Found "))
        {
            if (current.isNotEmpty())
                errors.insert(current);
            current = line.startsWith("error:") ? line : juce::String();
        }
        else if (current.isNotEmpty() && line.isNotEmpty())
        {
            const bool blankNode = line.startsWithChar('b') && line.substring(1).containsOnly("0123456789");
            current << " | " << (blankNode ? juce::String("_") : line);
        }
    }
    if (current.isNotEmpty())
        errors.insert(current);
    return errors;
}

// The errors that JUCE 7.0.5's generated metadata causes (we write none of it; dsp_midi.ttl is a
// copy of JUCE's dsp.ttl with the variant's subject, name and MIDI input): the
// plug-in's doap properties, its switch parameters declared as patch properties with port
// properties, the UI's extension data and features, and the state's "Program" property.
const std::multiset<juce::String> kJuceBaseline{
    "error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | "
    "https://korven.audio/plugins/brimvale | "
    "http://usefulinc.com/ns/doap#maintainer | _",
    "error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | "
    "https://korven.audio/plugins/brimvale | "
    "http://usefulinc.com/ns/doap#release | _",
    // The MIDI-input variant's description is JUCE's with another subject: the same doap errors.
    "error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | "
    "https://korven.audio/plugins/brimvale-midi | "
    "http://usefulinc.com/ns/doap#maintainer | _",
    "error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | "
    "https://korven.audio/plugins/brimvale-midi | "
    "http://usefulinc.com/ns/doap#release | _",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:GhostMode | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#enumeration",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:GhostMode | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#toggled",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:MidiNotes | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#enumeration",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:MidiNotes | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#toggled",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:Trigger | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#enumeration",
    "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | "
    "https://korven.audio/plugins/brimvale:Trigger | "
    "http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#toggled",
    "error: Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData> | "
    "https://korven.audio/plugins/brimvale:UI | "
    "http://lv2plug.in/ns/lv2core#extensionData | http://lv2plug.in/ns/extensions/ui#noUserResize",
    "error: Object not in range <http://lv2plug.in/ns/lv2core#Feature> | "
    "https://korven.audio/plugins/brimvale:UI | "
    "http://lv2plug.in/ns/lv2core#optionalFeature | http://lv2plug.in/ns/ext/options#interface",
    "error: Use of undefined property | _ | https://korven.audio/plugins/brimvale:Program | 0",
    "error: Property <https://korven.audio/plugins/brimvale:Program> has no label | _ | "
    "https://korven.audio/plugins/brimvale:Program | 0",
};

class HostedLv2 : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!lv2Bundle().isDirectory())
            GTEST_SKIP() << "this build makes no LV2 bundle (sanitizer builds leave it out)";
    }
};

} // namespace

TEST_F(HostedLv2, IsFoundByItsUriInTheUsersFolderAndPlaysLikeTheVst3)
{
    Render lv2;
    {
        ScopedLv2Home home;
        auto plugin = loadLv2();
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->getName(), "KORVEN Brimvale");
        EXPECT_EQ(productParameters(*plugin).size(), 36u);
        lv2 = playTwoBars(*plugin);
    }

    auto vst3Plugin = loadVst3();
    ASSERT_NE(vst3Plugin, nullptr);
    const auto vst3 = playTwoBars(*vst3Plugin);

    ASSERT_EQ(lv2.main.size(), 2u);
    ASSERT_EQ(lv2.second.size(), 2u);
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t i = 0; i < vst3.main[c].size(); ++i)
        {
            ASSERT_NEAR(lv2.main[c][i], vst3.main[c][i], 1.0e-6f) << "main channel " << c << " sample " << i;
            ASSERT_NEAR(lv2.second[c][i], vst3.second[c][i], 1.0e-6f)
                << "Output 2 channel " << c << " sample " << i;
        }
    }
    // Not trivially equal: both played kicks.
    EXPECT_EQ(onsets(vst3.second[0], 1.0e-7f, 2000).size(), 8u);
}

TEST_F(HostedLv2, TurtleFilesPassLv2ValidateApartFromJucesKnownErrors)
{
    const juce::String validate(BRIMVALE_LV2_VALIDATE);
    ASSERT_TRUE(validate.isNotEmpty()) << "lv2_validate (Debian's lv2-dev) is not installed";

    // lv2_validate splits its arguments at spaces, and the bundle's name has one: hand it the
    // files through a link without spaces.
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto link = folder.getFile().getChildFile("brimvale.lv2");
    ASSERT_TRUE(lv2Bundle().createSymbolicLink(link, true));

    juce::StringArray command{validate};
    for (const auto& file : lv2Bundle().findChildFiles(juce::File::findFiles, false, "*.ttl"))
        command.add(link.getChildFile(file.getFileName()).getFullPathName());
    ASSERT_EQ(command.size(), 5) << "manifest.ttl, dsp.ttl, dsp_midi.ttl and ui.ttl";

    juce::ChildProcess process;
    ASSERT_TRUE(process.start(command));
    const auto report = process.readAllProcessOutput();
    folder.getFile().deleteRecursively(false);
    ASSERT_FALSE(report.contains("not found")) << "lv2_validate needs sord_validate (Debian's sordi):\n"
                                               << report;
    ASSERT_TRUE(report.contains("Found ")) << report;
    ASSERT_FALSE(report.contains("Skipping file " + link.getFullPathName())) << report;

    const auto errors = errorsOf(report);
    for (const auto& error : errors)
        EXPECT_EQ(kJuceBaseline.count(error), 1u) << "new lv2_validate error: " << error;
    EXPECT_EQ(errors.size(), kJuceBaseline.size()) << report;
}

namespace
{

// The event input's description ("in") in one of the bundle's dsp Turtle files.
juce::String eventInputOf(const juce::String& ttlName)
{
    const auto ttl = lv2Bundle().getChildFile(ttlName).loadFileAsString();
    const auto symbol = ttl.indexOf("lv2:symbol \"in\"");
    const auto start = ttl.substring(0, symbol).lastIndexOf("a lv2:InputPort , atom:AtomPort");
    return symbol < 0 || start < 0 ? juce::String() : ttl.substring(start, symbol);
}

} // namespace

TEST_F(HostedLv2, ThePluginTakesTransportButNoMidiAndItsMidiVariantTakesBoth)
{
    // A host such as Ardour sends time:Position on an audio track only to an event input without MIDI.
    const auto main = eventInputOf("dsp.ttl");
    const auto midi = eventInputOf("dsp_midi.ttl");
    ASSERT_TRUE(main.contains("time:Position")) << main;
    EXPECT_FALSE(main.contains("midi:MidiEvent")) << main;
    ASSERT_TRUE(midi.contains("time:Position")) << midi;
    EXPECT_TRUE(midi.contains("midi:MidiEvent")) << midi;

    ScopedLv2Home home;
    auto plugin = loadLv2();
    auto variant = loadLv2(kSampleRate, 512, BRIMVALE_LV2_MIDI_URI);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(variant, nullptr);
    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_TRUE(variant->acceptsMidi());
    EXPECT_EQ(variant->getName(), "KORVEN Brimvale MIDI");
    // Everything else is the plug-in's own: the same parameters, so the same presets and automation.
    ASSERT_EQ(productParameters(*variant).size(), productParameters(*plugin).size());
    for (size_t i = 0; i < productParameters(*plugin).size(); ++i)
        EXPECT_EQ(productParameters(*variant)[i]->getName(128), productParameters(*plugin)[i]->getName(128));
}

TEST_F(HostedLv2, TheMidiVariantFiresAKickFromANote)
{
    ScopedLv2Home home;
    auto variant = loadLv2(kSampleRate, 512, BRIMVALE_LV2_MIDI_URI);
    ASSERT_NE(variant, nullptr);
    setNormalised(*variant, "MidiNotes", 1.0f);

    TestPlayHead stopped;
    RenderSettings settings;
    settings.totalSamples = 8192;
    settings.beforeBlock = [](int start, int length, juce::MidiBuffer& midi)
    {
        if (1100 >= start && 1100 < start + length)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(120)), 1100 - start);
    };
    const auto rendered = render(*variant, &stopped, settings);

    EXPECT_EQ(onsets(rendered.second[0], 1.0e-7f, 2000), std::vector<int>{1100});
}

TEST_F(HostedLv2, AStartInsideABarLandsTheKicksOnTheHostsBeats)
{
    // Play from 2.5 beats into the first bar: the kicks fall on beats 3, 4, 5 ..., the first half a
    // beat (12000 samples at 120 BPM) in, as in the VST3 under the same host.
    auto playFromMidBar = [](juce::AudioPluginInstance& plugin)
    {
        TestPlayHead playHead;
        playHead.start(120.0, kSampleRate);
        playHead.info.setBarCount(0);
        playHead.advance(60000);
        RenderSettings settings;
        settings.totalSamples = 96000;
        return onsets(render(plugin, &playHead, settings).second[0], 1.0e-7f, 2000);
    };

    std::vector<int> lv2;
    {
        ScopedLv2Home home;
        auto plugin = loadLv2();
        ASSERT_NE(plugin, nullptr);
        lv2 = playFromMidBar(*plugin);
    }
    auto vst3 = loadVst3();
    ASSERT_NE(vst3, nullptr);

    ASSERT_EQ(lv2.size(), 4u);
    EXPECT_NEAR(lv2[0], 12000, 1);
    EXPECT_EQ(lv2, playFromMidBar(*vst3));
}
