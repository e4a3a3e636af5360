#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/ProcessBlock.h"

#include <vector>

// Peak level of up to two channels over the most recent samples, as one reading per channel in decibels
// (never below -120 dB), or, with the decibel offset, on a 0 ... 100 scale: 0 at -100 dBFS and below,
// 100 at 0 dBFS, above 100 for louder peaks.
//
// Each call shifts its input into the channel's 1024-sample window, newest samples first, and measures
// the whole window. With calls of equal length that divide 1024 the window is exactly the last 1024
// samples; other lengths leave some older samples in it. Windows and readings persist across init().
// Audio thread only; the owner copies readings to wherever other threads read them.
class PeakMeter : public ProcessBlock
{
public:
    static constexpr unsigned long kChannels = 2;

    explicit PeakMeter(bool decibelOffset = false);

    // Updates the window and reading of `channel` (0 or 1; others are ignored) from in[0 ... n).
    // n = 0 changes nothing.
    virtual void process(float* in, unsigned long n, unsigned long channel, ProcessBlockParameters p = {});

    // The largest reading among the first `channels` channels (at least one).
    float getPeak() const;

    // The reading of one channel; 0 for a channel beyond the two.
    float getReading(unsigned long channel) const;

    // The channel's window, getWindowLength() samples, newest first.
    const float* getWindow(unsigned long channel) const;
    unsigned long getWindowLength() const { return windowLength; }

    void clear() override {}
    // Empties the windows, as a fresh meter's: for an owner that stopped metering for a while, so
    // that the audio it left out does not show as the most recent.
    void restart();

private:
    // The window is a chain of runs, newest first: each run is the samples that entered in one piece,
    // with their largest magnitude, and the run lengths add up to the window length. The window's peak
    // is the largest run peak, so a call only searches what it adds (and the kept part of a run it
    // cuts) instead of the whole window. The runs of a channel form a ring, newest at `newest`; the
    // peaks are kept in their own array so that their maximum is one vector search.
    struct RunChain
    {
        std::vector<unsigned long> lengths;
        std::vector<float> peaks;
        unsigned long newest = 0;
        unsigned long count = 0;
    };

    void shiftIn(unsigned long channel, const float* in, unsigned long count);
    float windowPeak(unsigned long channel) const;

    unsigned long windowLength = 1024;
    // Each window is the windowLength samples from windowStart in its 4096-sample buffer.
    Buffer<float> windows[kChannels];
    unsigned long windowStart[kChannels] = {Buffer<float>::kMaxSamples - 1024,
                                            Buffer<float>::kMaxSamples - 1024};
    bool offset;
    RunChain runs[kChannels];
    // The readings are worked out when they are read, not for every piece of audio that enters: an
    // owner reads once per slice (or never, for a meter kept only for inspection), while the audio
    // may arrive in several chunks. A channel that has taken audio since its last reading is stale;
    // an unchanged peak keeps its reading without another log10.
    mutable bool stale[kChannels] = {false, false};
    mutable float readings[kChannels] = {0.0f, 0.0f};
    mutable float readingPeaks[kChannels] = {-1.0f, -1.0f};
};
