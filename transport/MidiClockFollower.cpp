#include "MidiClockFollower.h"

#include <algorithm>
#include <cmath>

namespace
{
// The jitter of USB MIDI interfaces is about a millisecond either way; a tick further than this from
// the fitted line is taken for a tempo change when the next one is too.
constexpr double outlierSeconds = 0.0025;
// The fit is too young to tell jitter from a change until it holds this many ticks.
constexpr int ticksBeforeOutliers = 6;
// How quickly the reported position is steered onto the fitted line: a difference is made up over
// this time (or over the stretch, when that is longer), at a tempo within half and twice the clock's.
constexpr double steeringSeconds = 0.05;
} // namespace

void MidiClockFollower::prepare(double newSampleRate)
{
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;
    outlierSamples = outlierSeconds * sampleRate;

    // Timed on the old sample count, or in samples of the old rate.
    clearTicks();
    fitPeriod = 0.0;
    residualSquares = 0.0;
    jumpPending = false;
    outPlaying = false;
    outRate = 0.0;
    // The clock counts and the song they map to stay. A running song stands until the next tick
    // says where the new count meets it; a clock that stays away for longer than lossSeconds from the
    // new count's start is lost, as at any other time.
    resumePending = running;
    tickSeen = running;
    lastTickSample = 0.0;
}

void MidiClockFollower::reset()
{
    clearTicks();
    fitPeriod = 0.0;
    clockCount = 0;
    tickSeen = false;
    running = false;
    startPending = false;
    jumpPending = false;
    resumePending = false;
    songTicks = 0.0;
    outPlaying = false;
    outPosition = 0.0;
    outRate = 0.0;
}

bool MidiClockFollower::isClockMessage(const uint8_t* data, int byteCount)
{
    if (data == nullptr || byteCount < 1)
        return false;
    const auto status = data[0];
    return status == 0xf8 || status == 0xfa || status == 0xfb || status == 0xfc || status == 0xf2;
}

bool MidiClockFollower::handleMessage(const uint8_t* data, int byteCount, int64_t sample)
{
    if (data == nullptr || byteCount < 1)
        return false;
    switch (data[0])
    {
    case 0xf8:
    {
        const bool stopped = checkLoss(sample);
        ++clockCount;
        addTick(clockCount, static_cast<double>(sample));
        lastTickSample = static_cast<double>(sample);
        tickSeen = true;
        if (startPending)
        {
            // The first tick after Start, Continue or a Song Position Pointer is the song's position.
            startPending = false;
            resumePending = false;
            running = true;
            countReference = clockCount;
            songReference = songTicks;
            startSample = static_cast<double>(sample);
            jumpPending = true;
            return true;
        }
        if (resumePending && running)
        {
            // The first tick on a new sample count: the song goes on from this tick's place in it.
            resumePending = false;
            songReference = songTicksAt(static_cast<double>(clockCount));
            countReference = clockCount;
            startSample = static_cast<double>(sample);
            jumpPending = true;
            return true;
        }
        return stopped;
    }
    case 0xfa:
    {
        songTicks = 0.0;
        startPending = true;
        const bool wasRunning = running;
        running = false;
        return wasRunning;
    }
    case 0xfb:
        if (!running)
            startPending = true;
        return false;
    case 0xfc:
    {
        startPending = false;
        if (!running)
            return false;
        songTicks = songTicksAt(static_cast<double>(clockCount)) + 1.0;
        running = false;
        return true;
    }
    case 0xf2:
    {
        // Two 7-bit data bytes; anything else is not a pointer.
        if (byteCount != 3 || data[1] > 0x7f || data[2] > 0x7f)
            return false;
        const int sixteenths = data[1] | (data[2] << 7);
        songTicks = static_cast<double>(sixteenths * ticksPerSixteenth);
        // While running, the song moves at the next tick.
        if (running)
            startPending = true;
        return false;
    }
    default:
        return false;
    }
}

bool MidiClockFollower::checkLoss(int64_t sample)
{
    if (!tickSeen || static_cast<double>(sample) - lastTickSample <= lossSeconds * sampleRate)
        return false;
    // Whatever comes next starts a new fit; the old one's tempo stands in until it knows one.
    clearTicks();
    tickSeen = false;
    if (!running)
        return false;
    songTicks = songTicksAt(static_cast<double>(clockCount)) + 1.0;
    running = false;
    return true;
}

void MidiClockFollower::clearTicks()
{
    first = 0;
    size = 0;
    outliersInARow = 0;
}

