#include "Renderer.h"

#include "BlockQueue.h"
#include "Common/Parameters/Parameter.h"
#include "DemoSource.h"
#include "OutputFile.h"
#include "PresetLookup.h"
#include "RenderPlot.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace BrimvaleRender
{

BuiltPlugin builtPlugin()
{
    BuiltPlugin plugin;
    // The build bakes in the folder of the VST3's binary: <bundle>/Contents/<architecture>.
    const auto builtVst3 =
        juce::File(BRIMVALE_RENDER_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    plugin.vst3Bundle = builtVst3.getFullPathName();
    plugin.lv2Uri = BRIMVALE_RENDER_LV2_URI;
    plugin.lv2Bundle = BRIMVALE_RENDER_LV2_BUNDLE_DIR;

#if JUCE_WINDOWS
    // Unpacked from the Windows zip, the program sits beside the VST3, which comes first; installed,
    // the VST3 is in the system's common VST3 folder, where hosts look, which comes before the build's
    // own (a build folder seldom exists where the program is installed).
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    const auto besideVst3 = folder.getChildFile(builtVst3.getFileName());
    const auto commonFiles = juce::SystemStats::getEnvironmentVariable("CommonProgramFiles", {});
    const auto commonVst3 =
        commonFiles.isNotEmpty()
            ? juce::File(commonFiles).getChildFile("VST3").getChildFile(builtVst3.getFileName())
            : juce::File();
    if (besideVst3.isDirectory())
        plugin.vst3Bundle = besideVst3.getFullPathName();
    else if (commonVst3.isDirectory())
        plugin.vst3Bundle = commonVst3.getFullPathName();
    return plugin;
#else
    // Installed from a package, the program sits in <prefix>/bin and the bundles in
    // <prefix>/lib/vst3 and <prefix>/lib/lv2 (also in a package unpacked anywhere): those are the
    // ones installed with it, and the build folders baked in above no longer exist.
    const auto prefix = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getParentDirectory();
    const auto installedVst3 = prefix.getChildFile("lib/vst3").getChildFile(builtVst3.getFileName());
    // The archive's install script puts the program in ~/.local/bin and the VST3 in ~/.vst3.
    const auto userVst3 = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                              .getChildFile(".vst3")
                              .getChildFile(builtVst3.getFileName());
    if (installedVst3.isDirectory())
        plugin.vst3Bundle = installedVst3.getFullPathName();
    else if (!builtVst3.isDirectory() && userVst3.isDirectory())
        plugin.vst3Bundle = userVst3.getFullPathName();
    if (plugin.lv2Bundle.isNotEmpty())
    {
        const auto installedLv2 =
            prefix.getChildFile("lib/lv2").getChildFile(juce::File(plugin.lv2Bundle).getFileName());
        if (installedLv2.isDirectory())
            plugin.lv2Bundle = installedLv2.getFullPathName();
    }
    return plugin;
#endif
}

double RenderJob::quarterNotesPerBar() const
{
    return options.timeSignatureNumerator * 4.0 / options.timeSignatureDenominator;
}

double RenderJob::bars() const
{
    const double quarterNotes = static_cast<double>(totalSamples) / sampleRate * options.bpm / 60.0;
    return quarterNotes / quarterNotesPerBar();
}

namespace
{

juce::String quoted(const juce::String& text)
{
    return "'" + text + "'";
}

// What the demo changes in the Default preset when no preset is chosen. At the plug-in's defaults
// the kick alone peaks just above full scale, so the demo's main output would be clipped in the
// 24-bit file; 3 dB less kick leaves room (and ducks a little less, as the ducker listens to the
// kick). The plug-in's own defaults stay as they are, and a --set of the same parameter wins.
struct DemoSetting
{
    Brimvale::ParameterIndex parameter;
    double value;
};
constexpr DemoSetting kDemoSettings[] = {{Brimvale::KickVolume, -3.0}};

// --- building a job ---

juce::String openInput(RenderJob& job, juce::AudioFormatManager& formats)
{
    const auto& file = job.options.input;
    if (file.isDirectory())
        return "cannot read input " + quoted(file.getFullPathName()) + ": it is a folder";
    if (!file.existsAsFile())
        return "input not found: " + file.getFullPathName();
    if (!file.hasReadAccess())
        return "cannot read input " + quoted(file.getFullPathName()) + ": permission denied";
    {
        juce::FileInputStream probe(file);
        if (probe.failedToOpen())
            return "cannot read input " + quoted(file.getFullPathName()) + ": " +
                   probe.getStatus().getErrorMessage();
    }

    job.reader.reset(formats.createReaderFor(file));
    if (job.reader == nullptr)
        return "unsupported input format: " + quoted(file.getFileName()) +
               " is not a WAV or AIFF file that can be read";

    const auto channels = static_cast<int>(job.reader->numChannels);
    if (channels < 1 || channels > 2)
        return "unsupported input: " + quoted(file.getFileName()) + " has " + juce::String(channels) +
               " channels; mono and stereo files can be rendered";
    if (job.reader->sampleRate < 8000.0 || job.reader->sampleRate > 384000.0)
        return "unsupported input: " + quoted(file.getFileName()) + " has a sample rate of " +
               juce::String(job.reader->sampleRate) + " Hz";
    if (job.reader->lengthInSamples <= 0)
        return "input " + quoted(file.getFileName()) + " holds no audio";

    job.channels = channels;
    job.sampleRate = job.reader->sampleRate;
    job.inputSamples = job.reader->lengthInSamples;
    job.sourceDescription = file.getFileName() + " (" + job.reader->getFormatName() + ", " +
                            juce::String(job.reader->bitsPerSample) + "-bit, " +
                            juce::String(juce::roundToInt(job.sampleRate)) + " Hz, " +
                            (channels == 1 ? "mono" : "stereo") + ")";
    return {};
}

juce::String resolveParameters(RenderJob& job)
{
    job.table = std::make_unique<ParameterTable>();
    job.settings = std::make_unique<ParameterSettings>(*job.table);
    const auto& o = job.options;

    std::optional<FoundPreset> preset;
    juce::String error;
    if (o.presetFile != juce::File())
        preset = readPresetFile(o.presetFile, error);
    else if (o.presetName.isNotEmpty())
        preset = findPreset(o.presetName, error);
    else
        preset = FoundPreset{"Default", "factory", {}};
    if (!preset)
        return error;
    if (!applyPreset(*preset, *job.table, *job.settings, job.warnings, error))
        return error;
    job.presetDescription = preset->name + " (" + preset->origin + ")";

    // The demo's settings go between the preset and the --set values: a chosen preset is rendered
    // as it is, and a --set of the same parameter overrides them.
    const bool demoSettingsApply = o.isDemo() && o.presetFile == juce::File() && o.presetName.isEmpty();
    juce::StringArray demoNames;
    if (demoSettingsApply)
    {
        for (const auto& setting : kDemoSettings)
        {
            auto& parameter = job.table->at(setting.parameter);
            job.settings->set(parameter, setting.value, "the demo", job.warnings);
            demoNames.add(ParameterTable::name(parameter));
        }
    }

    for (const auto& [name, valueText] : o.parameterSets)
    {
        auto* parameter = job.table->find(name);
        if (parameter == nullptr)
            return "unknown parameter " + quoted(name) + " in --set (see --list-parameters)";
        const auto canonical = ParameterTable::name(*parameter);
        if (ParameterTable::isTrigger(*parameter))
        {
            return "--set " + canonical + ": " + canonical +
                   " is a momentary button; fire kicks at chosen times with --midi and --set " +
                   job.table->nameOf(Brimvale::MidiNotes) + "=1";
        }
        const auto value = parseNumber(valueText);
        if (!value)
            return "--set " + canonical + ": " + quoted(valueText) + " is not a number (give the value in " +
                   "the parameter's units, e.g. " + canonical + "=" + juce::String(parameter->defaultValue) +
                   ")";
        job.settings->set(*parameter, *value, "--set", job.warnings);
        demoNames.removeString(canonical);
    }

    juce::StringArray demoChanges;
    for (const auto& demoName : demoNames)
    {
        auto* parameter = job.table->find(demoName);
        demoChanges.add(demoName + " " + ParameterTable::text(*parameter, job.settings->valueOf(*parameter)));
    }
    job.demoSettingsDescription = demoChanges.joinIntoString(", ");
    return {};
}

juce::String readMidi(RenderJob& job)
{
    const auto& file = job.options.midiFile;
    if (file == juce::File())
        return {};
    if (!file.existsAsFile())
        return "MIDI file not found: " + file.getFullPathName();

    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return "cannot read MIDI file " + quoted(file.getFullPathName());
    juce::MidiFile midi;
    if (!midi.readFrom(stream, false))
        return quoted(file.getFileName()) + " is not a standard MIDI file";

    // Ticks per quarter note: positions are musical and follow the render's tempo, as a clip
    // dropped into a DAW project does. SMPTE time: positions are seconds.
    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0)
        midi.convertTimestampTicksToSeconds();

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* holder : *midi.getTrack(t))
        {
            const auto& message = holder->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            const double seconds = ticksPerQuarter > 0
                                       ? message.getTimeStamp() / ticksPerQuarter * 60.0 / job.options.bpm
                                       : message.getTimeStamp();
            const auto sample = static_cast<int64_t>(std::llround(seconds * job.sampleRate));
            if (sample < 0 || sample >= job.totalSamples)
            {
                ++job.midiEventsPastEnd;
                continue;
            }
            if (message.isNoteOn())
                ++job.midiNoteOns;
            job.midiEvents.push_back({sample, message});
        }
    }
    std::stable_sort(job.midiEvents.begin(), job.midiEvents.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.sample < b.sample; });

    if (job.midiNoteOns > 0 && job.settings->valueOf(Brimvale::MidiNotes) < 0.5f)
    {
        const auto midiNotes = job.table->nameOf(Brimvale::MidiNotes);
        job.warnings.add("--midi: " + midiNotes + " is off, so the file's notes fire no kick (add --set " +
                         midiNotes + "=1)");
    }
    if (job.midiEventsPastEnd > 0)
        job.warnings.add("--midi: " + juce::String(job.midiEventsPastEnd) +
                         " events lie past the end of the render and are left out");
    return {};
}

