// brimvale-render: runs the built KORVEN Brimvale plug-in over an audio file, or over a built-in
// demo, through JUCE's plug-in hosting, and writes the main output, the kick output and a picture.

#include "Common/Parameters/Parameter.h"
#include "PresetLookup.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <unistd.h>

using namespace BrimvaleRender;

namespace
{

// Exit code for a command line that does not parse or a job that cannot be built; a failed render
// returns its own code, or 1.
constexpr int kBadInput = 2;

void printError(const juce::String& message)
{
    std::cerr << "brimvale-render: error: " << message << "\n";
}

void printWarnings(const juce::StringArray& warnings)
{
    for (const auto& warning : warnings)
        std::cerr << "brimvale-render: warning: " << warning << "\n";
}

// Non-finite values, such as the level of silence, print as "-inf"; positive values get an
// explicit plus sign and one decimal, so 3.04 gives "+3.0" and -6 gives "-6.0", while zero prints
// unsigned as "0.0".
juce::String decibels(double db)
{
    if (!std::isfinite(db))
        return "-inf";
    return (db > 0.0 ? "+" : "") + juce::String(db, 1);
}

// Trailing zeros are trimmed, then a bare point: 120 at three decimals gives "120.000" and then
// "120", and 3.25 gives "3.25". Whole numbers such as "100" carry no point, so their zeros are
// kept.
juce::String trimmedNumber(double value, int decimals)
{
    auto text = juce::String(value, decimals);
    if (text.contains("."))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text;
}

// A bar on a terminal; one line at the end otherwise.
class Progress
{
public:
    // `show` decides whether the closing line is printed at all; `terminal` also needs stderr to
    // be a terminal, and only then is the live bar drawn and abandon() ends its line.
    Progress(bool enabled, double totalSeconds)
        : show(enabled), terminal(enabled && isatty(STDERR_FILENO) != 0), seconds(totalSeconds)
    {
    }

    void update(double fraction)
    {
        if (!terminal)
            return;
        // A terminal needs no more than about twenty updates a second.
        const auto now = juce::Time::getMillisecondCounter();
        // Redraws come at most every 50 ms, but a fraction of 1.0 is always drawn, so the bar ends
        // at 100%.
        if (fraction < 1.0 && now - lastDrawn < 50)
            return;
        lastDrawn = now;
        constexpr int width = 32;
        // A fraction of 0.5 fills 16 of the 32 cells; jlimit keeps the count in 0 ... 32 if the
        // fraction strays outside 0 ... 1.
        const int filled = juce::jlimit(0, width, static_cast<int>(fraction * width));
        std::cerr << "\rrendering [" << std::string(static_cast<size_t>(filled), '#')
                  << std::string(static_cast<size_t>(width - filled), '-') << "] "
                  << juce::String(juce::roundToInt(fraction * 100.0)).paddedLeft(' ', 3) << "%  "
                  << juce::String(fraction * seconds, 1) << " of " << juce::String(seconds, 1) << " s"
                  << std::flush;
    }

    // Ends the bar's line before an error is printed.
    void abandon()
    {
        if (terminal)
            std::cerr << "\n";
    }

