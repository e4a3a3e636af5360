#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace BrimvaleRender
{

enum class PluginFormat
{
    vst3,
    lv2
};

// Everything the command line asks for, checked for form only (numbers, ranges, option syntax).
// Whether files exist and names are known is checked later, by the job builder, before anything
// is loaded or written.
struct RenderOptions
{
    juce::File input; // none: the built-in demo
    PluginFormat format = PluginFormat::vst3;
    juce::String plugin; // VST3 bundle path or LV2 URI; empty: the built plug-in

    double bpm = 128.0;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    double startQuarterNotes = 0.0;
    std::optional<double> bars;
    std::optional<double> seconds;

    juce::String presetName;
    juce::File presetFile;
    // Name and value text of every --set, in command-line order (a later one wins).
    std::vector<std::pair<juce::String, juce::String>> parameterSets;
    juce::File midiFile;

    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    int blockSize = 512;

    juce::File out; // resolved to its default when not given
    juce::File kickOut;
    juce::File plot;
    int plotWidth = 1600;
    int plotHeight = 600;

    bool quiet = false;
    bool help = false;
    bool listParameters = false;
    bool listPresets = false;

    bool isDemo() const { return input == juce::File(); }
};

struct ParsedCommandLine
{
    RenderOptions options;
    juce::String error; // empty when the command line is well formed
};

// Parses the arguments after the program name; relative paths are taken from `workingDirectory`.
ParsedCommandLine parseCommandLine(const juce::StringArray& arguments, const juce::File& workingDirectory);

// The --help text; `defaultPlugin` and `defaultLv2Uri` are shown as the defaults of --plugin.
juce::String helpText(const juce::String& defaultPlugin, const juce::String& defaultLv2Uri);

// A whole decimal number (no units, no trailing text, finite); nullopt otherwise.
std::optional<double> parseNumber(const juce::String& text);

} // namespace BrimvaleRender