juce::String checkOutputs(const RenderJob& job)
{
    const auto& o = job.options;
    struct Output
    {
        const char* option;
        juce::File file;
    };
    std::vector<Output> outputs{{"--out", o.out}};
    if (o.kickOut != juce::File())
        outputs.push_back({"--kick-out", o.kickOut});
    if (o.plot != juce::File())
        outputs.push_back({"--plot", o.plot});

    const std::vector<std::pair<juce::String, juce::File>> inputs{
        {"the input", o.input}, {"the MIDI file", o.midiFile}, {"the preset file", o.presetFile}};

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto& [option, file] = outputs[i];
        for (const auto& [what, input] : inputs)
        {
            if (input != juce::File() && (file == input || file.getLinkedTarget() == input.getLinkedTarget()))
                return juce::String(option) + " " + quoted(file.getFullPathName()) + " would overwrite " +
                       what;
        }
        for (size_t j = 0; j < i; ++j)
        {
            if (outputs[j].file == file)
                return juce::String(option) + " and " + outputs[j].option + " name the same file " +
                       quoted(file.getFullPathName());
        }
        if (file.isDirectory())
            return juce::String(option) + " " + quoted(file.getFullPathName()) + " is a folder, not a file";
        if (!file.getParentDirectory().isDirectory())
            return juce::String(option) + ": the folder " +
                   quoted(file.getParentDirectory().getFullPathName()) + " does not exist";
    }
    return {};
}

