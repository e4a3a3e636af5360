#pragma once

// Runs the built plug-in inside Ardour: a throw-away home folder set up as a user's would be (the
// LV2 bundle linked into ~/.lv2, the VST3 bundle scanned, a float WAV export preset), Ardour's
// headless Lua session program run on tests/ardour/lua/brimvale_session.lua, and the exported WAVs
// read back.

#include "AudioFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ArdourHarness
{

enum class Format
{
    LV2,
    VST3
};

const char* nameOf(Format format);

enum class Alignment
{
    OnTheSignal,
    AsWritten
};

// An export read back and aligned on the sample where its range began to roll.
struct Export
{
    AudioFile audio;
    juce::File file;
    // Silent samples Ardour wrote before the range: its export sometimes begins with the stopped
    // cycle before the range (272 samples with 1024-sample cycles). The session's test signal is
    // silent while the transport stands and never silent while it rolls, so its first sound marks
    // the range's start.
    int64_t leadIn = 0;

    std::string describe() const;
};

// What one run of the session script left: its exit code, everything Ardour printed, the folder the
// exports went to, and how long it took.
struct Run
{
    int exitCode = -1;
    bool timedOut = false;
    juce::String output;
    juce::File folder;
    // Wall time of every attempt together, and how many attempts Ardour needed (see ArdourHome::run).
    double seconds = 0.0;
    int attempts = 0;

    // True when the script printed BRIMVALE DONE and exited cleanly.
    bool succeeded() const;
    // The export NAME.wav from the range's first sample (found by the test signal's first sound, or
    // the file as written), `length` samples long, or nothing (and a test failure naming the file)
    // when it is missing, unreadable or too short.
    std::optional<Export> exported(const juce::String& name, int64_t length,
                                   Alignment alignment = Alignment::OnTheSignal) const;
    // The values the script reported as "BRIMVALE VALUE phase name value".
    std::map<juce::String, double> values(const juce::String& phase) const;
    // The script's own lines and Ardour's errors, for a failure message.
    juce::String summary() const;
};

class ArdourHome
{
public:
    // Builds the home folder (the plug-in's bundles, the session script's test signal and export
    // preset) and scans the VST3 there. A missing Ardour, scanner or bundle is a test
    // failure (reported through gtest), never a skip: isReady() is then false.
    ArdourHome();
    // Keeps the home folder, with every session, export and Ardour log, when the test failed (in the
    // build folder's ardour-failures/, named in the output) or when BRIMVALE_KEEP_ARDOUR_RUNS is set.
    ~ArdourHome();

    ArdourHome(const ArdourHome&) = delete;
    ArdourHome& operator=(const ArdourHome&) = delete;

    bool isReady() const { return ready; }

    // Runs `ardour7-lua brimvale_session.lua COMMAND FORMAT OUTDIR ARGS...` in a fresh output folder,
    // again when Ardour crashed.
    Run run(const juce::String& command, Format format, const juce::StringArray& arguments);

private:
    // Runs a program with this home's environment; its standard output and error go to `log`.
    int runProgram(const juce::StringArray& argv, const juce::File& log, int timeoutSeconds, bool& timedOut);

    juce::File root;
    juce::File home;
    bool ready = false;
    int runs = 0;
};

} // namespace ArdourHarness
