#include "Common/ProcessBlock/Analysis/PeakMeter.h"

#include "Common/Math/Memory.h"
#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PeakMeter::PeakMeter(bool decibelOffset) : offset(decibelOffset)
{
    for (RunChain& chain : runs)
    {
        // Every run holds at least one sample, so a full window has at most windowLength runs, plus the
        // one being added.
        chain.lengths.assign(windowLength + 1, 0);
        chain.peaks.assign(windowLength + 1, 0.0f);
        // The silent window the meter starts with.
        chain.lengths[0] = windowLength;
        chain.count = 1;
    }
}

void PeakMeter::process(float* in, unsigned long n, unsigned long channel, ProcessBlockParameters /*p*/)
{
    if (channel >= kChannels)
        return;
    for (unsigned long pos = 0; pos < n; pos += windowLength)
        shiftIn(channel, in + pos, std::min(windowLength, n - pos));
    if (n > 0)
        stale[channel] = true;
}

void PeakMeter::restart()
{
    for (unsigned long c = 0; c < kChannels; ++c)
    {
        SignalProcessing::clear(windows[c].get() + windowStart[c], windowLength);
        RunChain& chain = runs[c];
        chain.lengths[0] = windowLength;
        chain.peaks[0] = 0.0f;
        chain.newest = 0;
        chain.count = 1;
        stale[c] = true;
    }
}

float PeakMeter::getReading(unsigned long channel) const
{
    if (channel >= kChannels)
        return 0.0f;
    if (stale[channel])
    {
        stale[channel] = false;
        const float peak = windowPeak(channel);
        if (peak != readingPeaks[channel])
        {
            readingPeaks[channel] = peak;
            float reading = 20.0f * std::log10(std::max(peak, 0.000001f));
            if (offset)
                reading = static_cast<float>(std::max(static_cast<double>(reading + 100.0f), 0.0));
            readings[channel] = reading;
        }
    }
    return readings[channel];
}

void PeakMeter::shiftIn(unsigned long channel, const float* in, unsigned long count)
{
    // The window is the windowLength samples from `start` in a longer buffer, so adding samples in
    // front is a pointer move. Only when the front is used up does the part that stays get moved to
    // the buffer's end, once every (buffer length - window length) / count calls.
    float* storage = windows[channel].get();
    const unsigned long capacity = windows[channel].size();
    unsigned long& start = windowStart[channel];
    if (start < count)
    {
        const unsigned long kept = windowLength - count;
        std::memmove(storage + capacity - kept, storage + start, kept * sizeof(float));
        start = capacity - kept;
    }
    start -= count;
    float* window = storage + start;
    Memory::copy(in, window, count);

    RunChain& chain = runs[channel];
    const unsigned long ringSize = chain.lengths.size();
    chain.newest = chain.newest == 0 ? ringSize - 1 : chain.newest - 1;
    chain.lengths[chain.newest] = count;
    SignalProcessing::peak(window, chain.peaks[chain.newest], count);
    ++chain.count;

    // Drop the oldest runs that were pushed out; a run cut in the middle is searched again over the
    // part that stays, which now ends the window.
    unsigned long excess = count;
    while (excess > 0)
    {
        const unsigned long last = chain.newest + chain.count - 1;
        const unsigned long oldest = last < ringSize ? last : last - ringSize;
        if (chain.lengths[oldest] <= excess)
        {
            excess -= chain.lengths[oldest];
            --chain.count;
            continue;
        }
        chain.lengths[oldest] -= excess;
        excess = 0;
        const unsigned long kept = chain.lengths[oldest];
        SignalProcessing::peak(window + (windowLength - kept), chain.peaks[oldest], kept);
    }
}

float PeakMeter::windowPeak(unsigned long channel) const
{
    // The live runs occupy [newest, newest + count) of the ring, in at most two pieces.
    const RunChain& chain = runs[channel];
    const unsigned long ringSize = chain.peaks.size();
    const unsigned long first = std::min(chain.count, ringSize - chain.newest);
    float peak = 0.0f;
    float wrapped = 0.0f;
    SignalProcessing::peak(chain.peaks.data() + chain.newest, peak, first);
    SignalProcessing::peak(chain.peaks.data(), wrapped, chain.count - first);
    return std::max(peak, wrapped);
}

float PeakMeter::getPeak() const
{
    const unsigned long used =
        std::clamp<unsigned long>(static_cast<unsigned long>(std::max(channels, 1)), 1, kChannels);
    float peak = getReading(0);
    for (unsigned long c = 1; c < used; ++c)
        peak = std::max(peak, getReading(c));
    return peak;
}

const float* PeakMeter::getWindow(unsigned long channel) const
{
    const unsigned long c = std::min(channel, kChannels - 1);
    return windows[c].get() + windowStart[c];
}
