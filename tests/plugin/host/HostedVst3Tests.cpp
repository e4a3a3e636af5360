// The built VST3 bundle, loaded as a DAW loads it: name, parameters, layouts and saved state.
#include "ExpectedParameters.h"
#include "HostHarness.h"
#include "RealtimeProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace HostHarness;

namespace
{

class HostedVst3 : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadVst3();
        ASSERT_NE(plugin, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace

TEST_F(HostedVst3, IdentifiesItselfAndItsBuses)
{
    EXPECT_EQ(plugin->getName(), "KORVEN Brimvale");
    EXPECT_EQ(plugin->getPluginDescription().manufacturerName, "KORVEN");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_TRUE(plugin->hasEditor());

    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 2);
    EXPECT_EQ(plugin->getBus(true, 0)->getName(), "Main Input");
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Main Output");
    EXPECT_EQ(plugin->getBus(false, 1)->getName(), "Output 2");
    EXPECT_EQ(plugin->getBus(false, 1)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F(HostedVst3, PublishesTheEngineParametersInOrderWithTheirRangesDefaultsAndTexts)
{
    const auto parameters = productParameters(*plugin);
    ASSERT_EQ(parameters.size(), std::size(kExpectedParameters));

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = kExpectedParameters[i];
        auto* parameter = parameters[i];
        SCOPED_TRACE(expected.name);

        EXPECT_EQ(parameter->getName(128), expected.name);
        EXPECT_NEAR(parameter->getDefaultValue(), expected.defaultNormalised, 1.0e-3);
        EXPECT_NEAR(parameter->getValue(), expected.defaultNormalised, 1.0e-3);
        EXPECT_EQ(parameter->getText(parameter->getDefaultValue(), 128), expected.defaultText);
        EXPECT_EQ(parameter->getText(0.0f, 128), expected.minimumText);
        EXPECT_EQ(parameter->getText(1.0f, 128), expected.maximumText);
    }

    for (const auto* meter : {"KickPeak", "SourcePeak"})
    {
        for (auto* parameter : plugin->getParameters())
            EXPECT_NE(parameter->getName(128), meter);
    }
}

TEST_F(HostedVst3, IntegerAndSwitchParametersTakeWholeValuesOnly)
{
    // On/off parameters are two-state switches; integer ones snap to whole values (JUCE's VST3
    // wrapper presents them as continuous, so their texts show the snapping).
    for (const auto* name : {"Trigger", "GhostMode", "MidiNotes"})
    {
        auto* parameter = findParameter(*plugin, name);
        ASSERT_NE(parameter, nullptr);
        EXPECT_TRUE(parameter->isDiscrete()) << name;
        EXPECT_EQ(parameter->getNumSteps(), 2) << name;
    }

    struct Case
    {
        const char* name;
        float normalised;
        const char* text;
    };
    for (const auto& c : {Case{"SequenceLength", 0.5f, "10"}, Case{"StepsPerBeat", 0.25f, "8th T."},
                          Case{"StepsPerBeat", 0.75f, "16th T."}, Case{"Groove", 0.6f, "65"},
                          // The cube law maps the normalised middle to 20 + 1980 * 0.5^3 = 267.5 ms.
                          Case{"CompressorRelease", 0.5f, "268ms"}})
    {
        auto* parameter = findParameter(*plugin, c.name);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getText(c.normalised, 128), c.text) << c.name;
    }
}

// (A VST3 host cannot offer "no input" as an arrangement: it deactivates the bus instead, so that
// case is checked on the processor directly.)
TEST_F(HostedVst3, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Set input;
        Set main;
        Set second;
        bool accepted;
    };
    const Case cases[] = {
        {"stereo in, stereo out", Set::stereo(), Set::stereo(), Set::stereo(), true},
        {"mono in, mono out", Set::mono(), Set::mono(), Set::stereo(), true},
        {"stereo in, mono out", Set::stereo(), Set::mono(), Set::mono(), false},
        {"mono in, stereo out", Set::mono(), Set::stereo(), Set::stereo(), false},
    };

    // Hosts change layouts while the plug-in is not processing.
    plugin->releaseResources();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.main);
        layout.outputBuses.add(c.second);
        // The host asks the plug-in for the arrangement; a refused one leaves the old layout.
        const auto before = plugin->getBusesLayout();
        EXPECT_EQ(plugin->setBusesLayout(layout), c.accepted);
        EXPECT_EQ(plugin->getBusesLayout() == layout, c.accepted);
        plugin->setBusesLayout(before);
    }
}

