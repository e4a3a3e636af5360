/*
 * Helpers for tests that find the built VST3 and LV2 bundles, load them through JUCE's plug-in
 * formats and run them offline. Both loaders share one instantiate step, which records gtest
 * failures and returns null instead of stopping the test. ScopedLv2Home points HOME at a temporary
 * folder that links the LV2 bundle, so it must be alive before loadLv2 builds its format. render
 * feeds input block by block, lets callbacks add MIDI or check state, copies each output bus into
 * per-channel vectors and moves a TestPlayHead along by tempo and sample count.
 */
#include "HostHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace HostHarness
{

juce::File vst3Bundle()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    return juce::File(BRIMVALE_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

juce::File lv2Bundle()
{
    const juce::String path(BRIMVALE_LV2_BUNDLE_DIR);
    // An empty configured path gives a default File.
    return path.isEmpty() ? juce::File() : juce::File(path);
}

namespace
{

// Takes only the first description found for the file or URI, and reports failures without
// aborting so callers must check for null.
std::unique_ptr<juce::AudioPluginInstance>
instantiate(juce::AudioPluginFormat& format, const juce::String& fileOrId, double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, fileOrId);
    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << fileOrId;
        return nullptr;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "could not load " << fileOrId << ": " << error;
        return nullptr;
    }

    // Buses are enabled before preparing so that the channel layout render later reads includes
    // optional buses such as the second output.
    plugin->enableAllBuses();
    plugin->setRateAndBufferSizeDetails(sampleRate, blockSize);
    plugin->prepareToPlay(sampleRate, blockSize);
    return plugin;
}

} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadVst3(double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    return instantiate(format, vst3Bundle().getFullPathName(), sampleRate, blockSize);
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2(double sampleRate, int blockSize, const juce::String& uri)
{
    // The format reads ~/.lv2 when it is made.
    juce::LV2PluginFormat format;
    // An empty uri falls back to the configured product URI.
    return instantiate(format, uri.isEmpty() ? juce::String(BRIMVALE_LV2_URI) : uri, sampleRate, blockSize);
}

ScopedLv2Home::ScopedLv2Home() : folder(juce::String(), juce::TemporaryFile::useHiddenFile)
{
    previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    const auto home = folder.getFile();
    home.getChildFile(".lv2").createDirectory();
    // The link is named after the bundle folder, and an existing link of that name is replaced.
    lv2Bundle().createSymbolicLink(home.getChildFile(".lv2").getChildFile(lv2Bundle().getFileName()), true);
    // Overwrites any current HOME, which the destructor puts back before removing the folder.
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedLv2Home::~ScopedLv2Home()
{
    setenv("HOME", previousHome.toRawUTF8(), 1);
    folder.getFile().deleteRecursively(false);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    // Returns an empty optional when marked unavailable, so the plug-in sees no host position.
    if (!available)
        return {};
    return info;
}

void TestPlayHead::start(double bpm, double rate)
{
    sampleRate = rate;
    // Resetting first clears every field left over from an earlier run.
    info = {};
    info.setBpm(bpm);
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    info.setIsPlaying(true);
    info.setTimeInSamples(0);
    info.setTimeInSeconds(0.0);
    info.setPpqPosition(0.0);
    info.setPpqPositionOfLastBarStart(0.0);
}

void TestPlayHead::advance(int samples)
{
    if (!info.getIsPlaying())
        return;
    // Position is recomputed from the total sample count. At 48000 Hz and 120 bpm, 24000 samples
    // give 0.5 s and ppq 1.0, with the last bar start at 0. 100000 samples give ppq about 4.17 and
    // a bar start of 4, assuming the 4/4 set in start.
    const auto time = info.getTimeInSamples().orFallback(0) + samples;
    const auto bpm = info.getBpm().orFallback(120.0);
    const double seconds = static_cast<double>(time) / sampleRate;
    const double ppq = seconds * bpm / 60.0;
    info.setTimeInSamples(time);
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(ppq);
    info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
}

std::vector<juce::AudioProcessorParameter*> productParameters(juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    // The bypass parameter is left out so tests only touch product parameters.
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter != plugin.getBypassParameter())
            result.push_back(parameter);
    }
    return result;
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
    {
        // Names are cut to 128 characters and must match exactly, and the first match wins.
        if (parameter->getName(128) == name)
            return parameter;
    }
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

void setNormalised(juce::AudioPluginInstance& plugin, const juce::String& name, float normalised)
{
    if (auto* parameter = findParameter(plugin, name))
        parameter->setValueNotifyingHost(normalised);
}

Render render(juce::AudioPluginInstance& plugin, TestPlayHead* playHead, const RenderSettings& settings)
{
    plugin.setPlayHead(playHead);

    const int mainChannels = plugin.getBus(false, 0)->getNumberOfChannels();
    const int secondChannels =
        plugin.getBusCount(false) > 1 ? plugin.getBus(false, 1)->getNumberOfChannels() : 0;
    const int inputChannels =
        plugin.getBus(true, 0) != nullptr ? plugin.getBus(true, 0)->getNumberOfChannels() : 0;
    // One buffer is processed in place, so it needs room for the larger of the input and output
    // counts.
    const int channels = std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());

    Render result;
    result.main.assign(static_cast<size_t>(mainChannels),
                       std::vector<float>(static_cast<size_t>(settings.totalSamples)));
    result.second.assign(static_cast<size_t>(secondChannels),
                         std::vector<float>(static_cast<size_t>(settings.totalSamples)));

    juce::AudioBuffer<float> buffer(channels, settings.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < settings.totalSamples; start += settings.blockSize)
    {
        const int length = std::min(settings.blockSize, settings.totalSamples - start);
        // The last block may be shorter, and the buffer keeps its memory while resizing.
        buffer.setSize(channels, length, false, false, true);
        // Clearing leaves channels past the inputs silent rather than holding the previous block's
        // output.
        buffer.clear();
        for (int c = 0; c < inputChannels; ++c)
        {
            for (int i = 0; i < length; ++i)
                buffer.setSample(c, i, settings.input(c, start + i));
        }

        midi.clear();
        if (settings.beforeBlock)
            settings.beforeBlock(start, length, midi);

        plugin.processBlock(buffer, midi);

        for (int c = 0; c < mainChannels; ++c)
        {
            // Bus channels are mapped to buffer indices because a bus need not start at buffer
            // channel 0.
            const int index = plugin.getChannelIndexInProcessBlockBuffer(false, 0, c);
            std::copy_n(buffer.getReadPointer(index), length,
                        result.main[static_cast<size_t>(c)].begin() + start);
        }
        for (int c = 0; c < secondChannels; ++c)
        {
            const int index = plugin.getChannelIndexInProcessBlockBuffer(false, 1, c);
            std::copy_n(buffer.getReadPointer(index), length,
                        result.second[static_cast<size_t>(c)].begin() + start);
        }

        // The play head advances after processing, so each block sees the position at its own
        // start.
        if (playHead != nullptr)
            playHead->advance(length);
        if (settings.afterBlock)
            settings.afterBlock(start, length);
    }

    // Detaching means the plug-in holds no play-head pointer after render returns.
    plugin.setPlayHead(nullptr);
    return result;
}

} // namespace HostHarness
