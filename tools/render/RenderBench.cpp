// Benchmark of the offline renderer: 60 s of stereo 48 kHz audio read from a 24-bit WAV file, run
// through the hosted VST3 in 512-sample blocks and written as the main and kick outputs, as
// brimvale-render does it. Reports the real-time factor of the whole render and of the plug-in's
// processBlock alone, and the renderer's own share (file I/O, hosting, measuring), with the kick
// count's probe instance (as with the summary) and without it (as with --quiet).
//
//   brimvale_render_bench [seconds] [runs]

#include "DemoSource.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace BrimvaleRender;

namespace
{

bool writeSource(const juce::File& file, double seconds, double sampleRate)
{
    const auto total = static_cast<int64_t>(seconds * sampleRate);
    DemoSource demo(sampleRate, 128.0, 4, 4);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    juce::AudioBuffer<float> block(2, 4096);
    for (int64_t position = 0; position < total; position += 4096)
    {
        const int n = static_cast<int>(std::min<int64_t>(4096, total - position));
        demo.render(block.getWritePointer(0), block.getWritePointer(1), position, n);
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const double seconds = argc > 1 ? std::max(1.0, juce::String(argv[1]).getDoubleValue()) : 60.0;
    const int runs = argc > 2 ? std::max(1, juce::String(argv[2]).getIntValue()) : 5;
    constexpr double sampleRate = 48000.0;

    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("brimvale-render-bench", "", false);
    folder.createDirectory();
    const auto source = folder.getChildFile("source.wav");
    if (!writeSource(source, seconds, sampleRate))
    {
        std::fprintf(stderr, "cannot write %s\n", source.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::printf(
        "brimvale-render benchmark: %.0f s of stereo %.0f Hz audio from a 24-bit WAV, 512-sample blocks, "
        "VST3, main and kick outputs written; best of %d runs\n",
        seconds, sampleRate, runs);
    std::printf("%-20s %7s %9s %10s %8s %8s %8s %12s %9s\n", "", "load s", "render s", "plug-in s", "probe s",
                "own s", "RTF", "plug-in RTF", "own/plug");

    for (const bool countKicks : {true, false})
    {
        std::vector<RenderOutcome> outcomes;
        for (int run = 0; run < runs; ++run)
        {
            RenderOptions options;
            options.input = source;
            options.bpm = 128.0;
            options.out = folder.getChildFile("main.wav");
            options.kickOut = folder.getChildFile("kick.wav");

            auto built = buildJob(options, formats);
            if (built.error.isNotEmpty())
            {
                std::fprintf(stderr, "%s\n", built.error.toRawUTF8());
                return 1;
            }
            built.job->countKicks = countKicks;
            auto outcome = render(*built.job, {});
            if (!outcome.ok)
            {
                std::fprintf(stderr, "%s\n", outcome.error.toRawUTF8());
                return 1;
            }
            outcomes.push_back(std::move(outcome));
        }

        const auto total = [](const RenderOutcome& o) { return o.renderSeconds + o.finishSeconds; };
        const auto& best =
            *std::min_element(outcomes.begin(), outcomes.end(),
                              [&](const auto& a, const auto& b) { return total(a) < total(b); });
        // The renderer's own work: reading, converting and writing the files, measuring, hosting.
        const double own = total(best) - best.processSeconds - best.probeSeconds;
        std::printf("%-20s %7.3f %9.3f %10.3f %8.3f %8.3f %7.1fx %11.1fx %8.0f%%\n",
                    countKicks ? "with the kick count" : "--quiet (no probe)", best.loadSeconds, total(best),
                    best.processSeconds, best.probeSeconds, own, seconds / total(best),
                    seconds / best.processSeconds, 100.0 * own / best.processSeconds);
    }

    folder.deleteRecursively();
    return 0;
}