// --- hosting ---

class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead(double rate, double tempo, int numerator, int denominator, double startQuarterNotes)
        : sampleRate(rate), bpm(tempo), timeSignature{numerator, denominator}, start(startQuarterNotes),
          quarterNotesPerBar(numerator * 4.0 / denominator)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }

    // The transport as it is at `sample` of the render; the first sample sits at --start.
    void moveTo(int64_t sample, bool playing)
    {
        // From the sample index every time, so long renders do not drift, and with a single
        // rounding: a position a hair below a sample boundary would move a step by one sample.
        const double ppq = start + static_cast<double>(sample) * bpm / (60.0 * sampleRate);
        const double bar = std::floor(ppq / quarterNotesPerBar + 1.0e-9);
        info = PositionInfo{};
        info.setBpm(bpm);
        info.setTimeSignature(timeSignature);
        info.setTimeInSamples(sample + static_cast<int64_t>(std::llround(start * 60.0 / bpm * sampleRate)));
        info.setTimeInSeconds(ppq * 60.0 / bpm);
        info.setPpqPosition(ppq);
        info.setPpqPositionOfLastBarStart(bar * quarterNotesPerBar);
        info.setBarCount(static_cast<int64_t>(bar));
        info.setIsPlaying(playing);
        info.setIsRecording(false);
        info.setIsLooping(false);
    }

private:
    double sampleRate;
    double bpm;
    TimeSignature timeSignature;
    double start;
    double quarterNotesPerBar;
    PositionInfo info;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const RenderJob& job, juce::String& error,
                                                      juce::String& description)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    auto location = job.pluginLocation;
    if (job.options.format == PluginFormat::vst3)
    {
#if JUCE_WINDOWS
        // JUCE 7.0.5 hosts a Windows VST3 by its DLL, not by the bundle folder around it: given a
        // bundle, the renderer opens the DLL inside, <bundle>/Contents/x86_64-win/<name>.vst3.
        if (const juce::File bundle(location); bundle.isDirectory())
            location = bundle.getChildFile("Contents")
                           .getChildFile("x86_64-win")
                           .getChildFile(bundle.getFileName())
                           .getFullPathName();
#endif
        if (!juce::File(location).exists())
        {
            error = "no VST3 plug-in at " + quoted(location) + " (build it, or give --plugin PATH)";
            return nullptr;
        }
        format = std::make_unique<juce::VST3PluginFormat>();
    }
    else
    {
        // JUCE's LV2 hosting reads the folders when it is made.
        format = std::make_unique<juce::LV2PluginFormat>();
    }

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile(types, location);

    // The LV2 built with this program is found without being installed: when the folders hosts
    // search do not have it, the build's own LV2 folder is searched as well. A copy installed in
    // those folders comes first, as it does in a DAW; other URIs are looked up as hosts do.
    juce::String builtLv2Bundle;
    juce::String builtLv2Folder;
    if (types.isEmpty() && job.options.format == PluginFormat::lv2)
    {
        const auto built = builtPlugin();
        if (location == built.lv2Uri && built.lv2Bundle.isNotEmpty())
        {
            // LV2 search paths name folders of bundles; the build's LV2 folder holds only ours.
            // A second search makes the LV2 library JUCE bundles (lilv) drop some 20 KB of the
            // first one without freeing it: once per loaded instance, and only on this path.
            builtLv2Bundle = built.lv2Bundle;
            builtLv2Folder = juce::File(built.lv2Bundle).getParentDirectory().getFullPathName();
            format->searchPathsForPlugins(juce::FileSearchPath(builtLv2Folder), false, false);
            format->findAllTypesForFile(types, location);
        }
    }

    if (types.isEmpty())
    {
        if (job.options.format == PluginFormat::vst3)
            error = "no VST3 plug-in found in " + quoted(location);
        else
            error = "LV2 plug-in " + location + " not found in ~/.lv2, /usr/lib/lv2" +
                    (builtLv2Folder.isNotEmpty() ? ", /usr/local/lib/lv2 or " + quoted(builtLv2Folder)
                                                 : juce::String(" or /usr/local/lib/lv2"));
        return nullptr;
    }

    juce::String message;
    auto instance =
        format->createInstanceFromDescription(*types[0], job.sampleRate, job.options.blockSize, message);
    if (instance == nullptr)
    {
        error =
            "could not load " + quoted(location) + ": " + (message.isNotEmpty() ? message : "unknown error");
        return nullptr;
    }
    description = format->getName() + " " + types[0]->name +
                  (types[0]->version.isNotEmpty() ? " " + types[0]->version : juce::String()) + " (" +
                  location + (builtLv2Bundle.isNotEmpty() ? " in " + builtLv2Bundle : juce::String()) + ")";
    return instance;
}

