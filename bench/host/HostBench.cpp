// Cost of the plug-in as a host sees it: the built VST3 and LV2 are loaded through JUCE's plug-in
// hosting, as a DAW loads them, next to the peer compressors that are installed, and each is fed
// 48 kHz stereo noise with a playing transport at 120 BPM in 64- and 512-sample blocks, from its
// default state. Each measurement loads a fresh instance, warms it up, then times the whole loop
// once with the thread's CPU clock (no clock read per block) and subtracts the same loop without
// the plug-in (the host's copy of the input and its transport update).
//
//   brimvale_host_bench [--seconds N] [--runs N] [--only TEXT]
//
// --only keeps the plug-ins whose label contains TEXT (for profiling one of them).
//
// Prints ns per stereo sample and the real-time factor per plug-in and block size: the median of
// the runs and their spread ((max - min) / median). The runs go round all plug-ins in turn, so a
// busy machine weighs on every plug-in alike and the ratios between them stay meaningful.

#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kNoiseLength = 1 << 16;
constexpr int kBlockSizes[] = {64, 512};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A transport that plays from bar 1 at 120 BPM in 4/4; moved by the host loop before each block.
class BenchPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    void moveTo(int64_t sample)
    {
        const double ppq = static_cast<double>(sample) * kBpm / (60.0 * kSampleRate);
        info.setBpm(kBpm);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(sample);
        info.setTimeInSeconds(static_cast<double>(sample) / kSampleRate);
        info.setPpqPosition(ppq);
        info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
        info.setBarCount(static_cast<int64_t>(ppq / 4.0));
        info.setIsPlaying(true);
        info.setIsRecording(false);
        info.setIsLooping(false);
    }

private:
    PositionInfo info;
};

struct Subject
{
    juce::String label;
    juce::AudioPluginFormat* format = nullptr;
    std::unique_ptr<juce::PluginDescription> description;
};

struct Measurement
{
    bool ok = false;
    double nsPerSample = 0.0;
    juce::String error;
};

// The host's share of a block: the transport, the input copied into the main input's channels and
// every other channel cleared, as a host hands a buffer to a plug-in.
struct HostLoop
{
    juce::AudioPluginInstance& plugin;
    const juce::AudioBuffer<float>& noise;
    juce::AudioBuffer<float>& buffer;
    juce::MidiBuffer& midi;
    BenchPlayHead& playHead;
    int inputChannels;
    int64_t position = 0;

    void prepareBlock(int n)
    {
        playHead.moveTo(position);
        const int start = static_cast<int>(position % (kNoiseLength - n));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            if (c < inputChannels)
                buffer.copyFrom(c, 0, noise, c % noise.getNumChannels(), start, n);
            else
                buffer.clear(c, 0, n);
        }
        midi.clear();
        position += n;
    }

    // Seconds of thread CPU time for `blocks` blocks of n samples, with or without the plug-in.
    double run(int blocks, int n, bool withPlugin)
    {
        const double begin = threadSeconds();
        for (int b = 0; b < blocks; ++b)
        {
            prepareBlock(n);
            if (withPlugin)
                plugin.processBlock(buffer, midi);
        }
        return threadSeconds() - begin;
    }
};

Measurement measure(const Subject& subject, int blockSize, double seconds,
                    const juce::AudioBuffer<float>& noise)
{
    Measurement result;
    juce::String message;
    auto instance =
        subject.format->createInstanceFromDescription(*subject.description, kSampleRate, blockSize, message);
    if (instance == nullptr)
    {
        result.error = "could not load: " + message;
        return result;
    }
    auto& plugin = *instance;

    // Stereo in and out on the main buses; every other bus as the plug-in offers it.
    auto layout = plugin.getBusesLayout();
    if (!layout.inputBuses.isEmpty())
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::stereo();
    if (!layout.outputBuses.isEmpty())
        layout.outputBuses.getReference(0) = juce::AudioChannelSet::stereo();
    plugin.setBusesLayout(layout);

    BenchPlayHead playHead;
    plugin.setNonRealtime(false);
    plugin.setRateAndBufferSizeDetails(kSampleRate, blockSize);
    plugin.setPlayHead(&playHead);
    plugin.prepareToPlay(kSampleRate, blockSize);

    const int inputChannels = plugin.getBusCount(true) > 0 ? plugin.getChannelCountOfBus(true, 0) : 0;
    juce::AudioBuffer<float> buffer(
        std::max({plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2}), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(256);
    HostLoop loop{plugin, noise, buffer, midi, playHead, inputChannels};

    const int blocks = std::max(1, static_cast<int>(seconds * kSampleRate / blockSize));
    // Half a second to settle: first-touch page faults, the plug-in's own lazy set-up.
    loop.run(static_cast<int>(0.5 * kSampleRate / blockSize), blockSize, true);
    const double withPlugin = loop.run(blocks, blockSize, true);
    // The host's own share, taken as the least of three passes (it is small and only noise adds).
    double hostOnly = loop.run(blocks, blockSize, false);
    for (int i = 0; i < 2; ++i)
        hostOnly = std::min(hostOnly, loop.run(blocks, blockSize, false));

    plugin.releaseResources();
    plugin.setPlayHead(nullptr);

    result.ok = true;
    result.nsPerSample =
        std::max(0.0, withPlugin - hostOnly) * 1.0e9 / (static_cast<double>(blocks) * blockSize);
    return result;
}

bool findPlugin(juce::AudioPluginFormat& format, const juce::String& location, Subject& subject)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, location);
    if (types.isEmpty())
        return false;
    subject.format = &format;
    subject.description = std::make_unique<juce::PluginDescription>(*types[0]);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

