#pragma once

#include "ParameterSettings.h"
#include "RenderAnalysis.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace BrimvaleRender
{

// Where the plug-in built with this program lives.
struct BuiltPlugin
{
    juce::String vst3Bundle;
    juce::String lv2Uri;
    juce::String lv2Bundle; // searched when the LV2 is not installed; empty when not built
};

BuiltPlugin builtPlugin();

struct TimedMidiEvent
{
    int64_t sample;
    juce::MidiMessage message;
};

// A render with every input checked and opened: what build() accepted can be rendered, and
// nothing has been written yet.
struct RenderJob
{
    RenderOptions options;
    juce::String pluginLocation; // VST3 bundle path or LV2 URI

    std::unique_ptr<juce::AudioFormatReader> reader; // null: the demo
    juce::String sourceDescription;
    double sampleRate = 48000.0;
    int channels = 2;
    int64_t inputSamples = 0; // samples the source has (the demo: as many as rendered)
    int64_t totalSamples = 0;

    std::unique_ptr<ParameterTable> table;
    std::unique_ptr<ParameterSettings> settings;
    juce::String presetDescription;
    // The demo's own settings that apply ("KickVolume -3dB"), empty when none does (see buildJob).
    juce::String demoSettingsDescription;

    std::vector<TimedMidiEvent> midiEvents;
    int midiNoteOns = 0;
    int midiEventsPastEnd = 0;

    juce::StringArray warnings;

    // Counting the kicks takes a second, probe instance of the plug-in (see KickCounter); only the
    // summary needs it.
    bool countKicks = true;

    double quarterNotesPerBar() const;
    double bars() const;
};

struct BuildResult
{
    std::unique_ptr<RenderJob> job;
    juce::String error;
};

// Checks and opens everything the options name: the input, the preset, the MIDI file, the
// parameter names and values, and the output paths. Loads no plug-in and writes nothing.
BuildResult buildJob(const RenderOptions& options, juce::AudioFormatManager& formats);

struct RenderOutcome
{
    bool ok = false;
    int exitCode = 0;
    juce::String error;

    std::unique_ptr<RenderAnalysis> analysis;
    juce::String pluginDescription;
    int mainChannels = 0;
    int kickChannels = 0;
    bool kicksCounted = false;
    std::vector<int64_t> kickOnsets; // first samples of the kicks fired
    juce::StringArray written;       // "path (what)"
    juce::StringArray warnings;

    double loadSeconds = 0.0;    // loading and preparing the plug-in
    double processSeconds = 0.0; // inside the plug-in's processBlock
    double probeSeconds = 0.0;   // inside the kick-counting probe's processBlock
    double renderSeconds = 0.0;  // the whole render loop: source, plug-in, probe, analysis, file writing
    double finishSeconds = 0.0;  // closing and moving the files, drawing the picture
};

using ProgressFunction = std::function<void(double fraction)>;

// Loads the plug-in, renders the job through it and writes the outputs (each to a temporary file
// beside its target, moved into place once everything is rendered).
RenderOutcome render(RenderJob& job, const ProgressFunction& progress);

} // namespace BrimvaleRender