// The plug-in's layout follows the input: mono or stereo in, the same on the main output, Output 2
// alike (or stereo). A plug-in that will only run in stereo gets a mono input on both channels;
// its left channel is then the mono result, as the channels are processed alike.
bool configureBuses(juce::AudioPluginInstance& plugin, int channels, bool& dualMono)
{
    const auto wanted = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    const auto tryLayout = [&plugin](juce::AudioChannelSet set, juce::AudioChannelSet kickSet)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (int i = 0; i < plugin.getBusCount(true); ++i)
            layout.inputBuses.add(i == 0 ? set : juce::AudioChannelSet::disabled());
        for (int i = 0; i < plugin.getBusCount(false); ++i)
            layout.outputBuses.add(i == 0 ? set : (i == 1 ? kickSet : juce::AudioChannelSet::disabled()));
        return plugin.setBusesLayout(layout);
    };

    dualMono = false;
    if (tryLayout(wanted, wanted) || tryLayout(wanted, juce::AudioChannelSet::stereo()))
        return true;
    if (channels == 1 && tryLayout(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()))
    {
        dualMono = true;
        return true;
    }
    return false;
}

// Sets a hosted parameter to a value in its own units. Continuous parameters are converted by the
// plug-in itself (through the format's text-to-value call), so curved ranges such as the release
// time's come out right; discrete ones, whose value texts are names rather than numbers in some
// formats, are spread evenly over their range in every format.
void setHostedParameter(juce::AudioProcessorParameter& hosted, const Parameter& parameter, float value)
{
    float normalised = 0.0f;
    if (hosted.isDiscrete() && parameter.max > parameter.min)
        normalised = (value - parameter.min) / (parameter.max - parameter.min);
    else
        normalised = hosted.getValueForText(juce::String(value));
    hosted.setValueNotifyingHost(std::clamp(normalised, 0.0f, 1.0f));
}

// One loaded, prepared instance of the plug-in and its host buffer.
struct Instance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    bool dualMono = false;
    int inputChannels = 0; // channels of the main input bus
    int mainChannels = 0;  // channels written for the main output
    int kickChannels = 0;  // channels written for Output 2 (0: none)
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    // Copies `channels` of `input` to the plug-in's input bus; a dual-mono instance gets channel 0 on both.
    void setInput(const juce::AudioBuffer<float>& input, int channels, int n)
    {
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        for (int c = 0; c < (dualMono ? 2 : channels); ++c)
            buffer.copyFrom(plugin->getChannelIndexInProcessBlockBuffer(true, 0, c), 0, input,
                            std::min(c, channels - 1), 0, n);
    }

    const float* mainOutput(int c) const
    {
        return buffer.getReadPointer(plugin->getChannelIndexInProcessBlockBuffer(false, 0, c));
    }
    const float* kickOutput(int c) const
    {
        return buffer.getReadPointer(plugin->getChannelIndexInProcessBlockBuffer(false, 1, c));
    }
};

