// brimvale-render end to end: every test runs the built program, as a user would, with HOME
// pointing at a temporary folder, and checks what it wrote and printed.

#include "AudioFile.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

constexpr int kBeat = 24000; // samples per beat at 120 BPM and 48 kHz

struct RunResult
{
    int exitCode = -1;
    juce::String out;
    juce::String err;
};

juce::String shellQuoted(const juce::String& text)
{
    return "'" + text.replace("'", "'\\''") + "'";
}

void writeWav(const juce::File& file, int channels, int samples, double sampleRate = 48000.0)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        new juce::FileOutputStream(file), sampleRate, static_cast<unsigned int>(channels), 24, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> silence(channels, samples);
    silence.clear();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(silence, 0, samples));
}

// Samples where a hit starts: a non-zero sample after at least 64 silent ones (or at the start).
std::vector<int> onsets(const std::vector<float>& signal)
{
    std::vector<int> found;
    int silent = 64;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        if (signal[i] != 0.0f)
        {
            if (silent >= 64)
                found.push_back(static_cast<int>(i));
            silent = 0;
        }
        else
        {
            ++silent;
        }
    }
    return found;
}

float peakOf(const AudioFile& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio.channels)
        for (float x : channel)
            peak = std::max(peak, std::abs(x));
    return peak;
}

float largestDifference(const AudioFile& a, const AudioFile& b)
{
    EXPECT_EQ(a.channels.size(), b.channels.size());
    EXPECT_EQ(a.length(), b.length());
    float difference = 0.0f;
    for (size_t c = 0; c < std::min(a.channels.size(), b.channels.size()); ++c)
        for (size_t i = 0; i < std::min(a.length(), b.length()); ++i)
            difference = std::max(difference, std::abs(a.channels[c][i] - b.channels[c][i]));
    return difference;
}

// One line of the summary, such as "kicks      8 fired".
juce::String summaryLine(const RunResult& run, const juce::String& key)
{
    for (const auto& line : juce::StringArray::fromLines(run.out))
    {
        if (line.trimStart().startsWith(key + " "))
            return line.trim();
    }
    return {};
}

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("brimvale-render-test", "", false);
        ASSERT_TRUE(root.createDirectory());
        home = root.getChildFile("home");
        in = root.getChildFile("in");
        out = root.getChildFile("out");
        ASSERT_TRUE(home.createDirectory());
        ASSERT_TRUE(in.createDirectory());
        ASSERT_TRUE(out.createDirectory());
    }

    void TearDown() override { root.deleteRecursively(); }

    // Runs brimvale-render in the out folder with HOME (and the XDG folders) inside the test's own.
    RunResult render(const juce::StringArray& arguments)
    {
        const auto stdoutFile = root.getChildFile("stdout.txt");
        const auto stderrFile = root.getChildFile("stderr.txt");
        juce::String command;
        command << "cd " << shellQuoted(out.getFullPathName()) << " && env -u XDG_DOCUMENTS_DIR"
                << " HOME=" << shellQuoted(home.getFullPathName())
                << " XDG_CONFIG_HOME=" << shellQuoted(home.getChildFile(".config").getFullPathName())
                << " XDG_DATA_HOME=" << shellQuoted(home.getChildFile(".local/share").getFullPathName())
                << " " << shellQuoted(BRIMVALE_RENDER_PROGRAM);
        for (const auto& argument : arguments)
            command << " " << shellQuoted(argument);
        command << " > " << shellQuoted(stdoutFile.getFullPathName()) << " 2> "
                << shellQuoted(stderrFile.getFullPathName());

        const int status = std::system(command.toRawUTF8());
        RunResult run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = stdoutFile.loadFileAsString();
        run.err = stderrFile.loadFileAsString();
        stdoutFile.deleteFile();
        stderrFile.deleteFile();
        return run;
    }

    AudioFile renderedWav(const juce::String& name)
    {
        auto audio = AudioFile::read(out.getChildFile(name));
        EXPECT_TRUE(audio.has_value()) << name << " was not written";
        return audio.value_or(AudioFile{});
    }

    void writeUserPreset(const juce::String& name, const juce::String& dictionary)
    {
        const auto folder = home.getChildFile("Documents/KORVEN/KORVEN Brimvale/Presets");
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(
            folder.getChildFile(name + ".bvprs")
                .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                 "<dict>\n" +
                                 dictionary + "</dict>\n</plist>\n"));
    }

    // Every file below the test's folder, relative to it.
    std::set<juce::String> allFiles() const
    {
        std::set<juce::String> files;
        for (const auto& entry :
             juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
            files.insert(entry.getFile().getRelativePathFrom(root));
        return files;
    }

    juce::File root, home, in, out;
};

