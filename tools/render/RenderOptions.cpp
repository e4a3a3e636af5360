/*
 * Turns the program's argument list into a RenderOptions value or a one-line error, and builds the
 * help text. parseCommandLine reads the arguments once. An argument that starts with a dash picks
 * either a switch, from a table of pointers to bool fields, or a value handler, from a map of
 * lambdas, and every one of them writes into the same RenderOptions. Any other argument becomes
 * the single input file. The handlers share the number lambda and parseNumber for numeric checks,
 * and the first failed check returns at once with only the error set. After the loop, options that
 * conflict are rejected and a default output path is derived from the input or the demo.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace BrimvaleRender
{

// Accepts only text that strtod reads to its end after trimming. For example, " 12.5 " gives 12.5,
// while "12.5dB", "1e999" (which overflows to infinity), "-" and an empty text all give nullopt.
std::optional<double> parseNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    // strtod alone would also take "nan", "inf" and hexadecimal numbers.
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789+-.eE"))
        return std::nullopt;

    // strtod needs a NUL-terminated narrow string, so the trimmed text is converted once and kept
    // alive for the end-pointer comparison below.
    const std::string utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double value = std::strtod(utf8.c_str(), &end);
    // The end pointer must reach the last character, so a partial parse is refused: "1.2.3" stops
    // at the second dot.
    if (end != utf8.c_str() + utf8.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace
{

// Power-of-two note values a time signature can count in.
bool isValidDenominator(int value)
{
    // Used by --time-signature, so values such as 3 or 128 are refused there.
    return value == 1 || value == 2 || value == 4 || value == 8 || value == 16 || value == 32 || value == 64;
}

// Wraps rejected text in single quotes so that leading or trailing spaces and empty values stay
// visible in error messages.
juce::String quoted(const juce::String& text)
{
    return "'" + text + "'";
}

} // namespace

ParsedCommandLine parseCommandLine(const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    // Returned by value on every path. When error is set, options may already hold what the
    // handlers wrote before the failure.
    ParsedCommandLine result;
    RenderOptions& o = result.options;
    // Tracks whether --out appeared, so the default output path after the loop is computed only
    // when no path was given.
    bool outGiven = false;

    // Resolves a path against workingDirectory and expands a leading "~/" to the home folder
    // first. "~/a.wav" becomes an absolute path, which getChildFile keeps as it is, and "b.wav"
    // becomes workingDirectory/b.wav.
    const auto fileFrom = [&workingDirectory](const juce::String& path)
    {
        return workingDirectory.getChildFile(
            path.startsWith("~/") ? juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                        .getChildFile(path.substring(2))
                                        .getFullPathName()
                                  : path);
    };

    // Each handler reads the option's value; it returns an error message, or an empty string.
    using Handler = std::function<juce::String(const juce::String& option, const juce::String& value)>;

    // Shared numeric check: it parses with parseNumber, compares the result against the inclusive
    // range low to high, and writes target only when both pass. For example, --bpm 1000 gives
    // "--bpm must be between 1 and 999 BPM, not 1000".
    const auto number = [](const juce::String& option, const juce::String& value, double low, double high,
                           const juce::String& rangeText, double& target) -> juce::String
    {
        const auto parsed = parseNumber(value);
        if (!parsed)
            return option + " needs a number, not " + quoted(value);
        if (*parsed < low || *parsed > high)
            return option + " must be " + rangeText + ", not " + value.trim();
        target = *parsed;
        return {};
    };

    // Options that take a value, keyed by their exact spelling. Each lambda captures o by
    // reference and sets its field directly, and its value comes either after '=' or from the next
    // argument.
    const std::map<juce::String, Handler> withValue = {
        {"--bpm", [&](const juce::String& opt, const juce::String& v)
         { return number(opt, v, 1.0, 999.0, "between 1 and 999 BPM", o.bpm); }},
        {"--time-signature",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             // Without a '/', upToFirstOccurrenceOf returns the whole text and
             // fromFirstOccurrenceOf returns an empty one, so the check below refuses it.
             const auto numerator = v.upToFirstOccurrenceOf("/", false, false).trim();
             const auto denominator = v.fromFirstOccurrenceOf("/", false, false).trim();
             // Allowing only digits, at most three of each, keeps getIntValue from overflowing and
             // refuses signs or decimals such as "4.5/8" before the range check.
             if (!v.contains("/") || !numerator.containsOnly("0123456789") ||
                 !denominator.containsOnly("0123456789") || numerator.isEmpty() || denominator.isEmpty() ||
                 numerator.length() > 3 || denominator.length() > 3)
                 return opt + " needs the form N/D, such as 4/4 or 7/8, not " + quoted(v);
             const int n = numerator.getIntValue();
             const int d = denominator.getIntValue();
             // For example, "7/8" passes, while "0/4", "65/4" and "4/3" fail here.
             if (n < 1 || n > 64 || !isValidDenominator(d))
                 return opt + " needs 1 to 64 beats of a power-of-two note value (1 ... 64), not " + v;
             o.timeSignatureNumerator = n;
             o.timeSignatureDenominator = d;
             return {};
         }},
        {"--start", [&](const juce::String& opt, const juce::String& v)
         { return number(opt, v, 0.0, 1.0e7, "0 or more quarter notes", o.startQuarterNotes); }},
        {"--bars",
         [&](const juce::String& opt, const juce::String& v)
         {
             double bars = 0.0;
             // The shared range allows 0, so a value of 0 is caught by the extra check below,
             // which gives a "more than 0" message.
             auto error = number(opt, v, 0.0, 100000.0, "more than 0", bars);
             if (error.isEmpty() && bars <= 0.0)
                 error = opt + " must be more than 0, not " + v.trim();
             // Setting o.bars, even to 0, is what makes it count against --seconds after the loop.
             o.bars = bars;
             return error;
         }},
        {"--seconds",
         [&](const juce::String& opt, const juce::String& v)
         {
             double seconds = 0.0;
             // The upper limit is 14400 seconds. As with --bars, 0 passes the range and is refused
             // by the extra check.
             auto error = number(opt, v, 0.0, 4.0 * 3600.0, "more than 0 and at most 4 hours", seconds);
             if (error.isEmpty() && seconds <= 0.0)
                 error = opt + " must be more than 0, not " + v.trim();
             o.seconds = seconds;
             return error;
         }},
        {"--preset",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             if (v.trim().isEmpty())
                 return opt + " needs a preset name";
             // Stored trimmed, so " Default " and "Default" give the same name.
             o.presetName = v.trim();
             return {};
         }},
        {"--preset-file",
         [&](const juce::String&, const juce::String& v) -> juce::String
         {
             o.presetFile = fileFrom(v);
             return {};
         }},
        {"--set",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             // Only the first '=' splits the text, so "Gain=a=b" gives the value "a=b", and an
             // empty value after '=' is accepted here.
             if (!v.contains("="))
                 return opt + " needs Name=value, such as KickTune=45, not " + quoted(v);
             const auto name = v.upToFirstOccurrenceOf("=", false, false).trim();
             const auto value = v.fromFirstOccurrenceOf("=", false, false).trim();
             if (name.isEmpty())
                 return opt + " needs a parameter name before '=' in " + quoted(v);
             // Appended rather than keyed by name, so every repeat is kept, in order.
             o.parameterSets.emplace_back(name, value);
             return {};
         }},
        {"--midi",
         [&](const juce::String&, const juce::String& v) -> juce::String
         {
             o.midiFile = fileFrom(v);
             return {};
         }},
        {"--sample-rate",
         [&](const juce::String& opt, const juce::String& v)
         {
             // Records that the option appeared, which sampleRate alone cannot show because it
             // already holds 48000 by default.
             o.sampleRateGiven = true;
             return number(opt, v, 22050.0, 384000.0, "between 22050 and 384000 Hz", o.sampleRate);
         }},
        {"--block-size",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             double size = 0.0;
             auto error = number(opt, v, 1.0, 65536.0, "between 1 and 65536 samples", size);
             // A fractional size such as 512.5 passes the range but fails this whole-number check,
             // and the cast below truncates.
             if (error.isEmpty() && size != std::floor(size))
                 error = opt + " must be a whole number of samples, not " + v.trim();
             o.blockSize = static_cast<int>(size);
             return error;
         }},
        {"--out",
         [&](const juce::String&, const juce::String& v) -> juce::String
         {
             o.out = fileFrom(v);
             // Marks the path as given, so the default computed after the loop is skipped.
             outGiven = true;
             return {};
         }},
        {"--kick-out",
         [&](const juce::String&, const juce::String& v) -> juce::String
         {
             o.kickOut = fileFrom(v);
             return {};
         }},
        {"--plot",
         [&](const juce::String&, const juce::String& v) -> juce::String
         {
             o.plot = fileFrom(v);
             return {};
         }},
        {"--plot-size",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             // Splits at the first x, ignoring case, so "1600X600" also works. When there is no x,
             // w is the whole text and the containsIgnoreCase check refuses it.
             const auto w = v.upToFirstOccurrenceOf("x", false, true).trim();
             const auto h = v.fromFirstOccurrenceOf("x", false, true).trim();
             // At most five digits each keeps getIntValue in range before the pixel limits are
             // checked.
             if (!v.containsIgnoreCase("x") || w.isEmpty() || h.isEmpty() || !w.containsOnly("0123456789") ||
                 !h.containsOnly("0123456789") || w.length() > 5 || h.length() > 5)
                 return opt + " needs the form WIDTHxHEIGHT, such as 1600x600, not " + quoted(v);
             const int width = w.getIntValue();
             const int height = h.getIntValue();
             // For example, 1600x600 passes, 300x600 fails on its width and 1600x100 fails on its
             // height.
             if (width < 320 || width > 16000 || height < 200 || height > 8000)
                 return opt + " must be 320x200 to 16000x8000 pixels, not " + v;
             o.plotWidth = width;
             o.plotHeight = height;
             return {};
         }},
        {"--format",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             // Compared ignoring case, so "VST3" and "Lv2" are accepted as well.
             if (v.equalsIgnoreCase("vst3"))
                 o.format = PluginFormat::vst3;
             else if (v.equalsIgnoreCase("lv2"))
                 o.format = PluginFormat::lv2;
             else
                 return opt + " must be vst3 or lv2, not " + quoted(v);
             return {};
         }},
        {"--plugin",
         [&](const juce::String& opt, const juce::String& v) -> juce::String
         {
             if (v.trim().isEmpty())
                 return opt + " needs a VST3 bundle path or an LV2 URI";
             o.plugin = v.trim();
             return {};
         }},
    };

    // Flags that take no value. Each maps to the bool it sets, and the short forms point at the
    // same field.
    const std::map<juce::String, bool*> switches = {
        {"--quiet", &o.quiet},
        {"-q", &o.quiet},
        {"--help", &o.help},
        {"-h", &o.help},
        {"--list-parameters", &o.listParameters},
        {"--list-presets", &o.listPresets},
    };

    // After a bare "--", every later argument is taken as the input file, even one that starts
    // with a dash.
    bool onlyFilesFollow = false;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (!onlyFilesFollow && argument == "--")
        {
            onlyFilesFollow = true;
            continue;
        }

        // A lone "-" has length 1, so it is not treated as an option and goes on to the input-file
        // branch.
        if (!onlyFilesFollow && argument.startsWith("-") && argument.length() > 1)
        {
            // The option name is the text before any '='. A switch written with '=', such as
            // "--quiet=1", is not treated as a switch and, because it is not in withValue either,
            // ends as an unknown option.
            auto name = argument.upToFirstOccurrenceOf("=", false, false);
            if (auto s = switches.find(name); s != switches.end() && !argument.contains("="))
            {
                *s->second = true;
                continue;
            }
            auto handler = withValue.find(name);
            if (handler == withValue.end())
            {
                result.error = "unknown option " + quoted(argument) + " (see --help)";
                return result;
            }
            juce::String value;
            // The value comes from "--bpm=120" or from the next argument. The next argument is
            // consumed through ++i even when it starts with a dash, so "--out -x.wav" writes to
            // -x.wav.
            if (argument.contains("="))
                value = argument.fromFirstOccurrenceOf("=", false, false);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
            {
                result.error = name + " needs a value (see --help)";
                return result;
            }
            // The first handler that fails ends parsing, and later arguments are never read.
            if (auto error = handler->second(name, value); error.isNotEmpty())
            {
                result.error = error;
                return result;
            }
            continue;
        }

        // A second positional argument is an error, and the first one stays the input.
        if (o.input != juce::File())
        {
            result.error = "only one input file can be rendered at a time (got " +
                           quoted(o.input.getFileName()) + " and " + quoted(argument) + ")";
            return result;
        }
        o.input = fileFrom(argument);
    }

    // Each optional holds a value exactly when its option was given, whatever the number, so
    // giving both options is refused.
    if (o.bars && o.seconds)
    {
        result.error = "give either --bars or --seconds, not both";
        return result;
    }
    // Checked after the loop, so the order of the two options on the command line does not matter.
    if (o.presetName.isNotEmpty() && o.presetFile != juce::File())
    {
        result.error = "give either --preset or --preset-file, not both";
        return result;
    }

    if (!outGiven)
    {
        // For the demo, the output goes into workingDirectory. An input "song.aiff" gives
        // "song-brimvale.wav" in the same folder as the input.
        o.out = o.isDemo() ? workingDirectory.getChildFile("brimvale-demo.wav")
                           : o.input.getSiblingFile(o.input.getFileNameWithoutExtension() + "-brimvale.wav");
    }
    return result;
}

// Builds the usage text in one stream, inserting the two arguments into the --plugin lines.
juce::String helpText(const juce::String& defaultPlugin, const juce::String& defaultLv2Uri)
{
    juce::String text;
    text << "brimvale-render: runs KORVEN Brimvale over an audio file, or over a built-in demo, without a "
            "DAW.\n"
         << "\n"
         << "Usage: brimvale-render [INPUT] [options]\n"
         << "\n"
         << "INPUT is a mono or stereo WAV or AIFF file; it keeps its sample rate. Without INPUT the\n"
         << "built-in demo is rendered: sustained chords with a slow filter movement, synthesised here.\n"
         << "Without --preset the demo renders the Default preset with KickVolume -3 dB, so that its main\n"
         << "output stays below full scale (a --set of KickVolume overrides it).\n"
         << "\n"
         << "Host timing\n"
         << "  --bpm BPM               tempo, 1 to 999 (default 128)\n"
         << "  --time-signature N/D    time signature (default 4/4)\n"
         << "  --start QUARTERS        host position of the first sample, in quarter notes (default 0)\n"
         << "  --bars N                length in bars of the time signature (default: the input's length;\n"
         << "                          the demo: 8 bars); longer than the input pads it with silence\n"
         << "  --seconds S             length in seconds, instead of --bars (at most 4 hours)\n"
         << "  --sample-rate HZ        sample rate of the demo, 22050 to 384000 (default 48000)\n"
         << "  --block-size N          host block size, 1 to 65536 samples (default 512)\n"
         << "  --midi FILE             standard MIDI file whose events reach the plug-in sample-accurately.\n"
         << "                          Its positions are read in beats and played at --bpm, with its start\n"
         << "                          on the first rendered sample. Note-ons fire the kick only with\n"
         << "                          --set MidiNotes=1. (default: none)\n"
         << "\n"
         << "Plug-in settings (applied before the first sample: the preset, then every --set)\n"
         << "  --preset NAME           factory or user preset by name, case-insensitive (default: Default)\n"
         << "                          User presets are read from\n"
         << "                          ~/Documents/KORVEN/KORVEN Brimvale/Presets.\n"
         << "  --preset-file PATH      a .bvprs preset file instead of --preset\n"
         << "  --set Name=value        one parameter in its own units, e.g. --set KickTune=45 (Hz) or\n"
         << "                          --set GhostMode=1; repeatable. A value outside the parameter's range\n"
         << "                          is clamped, with a warning.\n"
         << "  --list-parameters       list the parameters with their units, ranges and defaults\n"
         << "  --list-presets          list the factory presets and the user presets found\n"
         << "\n"
         << "Plug-in\n"
         << "  --format vst3|lv2       plug-in format to host (default vst3)\n"
         << "  --plugin PATH|URI       the VST3 bundle to load (default: the one built with this program,\n"
         << "                          " << defaultPlugin << ")\n"
         << "                          or, with --format lv2, the LV2 URI (default " << defaultLv2Uri
         << "),\n"
         << "                          looked up in ~/.lv2, /usr/lib/lv2 and /usr/local/lib/lv2; the\n"
         << "                          default one also in the LV2 folder it was built in, so it needs\n"
         << "                          no installing (an installed copy comes first)\n"
         << "\n"
         << "Output (nothing is written when the command line or an input is wrong)\n"
         << "  --out PATH              main output, 24-bit WAV (default: INPUT-brimvale.wav beside the "
            "input;\n"
         << "                          for the demo brimvale-demo.wav in the current folder)\n"
         << "  --kick-out PATH         Output 2, the kick alone, 24-bit WAV (default: not written)\n"
         << "  --plot PATH             PNG picture: input, output and kick waveforms, the ducking gain and\n"
         << "                          the bar grid (default: not written)\n"
         << "  --plot-size WxH         size of the picture in pixels (default 1600x600)\n"
         << "  --quiet, -q             no progress bar and no summary; warnings and errors still appear\n"
         << "  --help, -h              this text\n"
         << "\n"
         << "How the summary and the plot measure\n"
         << "  Kicks fired: counted on a second, silent instance of the plug-in that plays the same\n"
         << "  pattern, transport and MIDI with a plain, short kick at full velocity, where every hit\n"
         << "  shows as a rise of the kick's level (a hit inside a loud tail may not show on your own\n"
         << "  kick). Hits closer than about 10 ms count as one. --quiet skips it.\n"
         << "  Ducking: the gain the track receives, measured from the audio rather than asked of the\n"
         << "  plug-in. The track part of the main output (the main output minus the kick of Output 2, or\n"
         << "  the main output alone with GhostMode on) is fitted to the input by least squares in\n"
         << "  64-sample windows; the make-up gain (CompressorMakeUp) is taken out, so 0 dB is no\n"
         << "  ducking. Windows whose input is below -80 dBFS carry no value. Average is over time.\n"
         << "\n"
         << "Exit status: 0 rendered; 1 the plug-in could not be loaded or a file not written;\n"
         << "2 a bad command line or input (one line on stderr says which).\n"
         << "\n"
         << "Examples\n"
         << "  brimvale-render --out out/demo.wav --kick-out out/demo-kick.wav --plot out/demo.png\n"
         << "  brimvale-render stem.wav --bpm 124 --preset \"two bars drop\" --set KickVolume=-46 "
            "--out stem-pumped.wav\n"
         << "  brimvale-render vocals.aiff --bpm 90 --midi kicks.mid --set MidiNotes=1 --set GhostMode=1 \\\n"
         << "      --kick-out vocals-kick.wav --plot vocals.png\n";
    return text;
}

} // namespace BrimvaleRender