// Loads the plug-in, sets its layout for the job's channels, prepares it with `playHead` and
// hands it `values` (in the parameters' own units). Returns an error message, or an empty string.
juce::String openInstance(const RenderJob& job, Instance& instance,
                          const std::vector<std::pair<Parameter*, float>>& values,
                          juce::AudioPlayHead& playHead, juce::String& description)
{
    juce::String error;
    instance.plugin = loadPlugin(job, error, description);
    if (instance.plugin == nullptr)
        return error;
    auto& plugin = *instance.plugin;

    if (!configureBuses(plugin, job.channels, instance.dualMono))
        return "the plug-in refuses a " + juce::String(job.channels == 1 ? "mono" : "stereo") +
               " input with matching outputs";

    // Every parameter the render sets must exist in the loaded plug-in.
    std::map<juce::String, juce::AudioProcessorParameter*> hosted;
    for (auto* parameter : plugin.getParameters())
        hosted[parameter->getName(256)] = parameter;
    for (const auto& [parameter, value] : values)
    {
        if (hosted.count(ParameterTable::name(*parameter)) == 0)
            return "the plug-in at " + quoted(job.pluginLocation) + " has no parameter " +
                   ParameterTable::name(*parameter);
    }

    plugin.setNonRealtime(true);
    plugin.setRateAndBufferSizeDetails(job.sampleRate, job.options.blockSize);
    plugin.prepareToPlay(job.sampleRate, job.options.blockSize);
    plugin.setPlayHead(&playHead);
    for (const auto& [parameter, value] : values)
        setHostedParameter(*hosted[ParameterTable::name(*parameter)], *parameter, value);

    instance.inputChannels = plugin.getChannelCountOfBus(true, 0);
    instance.mainChannels = instance.dualMono ? 1 : plugin.getChannelCountOfBus(false, 0);
    const int kickBus = plugin.getBusCount(false) > 1 ? plugin.getChannelCountOfBus(false, 1) : 0;
    instance.kickChannels = instance.dualMono ? std::min(1, kickBus) : kickBus;
    instance.buffer.setSize(std::max(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                            job.options.blockSize);
    return {};
}

// The settings of the kick-counting probe (see KickCounter): the render's own pattern, transport
// and switches, with a kick whose every hit shows as a rise of its level.
std::vector<std::pair<Parameter*, float>> probeValues(const RenderJob& job)
{
    using namespace Brimvale;
    const std::map<int, float> overrides = {
        {KickWaveform, 0.0f}, {KickHardness, 0.0f}, {KickImpact, -36.0f},
        {KickBody, -18.0f},   {KickPunch, 0.0f},    {KickPunchDecay, 20.0f},
        {KickTune, 100.0f},   {KickDecay, 200.0f},  {KickVolume, 0.0f},
    };
    std::vector<std::pair<Parameter*, float>> values;
    for (auto* parameter : job.table->all())
    {
        float value = job.settings->valueOf(*parameter);
        const bool isStep =
            parameter->index >= static_cast<int>(Step01) && parameter->index <= static_cast<int>(Step16);
        if (auto o = overrides.find(parameter->index); o != overrides.end())
            value = o->second;
        else if (isStep && value > 0.0f)
            value = parameter->max; // any step that fires, at full velocity
        if (!ParameterTable::isTrigger(*parameter))
            values.emplace_back(parameter, value);
    }
    return values;
}

double secondsSince(int64_t ticks)
{
    return juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - ticks);
}

} // namespace

BuildResult buildJob(const RenderOptions& options, juce::AudioFormatManager& formats)
{
    BuildResult result;
    result.job = std::make_unique<RenderJob>();
    auto& job = *result.job;
    job.options = options;

    const auto built = builtPlugin();
    job.pluginLocation = options.plugin.isNotEmpty()
                             ? options.plugin
                             : (options.format == PluginFormat::vst3 ? built.vst3Bundle : built.lv2Uri);
    if (options.format == PluginFormat::vst3 && options.plugin.isNotEmpty())
        job.pluginLocation =
            juce::File::getCurrentWorkingDirectory().getChildFile(options.plugin).getFullPathName();

    if (options.isDemo())
    {
        job.sampleRate = options.sampleRate;
        job.channels = 2;
        job.sourceDescription = "built-in demo (sustained chords, " +
                                juce::String(juce::roundToInt(job.sampleRate)) + " Hz stereo)";
    }
    else
    {
        if (auto error = openInput(job, formats); error.isNotEmpty())
        {
            result.error = error;
            return result;
        }
        if (options.sampleRateGiven && options.sampleRate != job.sampleRate)
            job.warnings.add("--sample-rate applies to the demo only; " + options.input.getFileName() +
                             " keeps its " + juce::String(juce::roundToInt(job.sampleRate)) + " Hz");
    }

    const double secondsPerBar = job.quarterNotesPerBar() * 60.0 / options.bpm;
    double seconds = 0.0;
    if (options.bars)
        seconds = *options.bars * secondsPerBar;
    else if (options.seconds)
        seconds = *options.seconds;
    else if (options.isDemo())
        seconds = 8.0 * secondsPerBar;
    else
        seconds = static_cast<double>(job.inputSamples) / job.sampleRate;
    if (seconds > 4.0 * 3600.0)
    {
        result.error = "a render is at most 4 hours long; this one would last " +
                       juce::String(seconds / 3600.0, 1) + " hours";
        return result;
    }
    job.totalSamples =
        options.bars || options.seconds || options.isDemo()
            ? std::max<int64_t>(1, static_cast<int64_t>(std::llround(seconds * job.sampleRate)))
            : job.inputSamples;
    if (options.isDemo())
        job.inputSamples = job.totalSamples;

    using Step = juce::String (*)(RenderJob&);
    const Step steps[] = {resolveParameters, readMidi, [](RenderJob& j) { return checkOutputs(j); }};
    for (const auto step : steps)
    {
        if (auto error = step(job); error.isNotEmpty())
        {
            result.error = error;
            result.job.reset();
            return result;
        }
    }
    return result;
}

namespace
{

// The plug-in under test and, when kicks are counted, the probe: a second instance playing the
// same pattern and MIDI with a kick whose every hit shows as a rise of its level (see probeValues).
struct HostedInstances
{
    Instance main;
    Instance probe;
    std::unique_ptr<KickCounter> kickCounter;