const juce::StringArray kickAt120 = {"--bpm", "120", "--sample-rate", "48000"};

juce::StringArray join(juce::StringArray a, const juce::StringArray& b)
{
    a.addArray(b);
    return a;
}

juce::StringArray stepsOff()
{
    juce::StringArray arguments;
    for (int step = 1; step <= 16; ++step)
        arguments.addArray({"--set", "Step" + juce::String(step).paddedLeft('0', 2) + "=0"});
    return arguments;
}

} // namespace

// The command scripts/run.sh runs: the demo with its own kick level, with all three outputs.
TEST_F(RenderTest, MainJobRendersTheDemoIntoAllThreeOutputs)
{
    const auto run = render({"--out", "demo.wav", "--kick-out", "demo-kick.wav", "--plot", "demo.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The plug-in's default kick alone peaks above full scale; the demo lowers it, says so, and its
    // main output stays below full scale, so nothing is clipped in the 24-bit file.
    EXPECT_EQ(summaryLine(run, "demo"),
              "demo       KickVolume -3dB, so that the main output stays below full "
              "scale (--set overrides it)");
    EXPECT_TRUE(summaryLine(run, "preset").endsWith("differs from the defaults in KickVolume -3dB"))
        << summaryLine(run, "preset");
    EXPECT_TRUE(summaryLine(run, "output").startsWith("output     peak -")) << summaryLine(run, "output");
    EXPECT_FALSE(run.err.contains("clipped")) << run.err;

    const auto main = renderedWav("demo.wav");
    const auto kick = renderedWav("demo-kick.wav");
    // 8 bars of 4/4 at 128 BPM and 48 kHz.
    EXPECT_EQ(main.length(), 720000u);
    EXPECT_EQ(main.sampleRate, 48000.0);
    EXPECT_EQ(main.bits, 24);
    EXPECT_EQ(main.channels.size(), 2u);
    EXPECT_EQ(kick.length(), 720000u);
    EXPECT_LT(peakOf(main), 0.999f);
    // One kick per beat; the 33rd, the next bar's downbeat, starts on the very last sample.
    const auto hits = onsets(kick.channels[0]);
    ASSERT_EQ(hits.size(), 33u);
    EXPECT_EQ(hits.back(), 719999);
    EXPECT_EQ(summaryLine(run, "kicks"), "kicks      33 fired");

    // The track is in the main output and is ducked: the summary measured it from the audio.
    EXPECT_GT(largestDifference(main, kick), 0.05f);
    const auto ducking = summaryLine(run, "ducking");
    ASSERT_TRUE(ducking.startsWith("ducking    deepest -")) << ducking;
    EXPECT_LT(ducking.fromFirstOccurrenceOf("deepest ", false, false).getDoubleValue(), -6.0);

    // Every written path is printed.
    for (const auto* name : {"demo.wav", "demo-kick.wav", "demo.png"})
        EXPECT_TRUE(run.out.contains(out.getChildFile(name).getFullPathName())) << name;

    auto stream = out.getChildFile("demo.png").createInputStream();
    ASSERT_NE(stream, nullptr);
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.canUnderstand(*stream));
    stream->setPosition(0);
    const auto image = png.decodeImage(*stream);
    EXPECT_EQ(image.getWidth(), 1600);
    EXPECT_EQ(image.getHeight(), 600);
}

// The clock fires a step on the sample whose next position reaches the step: sample 0 for the
// first step, then one sample before each following beat, down to the third bar's first beat on
// the last sample of two bars.
std::vector<int> defaultStepsOverTwoBarsAt120()
{
    std::vector<int> expected = {0};
    for (int beat = 1; beat <= 8; ++beat)
        expected.push_back(beat * kBeat - 1);
    return expected;
}

TEST_F(RenderTest, KickOnsetsSitOnTheClocksSamplesAt120BpmAnd48kHz)
{
    // One-sample host blocks: the host's own position reaches the clock on every sample.
    const auto run = render(
        join(kickAt120, {"--bars", "2", "--block-size", "1", "--out", "main.wav", "--kick-out", "kick.wav"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto kick = renderedWav("kick.wav");
    ASSERT_EQ(kick.length(), static_cast<size_t>(8 * kBeat));
    EXPECT_EQ(onsets(kick.channels[0]), defaultStepsOverTwoBarsAt120());
    EXPECT_EQ(onsets(kick.channels[1]), defaultStepsOverTwoBarsAt120());
    EXPECT_EQ(summaryLine(run, "kicks"), "kicks      9 fired");
}

TEST_F(RenderTest, GhostModeKeepsTheKickOutOfTheMainOutputOnly)
{
    // Silence in, mono: the main output is the kick alone, and nothing with GhostMode on.
    writeWav(in.getChildFile("silence.wav"), 1, 4 * kBeat);
    const auto input = in.getChildFile("silence.wav").getFullPathName();

    const auto plain = render(join(kickAt120, {input, "--out", "plain.wav", "--kick-out", "plain-kick.wav"}));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto ghost = render(join(
        kickAt120, {input, "--set", "GhostMode=1", "--out", "ghost.wav", "--kick-out", "ghost-kick.wav"}));
    ASSERT_EQ(ghost.exitCode, 0) << ghost.err;

    const auto plainMain = renderedWav("plain.wav");
    const auto plainKick = renderedWav("plain-kick.wav");
    ASSERT_EQ(plainMain.channels.size(), 1u); // the layout follows the mono input
    ASSERT_EQ(plainKick.channels.size(), 1u);
    EXPECT_GT(peakOf(plainKick), 0.1f);
    EXPECT_EQ(largestDifference(plainMain, plainKick), 0.0f);

    EXPECT_EQ(peakOf(renderedWav("ghost.wav")), 0.0f);
    EXPECT_EQ(largestDifference(renderedWav("ghost-kick.wav"), plainKick), 0.0f);
    EXPECT_EQ(summaryLine(ghost, "kicks"), "kicks      5 fired");
}

// The ducking is measured on the main output with the kick of Output 2 taken out, or on the main
// output alone when GhostMode keeps the kick out of it; both must find the same gain.
TEST_F(RenderTest, DuckingMeasuresTheSameWithTheKickMixedInOrGhosted)
{
    const auto mixed = render({"--bars", "2", "--out", "mixed.wav"});
    ASSERT_EQ(mixed.exitCode, 0) << mixed.err;
    const auto ghosted = render({"--bars", "2", "--set", "GhostMode=1", "--out", "ghosted.wav"});
    ASSERT_EQ(ghosted.exitCode, 0) << ghosted.err;

    const auto ducking = summaryLine(mixed, "ducking");
    EXPECT_TRUE(ducking.startsWith("ducking    deepest -")) << ducking;
    EXPECT_EQ(ducking, summaryLine(ghosted, "ducking"));
    EXPECT_NE(summaryLine(mixed, "output"), summaryLine(ghosted, "output"));
}

TEST_F(RenderTest, PresetsAndSetsChangeTheRenderAsTheySay)
{
    const auto args = [](const juce::String& name, juce::StringArray more)
    {
        return join(
            join(kickAt120, {"--bars", "1", "--kick-out", name + "-kick.wav", "--out", name + ".wav"}), more);
    };

    // A factory preset by name, in any case, is the factory file.
    ASSERT_EQ(render(args("default", {})).exitCode, 0);
    const auto byName = render(args("punch", {"--preset", "pUNCH"}));
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_TRUE(byName.out.contains("Punch (factory)"));
    const auto byFile = render(
        args("punch-file", {"--preset-file", juce::String(BRIMVALE_TEST_PRESET_FOLDER) + "/Punch.bvprs"}));
    ASSERT_EQ(byFile.exitCode, 0) << byFile.err;
    EXPECT_EQ(largestDifference(renderedWav("punch.wav"), renderedWav("punch-file.wav")), 0.0f);
    EXPECT_EQ(largestDifference(renderedWav("punch-kick.wav"), renderedWav("punch-file-kick.wav")), 0.0f);
    // Punch fires on steps 1, 7, 12 and 15 instead of 1, 5, 9 and 13.
    EXPECT_EQ(onsets(renderedWav("punch-kick.wav").channels[0]).size(), 4u);
    EXPECT_NE(onsets(renderedWav("punch-kick.wav").channels[0]),
              onsets(renderedWav("default-kick.wav").channels[0]));

    // A user preset is found in the documents folder; what it leaves out takes the default, so
    // its render is the default one with only the kick 12 dB lower.
    writeUserPreset("Quiet Kick", "<key>KickVolume</key>\n<real>-12</real>\n");
    const auto user = render(args("user", {"--preset", "quiet kick"}));
    ASSERT_EQ(user.exitCode, 0) << user.err;
    EXPECT_TRUE(user.out.contains("Quiet Kick (user)"));
    ASSERT_EQ(render(args("set", {"--set", "KickVolume=-12"})).exitCode, 0);
    EXPECT_EQ(largestDifference(renderedWav("set-kick.wav"), renderedWav("user-kick.wav")), 0.0f);
    EXPECT_EQ(largestDifference(renderedWav("set.wav"), renderedWav("user.wav")), 0.0f);

    // --set takes the parameter's own units (dB here; the default kick itself clips the file, so
    // compare two quieter ones), and wins over the preset and over the demo's own kick level.
    const auto six = render(args("six", {"--set", "KickVolume=-6"}));
    ASSERT_EQ(six.exitCode, 0) << six.err;
    EXPECT_EQ(summaryLine(six, "demo"), "");
    const float sixPeak = peakOf(renderedWav("six-kick.wav"));
    EXPECT_NEAR(peakOf(renderedWav("user-kick.wav")) / sixPeak, std::pow(10.0f, -6.0f / 20.0f), 1.0e-3f);
    ASSERT_EQ(render(args("override", {"--preset", "Quiet Kick", "--set", "kickvolume=-6"})).exitCode, 0);
    EXPECT_EQ(largestDifference(renderedWav("override-kick.wav"), renderedWav("six-kick.wav")), 0.0f);

    // A value outside the range is clamped to it, with a warning.
    const auto clamped = render(args("clamped", {"--set", "KickVolume=-99"}));
    ASSERT_EQ(clamped.exitCode, 0) << clamped.err;
    EXPECT_TRUE(clamped.err.contains("warning: --set: KickVolume -99 is outside -46 ... 6; clamped to -46"))
        << clamped.err;
    ASSERT_EQ(render(args("lowest", {"--set", "KickVolume=-46"})).exitCode, 0);
    EXPECT_EQ(largestDifference(renderedWav("clamped-kick.wav"), renderedWav("lowest-kick.wav")), 0.0f);
    EXPECT_NEAR(peakOf(renderedWav("lowest-kick.wav")) / sixPeak, std::pow(10.0f, -40.0f / 20.0f), 1.0e-4f);
}

TEST_F(RenderTest, MidiNotesFireKicksAtTheirPositionsAtTheRenderTempo)
{
    // Notes at quarter notes 0.5, 1.75, 3 and 3.125; the file's own tempo (100 BPM) is not the
    // render's. The last note falls into the loud tail of the one before.
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(600000), 0.0);
    for (const double quarter : {0.5, 1.75, 3.0, 3.125})
    {
        track.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(110)), quarter * 960.0);
        track.addEvent(juce::MidiMessage::noteOff(1, 36), quarter * 960.0 + 240.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(960);
    midi.addTrack(track);
    const auto midiFile = in.getChildFile("kicks.mid");
    {
        juce::FileOutputStream stream(midiFile);
        ASSERT_TRUE(midi.writeTo(stream));
    }

    const auto common =
        join(join(kickAt120, {"--bars", "1", "--midi", midiFile.getFullPathName()}), stepsOff());
    const auto on = render(join(common, {"--set", "MidiNotes=1", "--kick-out", "on.wav"}));
    ASSERT_EQ(on.exitCode, 0) << on.err;
    // Hits from silence, where the kick output shows them sample-exactly ...
    EXPECT_EQ(onsets(renderedWav("on.wav").channels[0]),
              (std::vector<int>{kBeat / 2, 7 * kBeat / 4, 3 * kBeat}));
    // ... and the count includes the hit inside a tail.
    EXPECT_EQ(summaryLine(on, "kicks"), "kicks      4 fired");

    const auto off = render(join(common, {"--kick-out", "off.wav"}));
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_TRUE(off.err.contains("MidiNotes is off")) << off.err;
    EXPECT_EQ(peakOf(renderedWav("off.wav")), 0.0f);
}

TEST_F(RenderTest, PlotHasTheRequestedSize)
{
    const auto run = render({"--bars", "2", "--plot", "small.png", "--plot-size", "800x300"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto stream = out.getChildFile("small.png").createInputStream();
    ASSERT_NE(stream, nullptr);
    const auto image = juce::PNGImageFormat().decodeImage(*stream);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 800);
    EXPECT_EQ(image.getHeight(), 300);

    // Not a blank picture: the waveforms, the grid and the text give it many colours.
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert(image.getPixelAt(x, y).getARGB());
    EXPECT_GT(colours.size(), 20u);
}

TEST_F(RenderTest, BadInputExitsWithOneLineAndWritesNothing)
{
    writeWav(in.getChildFile("silence.wav"), 2, 4800);
    ASSERT_TRUE(in.getChildFile("notes.wav").replaceWithText("not audio at all"));
    ASSERT_TRUE(in.getChildFile("song.mp3").replaceWithText("ID3 but not really"));
    ASSERT_TRUE(in.getChildFile("not-midi.mid").replaceWithText("MThd? no"));
    const auto silence = in.getChildFile("silence.wav").getFullPathName();
    const auto path = [this](const char* name) { return in.getChildFile(name).getFullPathName(); };

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{path("missing.wav")}, "input not found"},
        {{in.getFullPathName()}, "it is a folder"},
        {{path("notes.wav")}, "unsupported input format"},
        {{path("song.mp3")}, "unsupported input format"},
        {{"--preset", "No Such Preset"}, "unknown preset 'No Such Preset'"},
        {{"--preset-file", path("missing.bvprs")}, "preset file not found"},
        {{"--preset-file", path("notes.wav")}, "is not a preset file"},
        {{"--set", "KickTone=40"}, "unknown parameter 'KickTone'"},
        {{"--set", "KickTune=loud"}, "'loud' is not a number"},
        {{"--set", "KickTune"}, "--set needs Name=value"},
        {{"--bpm", "fast"}, "--bpm needs a number"},
        {{"--bpm", "0"}, "--bpm must be between 1 and 999 BPM"},
        {{"--bpm", "1000"}, "--bpm must be between 1 and 999 BPM"},
        {{"--block-size", "0"}, "--block-size must be between 1 and 65536"},
        {{"--block-size", "65537"}, "--block-size must be between 1 and 65536"},
        {{"--time-signature", "4/3"}, "power-of-two"},
        {{"--bars", "2", "--seconds", "3"}, "either --bars or --seconds"},
        {{"--loud"}, "unknown option '--loud'"},
        {{"--midi", path("missing.mid")}, "MIDI file not found"},
        {{"--midi", path("not-midi.mid")}, "is not a standard MIDI file"},
        {{silence, "--out", silence}, "would overwrite the input"},
        {{silence, "--kick-out", silence}, "would overwrite the input"},
        {{"--out", root.getChildFile("nowhere/main.wav").getFullPathName()}, "does not exist"},
        {{"--kick-out", root.getChildFile("nowhere/kick.wav").getFullPathName()}, "does not exist"},
        {{"--plot", root.getChildFile("nowhere/plot.png").getFullPathName()}, "does not exist"},
        {{"--out", "same.wav", "--kick-out", "same.wav"}, "name the same file"},
        {{"--plugin", path("Missing.vst3")}, "no VST3 plug-in at"},
        // Only the default URI is looked for in the build's folder; another one is not found.
        {{"--format", "lv2", "--plugin", "urn:brimvale:missing"},
         "LV2 plug-in urn:brimvale:missing not found"},
    };

    const auto before = allFiles();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const auto run = render(join(c.arguments, {"--bars", "1"}));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.startsWith("brimvale-render: error: ")) << run.err;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err;
        EXPECT_EQ(juce::StringArray::fromLines(run.err.trimEnd()).size(), 1) << run.err;
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
        // Nothing written: no output, no temporary file, and the plug-in was never loaded.
        EXPECT_EQ(allFiles(), before);
    }
}