TEST_F(HostedVst3, StateRoundTripsEveryParameter)
{
    // Move every parameter away from its default, each to a different place.
    const auto parameters = productParameters(*plugin);
    std::vector<juce::String> texts;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        const float away = parameter->getDefaultValue() >= 0.5f ? 0.1f : 0.9f;
        const float value = away - 0.002f * static_cast<float>(i);
        parameter->setValueNotifyingHost(value);
    }

    // One block delivers the changes to the processor, as a running host would.
    TestPlayHead playHead;
    playHead.start(120.0, kSampleRate);
    RenderSettings oneBlock;
    oneBlock.totalSamples = 512;
    render(*plugin, &playHead, oneBlock);

    for (auto* parameter : parameters)
        texts.push_back(parameter->getText(parameter->getValue(), 128));

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto restored = loadVst3();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    const auto restoredParameters = productParameters(*restored);
    ASSERT_EQ(restoredParameters.size(), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE(parameters[i]->getName(128));
        EXPECT_NE(texts[i], kExpectedParameters[i].defaultText);
        EXPECT_EQ(restoredParameters[i]->getText(restoredParameters[i]->getValue(), 128), texts[i]);
    }
}

namespace
{

// Our own state blob inside the hosted instance's state: the VST3 host wraps the component's state
// (base64, under "IComponent"), and the plug-in's VST3 wrapper puts our blob first in it.
std::unique_ptr<juce::XmlElement> productStateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation(hostState);
    const auto outer =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    if (outer == nullptr || outer->getChildByName("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    if (!component.fromBase64Encoding(outer->getChildByName("IComponent")->getAllSubText()))
        return nullptr;
    const auto* bytes = static_cast<const char*>(component.getData());
    for (size_t at = 0; at + 8 < component.getSize(); ++at)
    {
        if (juce::ByteOrder::littleEndianInt(bytes + at) == 0x21324356)
            return juce::AudioProcessor::getXmlFromBinary(bytes + at,
                                                          static_cast<int>(component.getSize() - at));
    }
    return nullptr;
}

} // namespace

TEST_F(HostedVst3, TheSavedStateCarriesThePresetNameAndTheModifiedFlag)
{
    auto xml = productStateOf(*plugin);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "0");

    setNormalised(*plugin, "KickTune", 0.8f);
    TestPlayHead playHead;
    playHead.start(120.0, kSampleRate);
    RenderSettings oneBlock;
    oneBlock.totalSamples = 512;
    render(*plugin, &playHead, oneBlock);
    xml = productStateOf(*plugin);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "1");

    // Restored into a new instance, the flag comes back with the values.
    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    auto restored = loadVst3();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    xml = productStateOf(*restored);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("PresetName"), "DEFAULT");
    EXPECT_EQ(xml->getStringAttribute("HasPresetBeenModified"), "1");
    EXPECT_NEAR(findParameter(*restored, "KickTune")->getValue(), 0.8f, 1.0e-3f);
}

TEST_F(HostedVst3, ALongRunWithAutomationMidiAndTransportChangesAllocatesNothingOfItsOwn)
{
    // Counted across the whole hosted call: JUCE's VST3 hosting, the plug-in's VST3 wrapper and
    // our processor, all on this (the audio) thread. JUCE 7.0.5's VST3 wrapper itself makes one
    // small temporary allocation in every process call (it copies a channel mapping while it
    // remaps the host's buffers); everything beyond that one would be ours.
    TestPlayHead playHead;
    playHead.start(120.0, kSampleRate);
    plugin->setPlayHead(&playHead);
    setNormalised(*plugin, "MidiNotes", 1.0f);

    auto* makeUp = findParameter(*plugin, "CompressorMakeUp");
    auto* tune = findParameter(*plugin, "KickTune");
    auto* step = findParameter(*plugin, "Step07");
    ASSERT_TRUE(makeUp != nullptr && tune != nullptr && step != nullptr);

    juce::AudioBuffer<float> buffer(4, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    RealtimeProbe::Counts counts;
    int countedBlocks = 0;
    const int blockSizes[] = {512, 480, 64, 1, 300};

    for (int block = 0; block < 2000; ++block)
    {
        const int length = blockSizes[block % 5];
        buffer.setSize(4, length, false, false, true);
        for (int i = 0; i < length; ++i)
            buffer.setSample(0, i, 0.25f * std::sin(0.05f * static_cast<float>(block * 512 + i)));

        midi.clear();
        if (block % 4 == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(1 + block % 127)),
                          length / 2);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, block % 128), length - 1);
        }
        if (block % 300 == 0)
            playHead.info.setIsPlaying(!playHead.info.getIsPlaying());
        if (block % 500 == 0)
            playHead.info.setBpm(block % 1000 == 0 ? 120.0 : 93.0);

        // The first blocks may size what JUCE's hosting and the engine make on first use.
        const bool counted = block >= 20;
        {
            std::optional<RealtimeProbe::Scope> probe;
            if (counted)
            {
                probe.emplace(counts);
                ++countedBlocks;
            }
            const float t = static_cast<float>(block % 100) / 100.0f;
            makeUp->setValueNotifyingHost(t);
            tune->setValueNotifyingHost(1.0f - t);
            if (block % 10 == 0)
                step->setValueNotifyingHost(t);
            plugin->processBlock(buffer, midi);
        }
        playHead.advance(length);
    }
    plugin->setPlayHead(nullptr);

    EXPECT_EQ(counts.allocations, countedBlocks) << "allocations beyond the wrapper's one per call";
    EXPECT_EQ(counts.frees, countedBlocks);
}
