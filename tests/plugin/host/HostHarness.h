#pragma once

#include "Onsets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// A small headless host: it loads the built bundles through JUCE's plug-in formats, in process,
// and drives them with audio, MIDI, parameter changes and a play head, as a DAW would.
namespace HostHarness
{

constexpr double kSampleRate = 48000.0;

// The built VST3 bundle (".../KORVEN Brimvale.vst3").
juce::File vst3Bundle();
// The built LV2 bundle (".../KORVEN Brimvale.lv2"); an invalid file when LV2 is not built.
juce::File lv2Bundle();

// Loads the VST3 bundle and prepares it (all buses enabled, stereo); fails the test on error.
std::unique_ptr<juce::AudioPluginInstance> loadVst3(double sampleRate = kSampleRate, int blockSize = 512);
// Loads the plug-in through JUCE's LV2 hosting, which finds it by URI in ~/.lv2: HOME must point at
// a folder whose .lv2 holds the bundle (see ScopedLv2Home). `uri` picks one of the bundle's plug-ins
// (empty: the product's own).
std::unique_ptr<juce::AudioPluginInstance> loadLv2(double sampleRate = kSampleRate, int blockSize = 512,
                                                   const juce::String& uri = {});

// Points HOME at a temporary folder whose .lv2 links to the built bundle, for its lifetime.
class ScopedLv2Home
{
public:
    ScopedLv2Home();
    ~ScopedLv2Home();

private:
    juce::TemporaryFile folder;
    juce::String previousHome;
};

// A play head whose position the test sets; `available` false makes it report no position.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    // Playing from ppq 0 at `bpm`; advance() moves it on by a block.
    void start(double bpm, double sampleRate);
    void advance(int samples);

    PositionInfo info;
    bool available = true;
    double sampleRate = kSampleRate;
};

// The host's parameter by its name; fails the test when there is none.
juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& name);
// Every parameter but the bypass switch that VST3 wrappers add.
std::vector<juce::AudioProcessorParameter*> productParameters(juce::AudioPluginInstance& plugin);
// Sets a parameter's normalised (0 ... 1) value as host automation does.
void setNormalised(juce::AudioPluginInstance& plugin, const juce::String& name, float normalised);

// What one render produced: the main output and Output 2, per channel.
struct Render
{
    std::vector<std::vector<float>> main;
    std::vector<std::vector<float>> second;
};

struct RenderSettings
{
    int totalSamples = 48000;
    int blockSize = 512;
    // Input sample of channel c at absolute sample n.
    std::function<float(int c, int n)> input = [](int, int) { return 0.0f; };
    // Called before each block with its absolute start and length: add MIDI, change parameters.
    std::function<void(int start, int length, juce::MidiBuffer& midi)> beforeBlock;
    // Called after each block (e.g. to re-prepare the plug-in).
    std::function<void(int start, int length)> afterBlock;
};

// Renders through processBlock with the play head advanced by each block; the plug-in must be
// prepared for at least settings.blockSize samples.
Render render(juce::AudioPluginInstance& plugin, TestPlayHead* playHead, const RenderSettings& settings);

using ::onsets;

} // namespace HostHarness
