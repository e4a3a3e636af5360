/*
 * Measures rendered audio block by block. RenderAnalysis::add feeds three LevelMeters, then the
 * ducking estimate when the track can be separated from the kick, then per-column ranges for the
 * picture, and only afterwards advances position, which both helpers read as the index of the
 * block's first sample. Ducking sums persist between calls, so a 64-sample window can span block
 * boundaries. KickCounter runs separately on the probe's kick output, following half-cycles by
 * sign to find onsets. Reductions use JUCE's min/max search and eight-lane float sums.
 */
#include "RenderAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace BrimvaleRender
{

namespace
{

// Zero amplitude gives minus infinity rather than a NaN from log10(0).
double toDb(double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

// A kick is heard from this level on (-80 dBFS).
constexpr float kKickAudible = 1.0e-4f;
// A half-cycle this much louder than the last of its sign is a new hit's attack ...
constexpr float kAttackRise = 1.03f;
// ... once the attack reaches this level: every hit of the probe rises to full scale.
constexpr float kHitLevel = 0.25f;

// The reductions below run over every rendered sample. Extremes come from JUCE's vector code; the
// sums are written in eight independent lanes, which single running sums would keep serial.
constexpr int kLanes = 8;

float peakOf(const float* x, int n)
{
    if (n <= 0)
        return 0.0f;
    const auto range = juce::FloatVectorOperations::findMinAndMax(x, n);
    // The peak is the larger magnitude of the extremes: min -0.8 and max 0.5 give 0.8.
    return std::max(-range.getStart(), range.getEnd());
}

void minMaxOf(const float* x, int n, float& low, float& high)
{
    if (n <= 0)
        return;
    const auto range = juce::FloatVectorOperations::findMinAndMax(x, n);
    // Columns start at 0/0, so every plotted range includes zero.
    low = std::min(low, range.getStart());
    high = std::max(high, range.getEnd());
}

// Sum of a[i] * b[i]; in float within the block, which is short, and returned as a double.
double dot(const float* a, const float* b, int n)
{
    float lanes[kLanes] = {};
    int i = 0;
    // Whole strides of eight go into the lanes; the remaining samples, fewer than eight, are added
    // in double after the lanes are combined.
    for (; i + kLanes <= n; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
            lanes[k] += a[i + k] * b[i + k];
    double sum = 0.0;
    for (int k = 0; k < kLanes; ++k)
        sum += lanes[k];
    for (; i < n; ++i)
        sum += static_cast<double>(a[i]) * b[i];
    return sum;
}

// Sum of (a[i] - b[i]) * c[i].
double differenceDot(const float* a, const float* b, const float* c, int n)
{
    float lanes[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int k = 0; k < kLanes; ++k)
            lanes[k] += (a[i + k] - b[i + k]) * c[i + k];
    double sum = 0.0;
    for (int k = 0; k < kLanes; ++k)
        sum += lanes[k];
    for (; i < n; ++i)
        sum += static_cast<double>(a[i] - b[i]) * c[i];
    return sum;
}

} // namespace

void LevelMeter::add(const float* const* channels, int channelCount, int n)
{
    for (int c = 0; c < channelCount; ++c)
    {
        peak = std::max(peak, peakOf(channels[c], n));
        sumOfSquares += dot(channels[c], channels[c], n);
    }
    // The count covers every channel, so the RMS averages over channels as well as time.
    count += static_cast<int64_t>(channelCount) * n;
}

double LevelMeter::peakDb() const
{
    return toDb(peak);
}

double LevelMeter::rmsDb() const
{
    // 10·log10 of the mean square equals 20·log10 of the RMS; a full-scale sine has mean square
    // 0.5, about -3.01 dB.
    return count > 0 && sumOfSquares > 0.0 ? 10.0 * std::log10(sumOfSquares / static_cast<double>(count))
                                           : -std::numeric_limits<double>::infinity();
}

RenderAnalysis::RenderAnalysis(const Settings& s) : settings(s)
{
    if (settings.plotColumns > 0)
        plot.assign(static_cast<size_t>(settings.plotColumns), PlotColumn{});
}

PlotColumn* RenderAnalysis::columnFor(int64_t sample)
{
    if (plot.empty() || settings.totalSamples <= 0)
        return nullptr;
    // Linear map clamped to the last column: with 48000 total samples and 100 columns, sample
    // 47999 gives 4799900 / 48000 = 99, and samples past the total also land in column 99.
    const auto column = static_cast<size_t>(
        std::clamp<int64_t>(sample * static_cast<int64_t>(plot.size()) / settings.totalSamples, 0,
                            static_cast<int64_t>(plot.size()) - 1));
    return &plot[column];
}

// First sample of a column: the inverse of columnFor's mapping.
int64_t RenderAnalysis::columnStart(size_t column) const
{
    const auto columns = static_cast<int64_t>(plot.size());
    // Ceiling of column·total / columns, the first sample columnFor maps there: total 1000, 3
    // columns, column 1 gives 334, since 334·3/1000 = 1 while 333·3/1000 = 0.
    return (static_cast<int64_t>(column) * settings.totalSamples + columns - 1) / columns;
}

void RenderAnalysis::add(const float* const* in, int inputChannels, const float* const* main,
                         int mainChannels, const float* const* kickChannels, int kickChannelCount, int n)
{
    input.add(in, inputChannels, n);
    output.add(main, mainChannels, n);
    kick.add(kickChannels, kickChannelCount, n);

    // Ducking needs the track apart from the kick: either a kick output to subtract or a main
    // output without the kick.
    if (settings.hasKickOutput || !settings.kickInMainOutput)
        addDucking(in, main, kickChannels, std::min(inputChannels, mainChannels), kickChannelCount, n);
    if (!plot.empty())
        addColumns(in, inputChannels, main, mainChannels, kickChannels, kickChannelCount, n);
    // Advanced last, because addDucking and addColumns treat position as this block's first
    // sample.
    position += n;
}

void RenderAnalysis::addDucking(const float* const* in, const float* const* main,
                                const float* const* kickChannels, int channels, int kickChannelCount, int n)
{
    // Threshold on a whole window's sum of squares: 64 × channels × 10^(-8), i.e. -80 dB RMS; for
    // stereo 1.28e-6.
    const double silent = kDuckingWindow * std::max(1, channels) * std::pow(10.0, kSilentInputDb / 10.0);
    for (int i = 0; i < n;)
    {
        // Takes only what completes the current window or what the block has left, so windows
        // continue across calls.
        const int length = std::min(n - i, kDuckingWindow - windowFill);
        if (windowFill == 0)
            windowStart = position + i;
        for (int c = 0; c < channels; ++c)
        {
            // The track is the main output without the kick that Output 2 carries.
            trackTimesInput +=
                settings.kickInMainOutput
                    ? differenceDot(main[c] + i, kickChannels[std::min(c, kickChannelCount - 1)] + i,
                                    in[c] + i, length)
                    : dot(main[c] + i, in[c] + i, length);
            inputSquares += dot(in[c] + i, in[c] + i, length);
        }
        windowFill += length;
        i += length;

        if (windowFill == kDuckingWindow)
        {
            // A silent window adds no value at all, neither to the statistics nor to the picture,
            // but its sums are still cleared below.
            if (inputSquares > silent)
            {
                // Least-squares gain: a track exactly half the input gives 0.5, about -6.02 dB,
                // before the make-up gain is taken off.
                const double gain = trackTimesInput / inputSquares;
                // A zero or negative correlation has no logarithm, so it is reported at the floor.
                const double db = gain > 0.0 ? toDb(gain) - settings.makeUpDb : kDuckingFloorDb;
                addDuckingWindow(std::max(db, kDuckingFloorDb));
            }
            trackTimesInput = inputSquares = 0.0;
            windowFill = 0;
        }
    }
}

void RenderAnalysis::addColumns(const float* const* in, int inputChannels, const float* const* main,
                                int mainChannels, const float* const* kickChannels, int kickChannelCount,
                                int n)
{
    for (int i = 0; i < n;)
    {
        auto* column = columnFor(position + i);
        const auto index = static_cast<size_t>(column - plot.data());
        const int64_t end = index + 1 < plot.size() ? columnStart(index + 1) : settings.totalSamples;
        // Runs to the next column's start or the block's end, and at least one sample, so the loop
        // always advances; past totalSamples it steps one sample at a time into the last column.
        const int length = static_cast<int>(std::clamp<int64_t>(end - (position + i), 1, n - i));

        column->touched = true;
        for (int c = 0; c < inputChannels; ++c)
            minMaxOf(in[c] + i, length, column->inputMin, column->inputMax);
        for (int c = 0; c < mainChannels; ++c)
            minMaxOf(main[c] + i, length, column->outputMin, column->outputMax);
        for (int c = 0; c < kickChannelCount; ++c)
            minMaxOf(kickChannels[c] + i, length, column->kickMin, column->kickMax);
        i += length;
    }
}

void RenderAnalysis::addDuckingWindow(double gainDb)
{
    // The first window sets deepest directly, since its starting value of 0 would otherwise win
    // the minimum.
    deepest = duckingWindows == 0 ? gainDb : std::min(deepest, gainDb);
    duckingSum += gainDb;
    ++duckingWindows;

    // A window spans at most a few columns; it is drawn in the column of its middle sample.
    if (auto* column = columnFor(windowStart + kDuckingWindow / 2))
    {
        const auto value = static_cast<float>(gainDb);
        column->duckingMin = column->duckingCount == 0 ? value : std::min(column->duckingMin, value);
        column->duckingMax = column->duckingCount == 0 ? value : std::max(column->duckingMax, value);
        column->duckingSum += gainDb;
        ++column->duckingCount;
    }
}

KickCounter::KickCounter(double sampleRate)
    // The probe's kick never stays at zero this long within a hit (its lowest note is above 50 Hz).
    : silenceLength(std::max<int64_t>(1, static_cast<int64_t>(0.01 * sampleRate)))
{
}

void KickCounter::add(const float* kick, int64_t position, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = kick[i];
        const int s = x > 0.0f ? 1 : (x < 0.0f ? -1 : 0);
        if (s == 0)
        {
            // After a silence the next hit starts afresh.
            if (++silentRun == silenceLength && sign != 0)
            {
                endHalfCycle();
                sign = 0;
                previousPeak[0] = previousPeak[1] = 0.0f;
                armed = true;
            }
            continue;
        }
        silentRun = 0;
        // A change of sign closes the open half-cycle; start keeps the new one's first sample in
        // absolute position.
        if (s != sign)
        {
            if (sign != 0)
                endHalfCycle();
            sign = s;
            peak = 0.0f;
            start = position + i;
        }
        peak = std::max(peak, std::abs(x));
    }
}

void KickCounter::endHalfCycle()
{
    // Slot 0 holds positive half-cycles, slot 1 negative ones.
    float& previous = previousPeak[sign > 0 ? 0 : 1];
    // With a previous peak of 0.5 a rise needs more than 0.515. Only the first rising half-cycle
    // after arming becomes the candidate; later rises of the same hit keep it.
    if (peak > kKickAudible && peak > kAttackRise * previous)
    {
        if (armed)
            candidate = start;
        armed = false;
    }
    else if (peak < previous)
    {
        armed = true; // decaying again: the next rise is a new hit
        candidate = -1;
    }
    // The recorded onset is where the rise began, not the half-cycle that reached 0.25.
    if (candidate >= 0 && peak >= kHitLevel)
    {
        found.push_back(candidate);
        candidate = -1;
    }
    previous = peak;
}

void KickCounter::finish(int64_t endSample)
{
    if (sign != 0)
        endHalfCycle();
    sign = 0;
    // Onsets at or after endSample are removed, such as hits in audio rendered past the counted
    // length.
    found.erase(std::remove_if(found.begin(), found.end(), [endSample](int64_t s) { return s >= endSample; }),
                found.end());
}

std::optional<double> RenderAnalysis::deepestDuckingDb() const
{
    // No value when every window was silent or ducking was not measured.
    if (duckingWindows == 0)
        return std::nullopt;
    return deepest;
}

std::optional<double> RenderAnalysis::averageDuckingDb() const
{
    if (duckingWindows == 0)
        return std::nullopt;
    return duckingSum / static_cast<double>(duckingWindows);
}

} // namespace BrimvaleRender
