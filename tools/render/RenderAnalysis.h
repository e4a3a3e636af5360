#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace BrimvaleRender
{

// Level of a stream of channels: peak and RMS over every sample of every channel.
struct LevelMeter
{
    void add(const float* const* channels, int channelCount, int n);
    double peakDb() const;
    double rmsDb() const;

    float peak = 0.0f;
    double sumOfSquares = 0.0;
    int64_t count = 0;
};

// Per picture column: the range of each waveform and of the ducking gain.
struct PlotColumn
{
    float inputMin = 0.0f, inputMax = 0.0f;
    float outputMin = 0.0f, outputMax = 0.0f;
    float kickMin = 0.0f, kickMax = 0.0f;
    float duckingMin = 0.0f, duckingMax = 0.0f; // dB; valid when duckingCount > 0
    double duckingSum = 0.0;
    int duckingCount = 0;
    bool touched = false;
};

// Counts the kicks of a probe render: a second instance of the plug-in, same transport, pattern
// and MIDI, whose kick is a plain cosine with the shortest decay, no drive, no click layer and all
// velocities at full scale. Every hit then starts an 8 ms rise of the kick's amplitude, also inside
// the tail of the hit before; the user's own kick may hide that rise (a loud, long tail takes a
// quiet hit without getting louder), which is why the count is not taken from it.
//
// A rise is a half-cycle whose peak is more than 3 % above the last half-cycle of the same sign
// (the two signs are compared apart, as the waveform is not symmetric); one hit rises over several
// half-cycles and is counted once, at the first, when the rise goes on to a hit's level (a quarter
// of full scale), which the faint layers that outlast the probe's body never reach. Hits closer
// than about 10 ms merge.
class KickCounter
{
public:
    explicit KickCounter(double sampleRate);

    // The probe's Output 2, from sample `start` on.
    void add(const float* kick, int64_t start, int n);
    // Ends the last half-cycle; onsets at or after `endSample` are not counted.
    void finish(int64_t endSample);

    const std::vector<int64_t>& onsets() const { return found; }

private:
    void endHalfCycle();

    int64_t silenceLength;
    int sign = 0;
    float peak = 0.0f;
    int64_t start = 0;
    float previousPeak[2] = {0.0f, 0.0f};
    bool armed = true;
    int64_t candidate = -1; // start of a rise not yet confirmed by its level
    int64_t silentRun = 0;
    std::vector<int64_t> found;
};

// Measures a render from its audio as it streams past, block by block: levels, the ducking gain
// and, when a picture is wanted, one column of ranges per pixel.
//
// Ducking: the track part of the main output is main - kick (the kick is mixed in unchanged from
// what Output 2 carries) or the main output alone when GhostMode keeps the kick out of it. Over
// each 64-sample window the gain g that best maps the input onto it, sum(track * in) / sum(in^2)
// over all channels, is the gain the track received there; the make-up gain is taken out of it.
class RenderAnalysis
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        int64_t totalSamples = 0;
        int plotColumns = 0;          // 0: no picture
        bool kickInMainOutput = true; // GhostMode off
        bool hasKickOutput = true;
        double makeUpDb = 0.0;
    };

    static constexpr int kDuckingWindow = 64;
    // Input windows quieter than this RMS carry no ducking value.
    static constexpr double kSilentInputDb = -80.0;
    // Floor of the reported ducking.
    static constexpr double kDuckingFloorDb = -120.0;

    explicit RenderAnalysis(const Settings& settings);

    // The next n samples. Output 2 may have fewer channels than the main bus; the track of main
    // channel c is matched with kick channel min(c, kickChannels - 1).
    void add(const float* const* input, int inputChannels, const float* const* main, int mainChannels,
             const float* const* kick, int kickChannels, int n);

    LevelMeter input;
    LevelMeter output;
    LevelMeter kick;

    // Deepest and time-averaged ducking in dB; nullopt when no window could be measured.
    std::optional<double> deepestDuckingDb() const;
    std::optional<double> averageDuckingDb() const;
    const std::vector<PlotColumn>& columns() const { return plot; }

private:
    void addDucking(const float* const* input, const float* const* main, const float* const* kick,
                    int channels, int kickChannelCount, int n);
    void addColumns(const float* const* input, int inputChannels, const float* const* main, int mainChannels,
                    const float* const* kick, int kickChannelCount, int n);
    void addDuckingWindow(double gainDb);
    PlotColumn* columnFor(int64_t sample);
    int64_t columnStart(size_t column) const;

    Settings settings;
    int64_t position = 0;

    // Ducking window being summed.
    double trackTimesInput = 0.0;
    double inputSquares = 0.0;
    int windowFill = 0;
    int64_t windowStart = 0;
    double deepest = 0.0;
    double duckingSum = 0.0;
    int64_t duckingWindows = 0;

    std::vector<PlotColumn> plot;
};

} // namespace BrimvaleRender