    // Loads, lays out and prepares both. Returns an error message, or an empty string.
    juce::String open(const RenderJob& job, juce::AudioPlayHead& playHead, RenderOutcome& outcome)
    {
        if (auto error =
                openInstance(job, main, job.settings->setValues(), playHead, outcome.pluginDescription);
            error.isNotEmpty())
            return error;
        if (main.dualMono)
            outcome.warnings.add(
                "this plug-in runs in stereo only: the mono input is fed to both channels and the "
                "left channel written");
        outcome.mainChannels = main.mainChannels;
        outcome.kickChannels = main.kickChannels;

        if (job.countKicks)
        {
            juce::String ignored;
            if (auto error = openInstance(job, probe, probeValues(job), playHead, ignored);
                error.isNotEmpty())
                return error;
            if (probe.kickChannels > 0)
                kickCounter = std::make_unique<KickCounter>(job.sampleRate);
        }
        return {};
    }

    // Parameter changes reach a hosted plug-in with its next block and then glide for a few
    // milliseconds. Like a DAW whose transport is still stopped when a project has loaded, run
    // silent blocks with the transport stopped until they have settled, so the first rendered
    // sample already has every setting, and no kick or ducking comes of it.
    void settle(const RenderJob& job, RenderPlayHead& playHead)
    {
        const auto preRoll = static_cast<int64_t>(std::ceil(0.1 * job.sampleRate));
        playHead.moveTo(0, false);
        for (auto* instance : {&main, &probe})
        {
            for (int64_t done = 0; instance->plugin != nullptr && done < preRoll;
                 done += job.options.blockSize)
            {
                instance->buffer.clear();
                instance->midi.clear();
                instance->plugin->processBlock(instance->buffer, instance->midi);
            }
        }
    }

    void release()
    {
        for (auto* instance : {&main, &probe})
        {
            if (instance->plugin != nullptr)
            {
                instance->plugin->setPlayHead(nullptr);
                instance->plugin->releaseResources();
                instance->plugin.reset();
            }
        }
    }
};

// The files a render writes, opened as temporary files beside their targets: the main output and,
// when asked for, Output 2.
struct OutputFiles
{
    std::unique_ptr<OutputFile> main;
    std::unique_ptr<OutputFile> kick;

    // Returns an error message, or an empty string.
    juce::String open(const RenderJob& job, const RenderOutcome& outcome)
    {
        const auto& o = job.options;
        juce::String error;
        main = std::make_unique<OutputFile>(o.out, job.sampleRate, outcome.mainChannels, error);
        if (!main->isOpen())
            return error;
        if (o.kickOut != juce::File())
        {
            if (outcome.kickChannels == 0)
                return "the plug-in has no second output to write to " + quoted(o.kickOut.getFullPathName());
            kick = std::make_unique<OutputFile>(o.kickOut, job.sampleRate, outcome.kickChannels, error);
            if (!kick->isOpen())
                return error;
        }
        return {};
    }

    // Moves the files into place and lists them in the outcome. Returns an error message, or an
    // empty string.
    juce::String finish(const RenderJob& job, RenderOutcome& outcome)
    {
        const auto& o = job.options;
        if (!main->finish())
            return "cannot write " + quoted(o.out.getFullPathName());
        outcome.written.add(o.out.getFullPathName() + "  (main output, 24-bit WAV)");
        if (kick != nullptr)
        {
            if (!kick->finish())
                return "cannot write " + quoted(o.kickOut.getFullPathName());
            outcome.written.add(o.kickOut.getFullPathName() + "  (Output 2: the kick, 24-bit WAV)");
        }
        return {};
    }
};

std::unique_ptr<RenderAnalysis> makeAnalysis(const RenderJob& job, const RenderOutcome& outcome)
{
    RenderAnalysis::Settings settings;
    settings.sampleRate = job.sampleRate;
    settings.totalSamples = job.totalSamples;
    settings.plotColumns = job.options.plot != juce::File() ? plotAreaWidth(job.options.plotWidth) : 0;
    settings.kickInMainOutput = job.settings->valueOf(Brimvale::GhostMode) < 0.5f;
    settings.hasKickOutput = outcome.kickChannels > 0;
    settings.makeUpDb = job.settings->valueOf(Brimvale::CompressorMakeUp);
    return std::make_unique<RenderAnalysis>(settings);
}

// The render itself, block by block: the input (the file or the demo) and the MIDI go to the
// plug-in, its outputs to the writer's queue, and the same MIDI at full velocity to the probe.
class BlockLoop
{
public:
    BlockLoop(const RenderJob& renderJob, RenderPlayHead& transport, HostedInstances& instances)
        : job(renderJob), playHead(transport), main(instances.main), probe(instances.probe),
          kickCounter(instances.kickCounter.get()), inputChannels(job.channels),
          input(std::max(2, inputChannels), job.options.blockSize),
          silence(std::max(2, inputChannels), job.options.blockSize),
          inputPointers(static_cast<size_t>(inputChannels)),
          mainPointers(static_cast<size_t>(main.mainChannels)),
          kickPointers(static_cast<size_t>(std::max(1, main.kickChannels)))
    {
        silence.clear();
        if (job.reader == nullptr)
            demo = std::make_unique<DemoSource>(job.sampleRate, job.options.bpm,
                                                job.options.timeSignatureNumerator,
                                                job.options.timeSignatureDenominator);
    }

