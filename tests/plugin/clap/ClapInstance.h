#pragma once

#include <clap/clap.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small CLAP host on the plain C API, as Bitwig Studio or REAPER drive a plug-in: it opens the
// built .clap, creates the plug-in by its id, activates it, and processes blocks with a transport,
// note events and parameter events. One instance is one plug-in; the .clap stays loaded for the
// whole program, as hosts keep a module loaded while any of its plug-ins may come back.
class ClapInstance
{
public:
    // A note-on or parameter change at `time` samples into the next block.
    struct Event
    {
        uint32_t time = 0;
        int16_t noteKey = -1; // a note-on when >= 0
        double velocity = 1.0;
        clap_id parameter = CLAP_INVALID_ID; // a parameter change when valid
        double value = 0.0;
    };

    // What one render produced: the main output and Output 2, per channel.
    struct Render
    {
        std::vector<std::vector<float>> main;
        std::vector<std::vector<float>> second;
    };

    ClapInstance(const std::string& clapFile, const char* pluginId, double sampleRate, uint32_t maxBlockSize);
    ~ClapInstance();

    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    // Empty once the plug-in is created and activated; otherwise what went wrong.
    const std::string& error() const { return failure; }

    const clap_plugin* plugin() const { return instance; }
    const clap_plugin_params* params() const;
    const clap_plugin_state* state() const;
    const clap_plugin_audio_ports* audioPorts() const;

    // The parameter's CLAP id by its name; CLAP_INVALID_ID when there is none.
    clap_id parameterId(const std::string& name) const;
    // The text the plug-in shows for a value of a parameter.
    std::string text(clap_id id, double value) const;

    // Transport: playing (or stopped) from `beats` at `bpm` in 4/4; each processed block moves the
    // position on while it plays. jumpTo() moves the song position as a host's locate does.
    void startTransport(double bpm, bool playing = true, double beats = 0.0);
    void jumpTo(double beats) { positionInBeats = beats; }

    // Processes `frames` (<= the maximum block size) of silence, or of `input` when set, with the
    // given events, and appends the outputs to `into`.
    void process(uint32_t frames, const std::vector<Event>& events, Render& into,
                 const std::function<float(int channel, int64_t sample)>& input = nullptr);

    // Hands parameter changes over outside processing (clap_plugin_params::flush).
    void flush(const std::vector<Event>& events);

    // Renders `totalSamples` in blocks of `blockSize`; `beforeBlock(start)` may move the transport
    // and returns the events of the block that starts at sample `start`.
    Render render(int totalSamples, int blockSize,
                  const std::function<std::vector<Event>(int start)>& beforeBlock = nullptr);

private:
    struct EventList;

    clap_host host{};
    const clap_plugin* instance = nullptr;
    bool activated = false;
    bool processing = false;
    std::string failure;

    double rate;
    uint32_t maxFrames;
    double tempo = 120.0;
    bool transportPlaying = false;
    double positionInBeats = 0.0;
    int64_t samplesProcessed = 0;
};