void usage()
{
    std::fputs("usage: brimvale_host_bench [--seconds N] [--runs N] [--only TEXT]\n", stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    double seconds = 30.0;
    int runs = 3;
    juce::String only;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if ((argument == "--seconds" || argument == "--runs" || argument == "--only") && i + 1 < argc)
        {
            const juce::String value(argv[++i]);
            if (argument == "--only")
                only = value;
            else if (argument == "--seconds")
                seconds = std::max(0.1, value.getDoubleValue());
            else
                runs = std::max(1, value.getIntValue());
        }
        else
        {
            usage();
            return argument == "--help" ? 0 : 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    const auto built = BrimvaleRender::builtPlugin();
    std::vector<Subject> subjects;
    auto add = [&subjects, &only](const juce::String& label, juce::AudioPluginFormat& format,
                                  const juce::String& location) -> Subject*
    {
        if (!label.contains(only))
            return nullptr;
        Subject subject;
        subject.label = label;
        if (!findPlugin(format, location, subject))
        {
            std::printf("(%s not found at %s: skipped)\n", label.toRawUTF8(), location.toRawUTF8());
            return nullptr;
        }
        subjects.push_back(std::move(subject));
        return &subjects.back();
    };

    add("KORVEN Brimvale, VST3", vst3, built.vst3Bundle);
    if (juce::String("KORVEN Brimvale, LV2").contains(only))
    {
        // The LV2 built here is found without being installed: its build folder is searched too.
        Subject subject;
        subject.label = "KORVEN Brimvale, LV2";
        bool found = findPlugin(lv2, built.lv2Uri, subject);
        if (!found && built.lv2Bundle.isNotEmpty())
        {
            lv2.searchPathsForPlugins(
                juce::FileSearchPath(juce::File(built.lv2Bundle).getParentDirectory().getFullPathName()),
                false, false);
            found = findPlugin(lv2, built.lv2Uri, subject);
        }
        if (found)
            subjects.push_back(std::move(subject));
        else
            std::printf("(KORVEN Brimvale, LV2 not found: skipped)\n");
    }
    add("ACE Compressor stereo", lv2, "urn:ardour:a-comp#stereo");
    add("ZamCompX2", lv2, "urn:zamaudio:ZamCompX2");
    add("Calf Sidechain Compressor", lv2, "http://calf.sourceforge.net/plugins/SidechainCompressor");
    add("LSP Sidechain Compressor Stereo", lv2, "http://lsp-plug.in/plugins/lv2/sc_compressor_stereo");

    juce::AudioBuffer<float> noise(2, kNoiseLength);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kNoiseLength; ++i)
            noise.setSample(c, i, uniform(random));

    std::printf("host-path benchmark: 48 kHz stereo noise, 120 BPM playing, default state, %.0f s per "
                "measurement, %d run(s)\n",
                seconds, runs);
    std::printf("load average before: %s\n", loadAverage().c_str());

    // results[subject][block size] = ns per sample of each run
    std::vector<std::vector<std::vector<double>>> results(
        subjects.size(), std::vector<std::vector<double>>(std::size(kBlockSizes)));
    std::vector<juce::String> errors(subjects.size());
    for (int run = 0; run < runs; ++run)
    {
        for (std::size_t b = 0; b < std::size(kBlockSizes); ++b)
        {
            for (std::size_t s = 0; s < subjects.size(); ++s)
            {
                const auto m = measure(subjects[s], kBlockSizes[b], seconds, noise);
                if (m.ok)
                    results[s][b].push_back(m.nsPerSample);
                else
                    errors[s] = m.error;
            }
        }
    }

    std::printf("load average after:  %s\n\n", loadAverage().c_str());
    std::printf("%-32s", "ns per stereo sample (x real time)");
    for (const int blockSize : kBlockSizes)
        std::printf(" | %4d-sample blocks, spread", blockSize);
    std::printf("\n");
    for (std::size_t s = 0; s < subjects.size(); ++s)
    {
        std::printf("%-32s", subjects[s].label.toRawUTF8());
        for (std::size_t b = 0; b < std::size(kBlockSizes); ++b)
        {
            const auto& values = results[s][b];
            if (values.empty())
            {
                std::printf(" | %26s", "failed");
                continue;
            }
            const double middle = median(values);
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            const double spread = middle > 0.0 ? (*high - *low) / middle * 100.0 : 0.0;
            std::printf(" | %6.1f (%6.0fx), %5.1f %%", middle, 1.0e9 / kSampleRate / middle, spread);
        }
        std::printf("\n");
        if (errors[s].isNotEmpty())
            std::printf("    %s\n", errors[s].toRawUTF8());
    }
    return 0;
}