    // Runs every block; false when the queue's writer failed. The probe runs a little past the end,
    // so that a hit on the last samples shows its rise.
    bool run(BlockQueue& queue, const ProgressFunction& progress)
    {
        const int64_t probeEnd =
            job.totalSamples + (kickCounter != nullptr ? static_cast<int64_t>(0.02 * job.sampleRate) : 0);
        for (int64_t position = 0; position < probeEnd; position += job.options.blockSize)
        {
            const bool rendering = position < job.totalSamples;
            const int n = static_cast<int>(std::min<int64_t>(
                job.options.blockSize, (rendering ? job.totalSamples : probeEnd) - position));
            queueMidi(rendering, position, n);
            playHead.moveTo(position, true);
            if (rendering && !renderBlock(queue, position, n))
                return false;
            if (kickCounter != nullptr)
                probeBlock(position, n);
            if (progress && rendering)
                reportProgress(progress, position + n);
        }
        return true;
    }

    int64_t processTicks = 0;
    int64_t probeTicks = 0;

private:
    // The probe only has to fire where the render does: every note-on at full velocity.
    static juce::MidiMessage probeMessage(const juce::MidiMessage& message)
    {
        return message.isNoteOn() ? juce::MidiMessage::noteOn(message.getChannel(), message.getNoteNumber(),
                                                              static_cast<juce::uint8>(127))
                                  : message;
    }

    void queueMidi(bool rendering, int64_t position, int n)
    {
        main.midi.clear();
        probe.midi.clear();
        while (rendering && nextEvent < job.midiEvents.size() &&
               job.midiEvents[nextEvent].sample < position + n)
        {
            const auto& event = job.midiEvents[nextEvent++];
            const auto offset = static_cast<int>(event.sample - position);
            main.midi.addEvent(event.message, offset);
            probe.midi.addEvent(probeMessage(event.message), offset);
        }
    }

    bool renderBlock(BlockQueue& queue, int64_t position, int n)
    {
        input.clear();
        if (demo != nullptr)
        {
            demo->render(input.getWritePointer(0), input.getWritePointer(1), position, n);
        }
        else if (position < job.inputSamples)
        {
            const int available = static_cast<int>(std::min<int64_t>(n, job.inputSamples - position));
            job.reader->read(&input, 0, available, position, true, true);
        }

        main.setInput(input, inputChannels, n);
        const auto before = juce::Time::getHighResolutionTicks();
        main.plugin->processBlock(main.buffer, main.midi);
        processTicks += juce::Time::getHighResolutionTicks() - before;

        for (int c = 0; c < inputChannels; ++c)
            inputPointers[static_cast<size_t>(c)] = input.getReadPointer(c);
        for (int c = 0; c < main.mainChannels; ++c)
            mainPointers[static_cast<size_t>(c)] = main.mainOutput(c);
        for (int c = 0; c < main.kickChannels; ++c)
            kickPointers[static_cast<size_t>(c)] = main.kickOutput(c);
        return queue.push({inputPointers.data(), mainPointers.data(), kickPointers.data()}, n);
    }

    void probeBlock(int64_t position, int n)
    {
        probe.setInput(silence, inputChannels, n);
        const auto before = juce::Time::getHighResolutionTicks();
        probe.plugin->processBlock(probe.buffer, probe.midi);
        probeTicks += juce::Time::getHighResolutionTicks() - before;
        kickCounter->add(probe.kickOutput(0), position, n);
    }

    void reportProgress(const ProgressFunction& progress, int64_t done)
    {
        const double fraction = static_cast<double>(done) / static_cast<double>(job.totalSamples);
        if (fraction - lastReported >= 0.005 || done == job.totalSamples)
        {
            progress(fraction);
            lastReported = fraction;
        }
    }