void MidiClockFollower::addTick(int64_t count, double sample)
{
    if (size >= ticksBeforeOutliers && fitPeriod > 0.0)
    {
        const double residual = sample - (fitSample + static_cast<double>(count - fitCount) * fitPeriod);
        // A sender noisier than USB's millisecond widens the band it may wander in.
        const double band = std::max(outlierSamples, 4.0 * std::sqrt(residualSquares));
        if (std::abs(residual) > band)
        {
            // Two ticks off the line in a row, on the same side: the tempo has changed. The fit
            // starts again from the first of them.
            const bool sameSide = outliersInARow > 0 && (residual > 0.0) == (lastOutlier > 0.0);
            outliersInARow = sameSide ? outliersInARow + 1 : 1;
            lastOutlier = residual;
            if (outliersInARow >= 2)
            {
                first = (first + size - 1) % window;
                size = 1;
                outliersInARow = 0;
            }
        }
        else
        {
            outliersInARow = 0;
            residualSquares += 0.05 * (residual * residual - residualSquares);
        }
    }

    if (size == window)
    {
        first = (first + 1) % window;
        --size;
    }
    const int slot = (first + size) % window;
    counts[static_cast<size_t>(slot)] = count;
    samples[static_cast<size_t>(slot)] = sample;
    ++size;
    fit();
}

void MidiClockFollower::fit()
{
    // Least squares around the newest tick, so the numbers stay small however long the clock runs.
    const auto newestSlot = static_cast<size_t>((first + size - 1) % window);
    const int64_t newestCount = counts[newestSlot];
    const double newestSample = samples[newestSlot];
    fitCount = newestCount;
    fitSample = newestSample;
    if (size < 2)
        return;

    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const auto slot = static_cast<size_t>((first + i) % window);
        sumX += static_cast<double>(counts[slot] - newestCount);
        sumY += samples[slot] - newestSample;
    }
    const double n = static_cast<double>(size);
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double sxx = 0.0;
    double sxy = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const auto slot = static_cast<size_t>((first + i) % window);
        const double x = static_cast<double>(counts[slot] - newestCount) - meanX;
        sxx += x * x;
        sxy += x * (samples[slot] - newestSample - meanY);
    }
    if (!(sxx > 0.0))
        return;
    const double slope = sxy / sxx;
    if (!(slope > 0.0))
        return;
    fitPeriod = slope;
    fitSample = newestSample + meanY - slope * meanX;
}

bool MidiClockFollower::usablePeriod(double period) const
{
    if (!(period > 0.0) || !std::isfinite(period))
        return false;
    const double bpm = bpmOfPeriod(period);
    return bpm >= slowestBpm && bpm <= fastestBpm;
}

double MidiClockFollower::getTempo() const
{
    return size >= 2 && usablePeriod(fitPeriod) ? bpmOfPeriod(fitPeriod) : 0.0;
}

double MidiClockFollower::fittedSongTicks(int64_t sample, double period) const
{
    if (size == 0)
        return songReference;
    const double count = static_cast<double>(fitCount) + (static_cast<double>(sample) - fitSample) / period;
    return songTicksAt(count);
}

MidiClockFollower::PositionInfo MidiClockFollower::positionAt(int64_t sample, int64_t maxLength,
                                                              double fallbackBpm)
{
    PositionInfo info;
    double period = fitPeriod;
    if (!(period > 0.0))
    {
        const double bpm = std::clamp(std::isfinite(fallbackBpm) ? fallbackBpm : 120.0, 20.0, 300.0);
        period = 60.0 * sampleRate / (bpm * ticksPerQuarter);
    }
    const bool usable = usablePeriod(period);

    if (!running || resumePending || !usable)
    {
        outPlaying = false;
        const double ticks = running ? songTicksAt(static_cast<double>(clockCount)) : songTicks;
        info.setIsPlaying(false);
        info.setPpqPosition(ticks / ticksPerQuarter);
        info.setBpm(usable ? bpmOfPeriod(period) : fallbackBpm);
        return info;
    }

    const double clockRate = 1.0 / (period * ticksPerQuarter);
    double position = 0.0;
    double rate = clockRate;
    if (jumpPending)
        position = (songReference + (static_cast<double>(sample) - startSample) / period) / ticksPerQuarter;
    else if (!outPlaying)
        position = fittedSongTicks(sample, period) / ticksPerQuarter;
    else
    {
        position = outPosition + static_cast<double>(sample - outSample) * outRate;
        const double target = fittedSongTicks(sample, period) / ticksPerQuarter;
        const double horizon = std::max(steeringSeconds * sampleRate, static_cast<double>(maxLength));
        rate = std::clamp(clockRate + (target - position) / horizon, 0.5 * clockRate, 2.0 * clockRate);
    }
    jumpPending = false;
    outPlaying = true;
    outSample = sample;
    outPosition = position;
    outRate = rate;

    info.setIsPlaying(true);
    info.setPpqPosition(position);
    info.setBpm(rate * 60.0 * sampleRate);
    return info;
}
