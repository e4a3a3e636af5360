#pragma once

// Runs the built CLAP and LV2 inside Qtractor (Debian's qtractor, Qt and JACK), headless: JACK on its
// dummy driver under a server name of its own, Xvfb on a display of its own, the ALSA sequencer
// stand-in preloaded into Qtractor (which will not start its engine without a sequencer), a throw-away
// home folder with Qtractor's configuration, and a session file with each plug-in on a silent stereo
// track that plays into an output bus of its own. Our JACK client (brimvale_jack_recorder) drives the
// transport, which Qtractor follows, and records both buses beside Qtractor's metronome bus: the
// metronome starts each click on the exact frame of a beat of Qtractor's play head, so it is the beat
// grid the kicks are measured against. (JACK's own frame counter lags Qtractor's play head after an
// outside start, and so gives no grid.)

#include "AudioFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace QtractorHarness
{

enum class Format
{
    Clap,
    Lv2
};
const char* nameOf(Format format);
constexpr Format kFormats[] = {Format::Clap, Format::Lv2};

// A tempo from a bar line on (bars counted from 0).
struct TempoChange
{
    int bar;
    double bpm;
};

// What the test's session holds: the tempo map (4/4 throughout), the parameters both plug-ins start
// with where they differ from the defaults (by name, in the plug-in's own units, handed over as a
// saved state), or the plug-ins' saved states themselves (see savedStates).
struct SessionPlan
{
    std::string name;
    double bpm = 120.0;
    std::vector<TempoChange> changes;
    std::map<std::string, double> parameters;
    std::map<Format, juce::String> savedStates;
};

// One process of ours, ended by its id: SIGTERM, then SIGKILL when it has not gone after a while.
class Process
{
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts `argv` in a process group of its own with `environment` (complete), its output going to
    // `log`; an open `keepFd` is passed on to it as it is.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const juce::File& log, int keepFd = -1);
    bool running();
    // Waits up to `seconds` for it to end by itself; its exit code (128 + signal), or nothing.
    std::optional<int> wait(double seconds);
    // Ends it by its id: SIGTERM, up to `seconds` to go, then SIGKILL. Returns its exit code.
    int stop(double seconds);
    bool signal(int number) const;
    pid_t id() const { return pid; }

private:
    pid_t pid = -1;
    int status = 0;
};

// Where a transport start rolled in the recording: from `start` (the first frame of the first rolling
// cycle) to `end`.
struct Take
{
    int64_t start = 0;
    int64_t end = 0;
};

// One Qtractor run: what our JACK client recorded (each format's bus, stereo, then the metronome), the
// takes, and Qtractor's log.
struct Recording
{
    AudioFile audio;
    std::vector<Take> takes;
    juce::String log;

    // The recorded channels of a format's bus.
    std::vector<const std::vector<float>*> channelsOf(Format format) const;
    const std::vector<float>& metronome() const { return audio.channels.back(); }
};

class Rig
{
public:
    // Makes the home folder and starts Xvfb and JACK. A missing program or bundle, or a server that
    // does not come up, is a test failure (reported through gtest), never a skip: isReady() is then
    // false.
    Rig();
    // Ends every process it started, by its id. Keeps the folder, with the sessions, recordings and
    // logs, when the test failed (in the build folder's qtractor-failures/, named in the output) or
    // when BRIMVALE_KEEP_QTRACTOR_RUNS is set.
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    bool isReady() const { return ready; }

    // Writes the session file `plan` describes, in a folder of its own.
    juce::File writeSession(const SessionPlan& plan);

    // Opens `session` in Qtractor, plays `actions` (brimvale_jack_recorder's: locate:FRAME,
    // play:SECONDS, stop:SECONDS) and, when `save`, has Qtractor save the session before it is closed.
    // Nothing on a failure, which is reported.
    std::optional<Recording> run(const juce::File& session, const std::vector<std::string>& actions,
                                 bool save = false);

    double sampleRate() const { return 48000.0; }
    int blockSize() const { return 256; }

private:
    std::vector<std::string> environment() const;
    bool startXvfb();
    bool startJack();

    juce::File root;
    juce::File home;
    std::string display;
    std::string jackServer;
    Process xvfb;
    Process jack;
    bool ready = false;
    int runs = 0;
};

// The plug-ins' saved states in a session Qtractor saved: the text of each one's <config>, by format.
std::map<Format, juce::String> savedStates(const juce::File& session);
// The parameters (by name, in the plug-in's own units) in such a saved state, or nothing when it holds
// no state of ours.
std::optional<std::map<std::string, double>> parametersIn(Format format, const juce::String& config);
// A saved state of a plug-in whose parameters are the defaults but for `values` (by name, in the
// plug-in's own units), as Qtractor would have saved it.
juce::String stateConfigFor(Format format, const std::map<std::string, double>& values);

// Onsets of separate hits on the loudest of `channels`: samples above `threshold` after at least `gap`
// samples at or below it.
std::vector<int64_t> onsetsOf(const std::vector<const std::vector<float>*>& channels, float threshold,
                              int gap);

} // namespace QtractorHarness