TEST_F(RenderTest, Lv2RenderMatchesVst3Render)
{
    const juce::File bundle(BRIMVALE_TEST_LV2_BUNDLE);
    if (juce::String(BRIMVALE_TEST_LV2_BUNDLE).isEmpty() || !bundle.isDirectory())
        GTEST_SKIP() << "this build has no LV2 bundle";

    // Nothing installed: an empty ~/.lv2, so the renderer must find the bundle where it was built.
    ASSERT_TRUE(home.getChildFile(".lv2").createDirectory());

    // Settings through every kind of parameter: curved (release), discrete (steps per beat,
    // groove), plain continuous ones and a switch.
    const juce::StringArray settings = {"--bpm",  "124",
                                        "--bars", "2",
                                        "--set",  "CompressorRelease=500",
                                        "--set",  "StepsPerBeat=3",
                                        "--set",  "Groove=60",
                                        "--set",  "KickTune=45",
                                        "--set",  "CompressorThreshold=-30",
                                        "--set",  "MidiNotes=1",
                                        "--set",  "Step02=90"};
    const auto vst3 = render(join(settings, {"--out", "vst3.wav", "--kick-out", "vst3-kick.wav"}));
    ASSERT_EQ(vst3.exitCode, 0) << vst3.err;
    const auto lv2 =
        render(join(settings, {"--format", "lv2", "--out", "lv2.wav", "--kick-out", "lv2-kick.wav"}));
    ASSERT_EQ(lv2.exitCode, 0) << lv2.err;
    EXPECT_TRUE(lv2.out.contains("LV2")) << lv2.out;
    EXPECT_TRUE(lv2.out.contains(bundle.getFullPathName())) << lv2.out;

    // Within float rounding, which the 24-bit files keep to a step or two.
    const float step = 1.0f / 8388608.0f;
    EXPECT_LE(largestDifference(renderedWav("lv2.wav"), renderedWav("vst3.wav")), 2.0f * step);
    EXPECT_LE(largestDifference(renderedWav("lv2-kick.wav"), renderedWav("vst3-kick.wav")), 2.0f * step);
    EXPECT_EQ(summaryLine(lv2, "kicks"), summaryLine(vst3, "kicks"));
    EXPECT_GT(peakOf(renderedWav("vst3-kick.wav")), 0.1f);
}