    const RenderJob& job;
    RenderPlayHead& playHead;
    Instance& main;
    Instance& probe;
    KickCounter* kickCounter;
    std::unique_ptr<DemoSource> demo;
    const int inputChannels;
    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> silence;
    std::vector<const float*> inputPointers;
    std::vector<const float*> mainPointers;
    std::vector<const float*> kickPointers;
    size_t nextEvent = 0;
    double lastReported = -1.0;
};

// Draws the picture of the render into the --plot file. Returns an error message, or an empty string.
juce::String writePlot(const RenderJob& job, RenderOutcome& outcome)
{
    const auto& o = job.options;
    PlotDescription description;
    description.width = o.plotWidth;
    description.height = o.plotHeight;
    description.sampleRate = job.sampleRate;
    description.totalSamples = job.totalSamples;
    description.bpm = o.bpm;
    description.timeSignatureNumerator = o.timeSignatureNumerator;
    description.timeSignatureDenominator = o.timeSignatureDenominator;
    description.startQuarterNotes = o.startQuarterNotes;
    description.title = "KORVEN Brimvale  |  " +
                        (job.reader != nullptr ? o.input.getFileName() : juce::String("built-in demo")) +
                        "  |  preset " + job.presetDescription.upToFirstOccurrenceOf(" (", false, false);
    juce::String subtitle;
    subtitle << juce::String(o.bpm, 2).trimCharactersAtEnd("0").trimCharactersAtEnd(".") << " BPM  "
             << o.timeSignatureNumerator << "/" << o.timeSignatureDenominator << "  |  bars from "
             << juce::String(o.startQuarterNotes / job.quarterNotesPerBar() + 1.0, 2)
                    .trimCharactersAtEnd("0")
                    .trimCharactersAtEnd(".")
             << "  |  ducking: (main - kick) / input, make-up excluded";
    description.subtitle = subtitle;

    description.kickOnsets = outcome.kickOnsets;
    const auto image = drawPlot(description, outcome.analysis->columns());
    juce::TemporaryFile temporary(o.plot, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        juce::FileOutputStream stream(temporary.getFile());
        juce::PNGImageFormat png;
        written = !stream.failedToOpen() && png.writeImageToStream(image, stream);
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    if (!written || !temporary.overwriteTargetFileWithTemporary())
        return "cannot write " + quoted(o.plot.getFullPathName());
    outcome.written.add(o.plot.getFullPathName() + "  (plot, " + juce::String(o.plotWidth) + "x" +
                        juce::String(o.plotHeight) + " PNG)");
    return {};
}

} // namespace

RenderOutcome render(RenderJob& job, const ProgressFunction& progress)
{
    RenderOutcome outcome;
    const auto fail = [&outcome](const juce::String& message)
    {
        outcome.ok = false;
        outcome.exitCode = 1;
        outcome.error = message;
        return std::move(outcome);
    };
    const auto& o = job.options;

    // Load and prepare the plug-in and the probe.
    const auto loadStart = juce::Time::getHighResolutionTicks();
    RenderPlayHead playHead(job.sampleRate, o.bpm, o.timeSignatureNumerator, o.timeSignatureDenominator,
                            o.startQuarterNotes);
    HostedInstances instances;
    if (auto error = instances.open(job, playHead, outcome); error.isNotEmpty())
        return fail(error);
    instances.settle(job, playHead);
    outcome.loadSeconds = secondsSince(loadStart);

    OutputFiles files;
    if (auto error = files.open(job, outcome); error.isNotEmpty())
        return fail(error);
    outcome.analysis = makeAnalysis(job, outcome);

    // Every rendered block is measured and written on the queue's thread, while the plug-in goes on
    // with the next one; the analysis and the files belong to that thread until finish().
    const juce::String writeFailed = "writing the output failed (is the disk full?)";
    const int inputChannels = job.channels;
    const int mainChannels = outcome.mainChannels;
    const int kickChannels = outcome.kickChannels;
    auto* analysis = outcome.analysis.get();
    BlockQueue queue(inputChannels, mainChannels, kickChannels, o.blockSize,
                     [&](const BlockChannels& block, int n)
                     {
                         analysis->add(block.input, inputChannels, block.main, mainChannels, block.kick,
                                       kickChannels, n);
                         return files.main->write(block.main, n) &&
                                (files.kick == nullptr || files.kick->write(block.kick, n));
                     });
    BlockLoop blocks(job, playHead, instances);
    const auto renderStart = juce::Time::getHighResolutionTicks();
    const bool allPushed = blocks.run(queue, progress);
    // The last blocks are still being written: that is part of the render's time. Finishing also
    // makes the writer let go of the outcome's analysis.
    const bool allWritten = queue.finish();
    if (!allPushed)
        return fail(writeFailed);
    outcome.renderSeconds = secondsSince(renderStart);
    if (!allWritten)
        return fail(writeFailed);
    outcome.processSeconds = juce::Time::highResolutionTicksToSeconds(blocks.processTicks);
    outcome.probeSeconds = juce::Time::highResolutionTicksToSeconds(blocks.probeTicks);
    if (instances.kickCounter != nullptr)
    {
        instances.kickCounter->finish(job.totalSamples);
        outcome.kickOnsets = instances.kickCounter->onsets();
        outcome.kicksCounted = true;
    }
    instances.release();

    const auto finishStart = juce::Time::getHighResolutionTicks();
    if (auto error = files.finish(job, outcome); error.isNotEmpty())
        return fail(error);
    if (o.plot != juce::File())
    {
        if (auto error = writePlot(job, outcome); error.isNotEmpty())
            return fail(error);
    }
    outcome.finishSeconds = secondsSince(finishStart);

    if (outcome.analysis->output.peak > 1.0f)
        outcome.warnings.add(
            "the main output peaks at +" + juce::String(outcome.analysis->output.peakDb(), 1) +
            " dBFS and is clipped in the 24-bit file (lower " + job.table->nameOf(Brimvale::KickVolume) +
            " or " + job.table->nameOf(Brimvale::CompressorMakeUp) + ")");

    outcome.ok = true;
    return outcome;
}

} // namespace BrimvaleRender