    void finish(double elapsed)
    {
        if (!show)
            return;
        const auto speed =
            elapsed > 0.0 ? juce::String(seconds / elapsed, 1) + "x real time" : juce::String("-");
        // On a terminal, a carriage return and the ANSI erase-line sequence replace the bar with
        // the summary line instead of leaving it above.
        std::cerr << (terminal ? "\r\x1b[K" : "") << "rendered " << juce::String(seconds, 3)
                  << " s of audio in " << juce::String(elapsed, 2) << " s (" << speed << ")\n";
    }

private:
    bool show;
    bool terminal;
    double seconds;
    juce::uint32 lastDrawn = 0;
};

// Prints the parameters in table order, with each range and default shown in that parameter's own
// text format, i.e. the units --set expects.
void listParameters()
{
    ParameterTable table;
    std::cout << "Parameters (set with --set Name=value, in the units shown):\n";
    for (auto* parameter : table.all())
    {
        // A momentary button: a render fires kicks at chosen times with --midi instead.
        if (ParameterTable::isTrigger(*parameter))
            continue;
        const auto name = ParameterTable::name(*parameter);
        std::cout << "  " << name.paddedRight(' ', 21) << " "
                  << (ParameterTable::text(*parameter, parameter->min) + " ... " +
                      ParameterTable::text(*parameter, parameter->max))
                         .paddedRight(' ', 22)
                  << " default " << ParameterTable::text(*parameter, parameter->defaultValue)
                  << (ParameterTable::isWholeNumber(*parameter) ? "  (whole numbers)" : "") << "\n";
    }
    std::cout << "StepsPerBeat: 0 8th, 1 8th T., 2 16th, 3 16th T., 4 32th. Switches take 0 or 1.\n";
}

void listPresets()
{
    std::cout << "Factory presets:\n  Default\n";
    for (const auto& name : factoryPresetNames())
        std::cout << "  " << name << "\n";
    std::cout << "User presets (" << userPresetFolder().getFullPathName() << "):\n";
    const auto files = userPresetFiles();
    if (files.isEmpty())
        std::cout << "  (none)\n";
    for (const auto& file : files)
        std::cout << "  " << presetNameOfFile(file) << "\n";
}

// Bars are counted from 1: if quarterNotesPerBar() gives 4, a start at quarter note 8 is reported
// as bar 3.
void printSummary(const RenderJob& job, const RenderOutcome& outcome)
{
    const auto& o = job.options;
    const auto& a = *outcome.analysis;
    const double seconds = static_cast<double>(job.totalSamples) / job.sampleRate;
    const double startBar = o.startQuarterNotes / job.quarterNotesPerBar() + 1.0;

    std::cout << "KORVEN Brimvale render\n";
    std::cout << "  plug-in    " << outcome.pluginDescription << "\n";
    std::cout << "  source     " << job.sourceDescription << "\n";
    std::cout << "  host       " << trimmedNumber(o.bpm, 3) << " BPM, " << o.timeSignatureNumerator << "/"
              << o.timeSignatureDenominator << ", from quarter note " << trimmedNumber(o.startQuarterNotes, 3)
              << " (bar " << trimmedNumber(startBar, 2) << "), blocks of " << o.blockSize << " samples\n";
    const auto changes = job.settings->describeChanges();
    std::cout << "  preset     " << job.presetDescription
              << (changes.isNotEmpty() ? "; differs from the defaults in " + changes : juce::String())
              << "\n";
    if (job.demoSettingsDescription.isNotEmpty())
        std::cout << "  demo       " << job.demoSettingsDescription
                  << ", so that the main output stays below full scale (--set overrides it)\n";
    // The midi line appears only when a MIDI file was given; a default-constructed File means
    // none.
    if (o.midiFile != juce::File())
        std::cout << "  midi       " << o.midiFile.getFileName() << ": " << job.midiEvents.size()
                  << " events, " << job.midiNoteOns << " note-ons\n";
    std::cout << "  length     " << juce::String(seconds, 3) << " s, " << job.totalSamples << " samples, "
              << trimmedNumber(job.bars(), 2) << " bars\n";
    if (outcome.kicksCounted)
        std::cout << "  kicks      " << outcome.kickOnsets.size() << " fired\n";
    std::cout << "  input      peak " << decibels(a.input.peakDb()) << " dBFS, RMS "
              << decibels(a.input.rmsDb()) << " dBFS\n";
    std::cout << "  output     peak " << decibels(a.output.peakDb()) << " dBFS, RMS "
              << decibels(a.output.rmsDb()) << " dBFS\n";
    const auto deepest = a.deepestDuckingDb();
    const auto average = a.averageDuckingDb();
    // Both ducking figures are optional and only printed when both are present.
    if (deepest && average)
        std::cout << "  ducking    deepest " << decibels(*deepest) << " dB, average " << decibels(*average)
                  << " dB (make-up gain excluded)\n";
    else
        std::cout << "  ducking    not measured (the input is silent)\n";
    // The 1e-9 floor keeps a zero timing from dividing by zero; it then shows a very large speed
    // instead.
    std::cout << "  speed      " << juce::String(seconds / std::max(outcome.renderSeconds, 1.0e-9), 1)
              << "x real time (the plug-in alone "
              << juce::String(seconds / std::max(outcome.processSeconds, 1.0e-9), 1)
              << "x; the kick count's probe takes " << juce::String(outcome.probeSeconds, 2) << " s)\n";
    // Only the first written path carries the label; later ones are indented to line up under it.
    for (int i = 0; i < outcome.written.size(); ++i)
        std::cout << (i == 0 ? "  written    " : "             ") << outcome.written[i] << "\n";
}

// Parses the arguments and handles --help and the listings before anything is built, then builds
// the job, renders it and prints the summary. It returns 0 on success, kBadInput for a bad command
// line or job, or the render's own exit code (1 if it gives none).
int run(const juce::StringArray& arguments)
{
    const auto built = builtPlugin();
    const auto parsed = parseCommandLine(arguments, juce::File::getCurrentWorkingDirectory());
    if (parsed.error.isNotEmpty())
    {
        printError(parsed.error);
        return kBadInput;
    }
    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << helpText(built.vst3Bundle, built.lv2Uri);
        return 0;
    }
    if (options.listParameters || options.listPresets)
    {
        if (options.listParameters)
            listParameters();
        if (options.listPresets)
            listPresets();
        return 0;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto buildResult = buildJob(options, formats);
    if (buildResult.error.isNotEmpty())
    {
        printError(buildResult.error);
        return kBadInput;
    }
    auto& job = *buildResult.job;
    // Kicks are counted only when a summary will be printed, since only the summary reports them
    // and their probe costs time.
    job.countKicks = !options.quiet;
    printWarnings(job.warnings);

    const double seconds = static_cast<double>(job.totalSamples) / job.sampleRate;
    Progress progress(!options.quiet, seconds);
    // The renderer reports progress as a fraction of the whole render; Progress decides whether
    // and how often it is drawn.
    auto outcome = render(job, [&progress](double fraction) { progress.update(fraction); });
    if (!outcome.ok)
    {
        progress.abandon();
        printError(outcome.error);
        return outcome.exitCode != 0 ? outcome.exitCode : 1;
    }
    progress.finish(outcome.renderSeconds);
    printWarnings(outcome.warnings);
    if (!options.quiet)
        printSummary(job, outcome);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    // argv[0] is the program's own name, so arguments start at index 1.
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    // Hosting needs JUCE's message manager; it needs no display.
    juce::ScopedJuceInitialiser_GUI juce;
    return run(arguments);
}
