#include "DemoSource.h"

#include <algorithm>
#include <cmath>

namespace BrimvaleRender
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
// A 32-bit phase: the top bits index the table, the rest interpolate between two entries.
constexpr int kFractionBits = 32 - kTableBits;
constexpr uint32_t kFractionMask = (uint32_t{1} << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / static_cast<float>(uint32_t{1} << kFractionBits);
constexpr double kCycle = 4294967296.0; // 2^32 phase units
// MIDI notes of the four chords, lowest first.
constexpr int kChordNotes[DemoSource::kChords][DemoSource::kVoices] = {
    {45, 52, 55, 60, 71}, // Am9:   A2 E3 G3 C4 B4
    {41, 48, 52, 57, 67}, // Fmaj9: F2 C3 E3 A3 G4
    {48, 55, 59, 64, 74}, // Cmaj9: C3 G3 B3 E4 D5
    {43, 50, 55, 59, 64}, // Em7/G: G2 D3 G3 B3 E4
};
// The low voice carries the chord; the upper ones sit a little behind it. Together they peak
// near -10 dBFS, a pad's level in a mix, which leaves the kick room on top.
constexpr float kVoiceGain[DemoSource::kVoices] = {0.088f, 0.066f, 0.060f, 0.055f, 0.050f};
constexpr double kDetuneCents = 4.0;

double noteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A cycle whose k-th harmonic has amplitude (1/k) e^(-(k-1)/rolloff), up to `harmonics`,
// scaled to a peak of 1.
std::vector<float> makeTable(int harmonics, double rolloff)
{
    std::vector<double> cycle(kTableSize, 0.0);
    for (int k = 1; k <= harmonics; ++k)
    {
        const double amplitude = std::exp(-(k - 1) / rolloff) / k;
        for (int i = 0; i < kTableSize; ++i)
            cycle[static_cast<size_t>(i)] += amplitude * std::sin(2.0 * kPi * k * i / kTableSize);
    }
    double peak = 0.0;
    for (double v : cycle)
        peak = std::max(peak, std::abs(v));
    std::vector<float> table(kTableSize + 1);
    for (int i = 0; i < kTableSize; ++i)
        table[static_cast<size_t>(i)] = static_cast<float>(cycle[static_cast<size_t>(i)] / peak);
    table[kTableSize] = table[0]; // guard point for the interpolation
    return table;
}

float lookup(const float* table, uint32_t index, float fraction)
{
    return table[index] + fraction * (table[index + 1] - table[index]);
}

} // namespace

DemoSource::DemoSource(double sampleRate, double bpm, int beatsPerBar, int beatUnit) : rate(sampleRate)
{
    const double quarterNotesPerBar = beatsPerBar * 4.0 / beatUnit;
    const double samplesPerBar = quarterNotesPerBar * 60.0 / bpm * sampleRate;
    chordLength = std::max<int64_t>(1, static_cast<int64_t>(std::llround(2.0 * samplesPerBar)));
    crossfadeLength = std::clamp<int64_t>(static_cast<int64_t>(0.12 * sampleRate), 2, chordLength / 2);
    sweepLength = chordLength;

    // Fixed "random" starting phases, so that the voices do not start in step.
    uint32_t seed = 0x2545f491u;
    double highest = 0.0;
    for (int c = 0; c < kChords; ++c)
    {
        for (int v = 0; v < kVoices; ++v)
        {
            const double frequency = noteFrequency(kChordNotes[c][v]);
            highest = std::max(highest, frequency);
            for (int channel = 0; channel < 2; ++channel)
            {
                const double cents = channel == 0 ? -kDetuneCents : kDetuneCents;
                const double cyclesPerSample = frequency * std::pow(2.0, cents / 1200.0) / sampleRate;
                increments[static_cast<size_t>(c)][static_cast<size_t>(v)][static_cast<size_t>(channel)] =
                    static_cast<uint32_t>(std::llround(std::min(cyclesPerSample, 0.5) * kCycle));
            }
            seed = seed * 1664525u + 1013904223u;
            startPhases[static_cast<size_t>(c)][static_cast<size_t>(v)] = seed & ~uint32_t{0xff};
        }
    }

    // No harmonic of the highest voice may pass 45 % of the sample rate.
    const int harmonics = std::clamp(static_cast<int>(0.45 * sampleRate / (highest * 1.01)), 1, 32);
    darkTable = makeTable(harmonics, 1.5);
    brightTable = makeTable(harmonics, 12.0);
}

void DemoSource::brightnessFor(int64_t start, int n, float* brightness) const
{
    // The sweep moves over bars: exact on every 32nd sample and straight in between is plenty,
    // and every value is still a function of its index alone.
    constexpr int64_t kStride = 32;
    const auto sweep = [this](int64_t s)
    {
        const double cycle = static_cast<double>(s % sweepLength) / static_cast<double>(sweepLength);
        return 0.5 - 0.5 * std::cos(2.0 * kPi * cycle);
    };
    int64_t from = start - start % kStride;
    double atFrom = sweep(from);
    double atNext = sweep(from + kStride);
    for (int i = 0; i < n; ++i)
    {
        const int64_t sample = start + i;
        if (sample == from + kStride)
        {
            from = sample;
            atFrom = atNext;
            atNext = sweep(from + kStride);
        }
        const double t = static_cast<double>(sample - from) / static_cast<double>(kStride);
        brightness[i] = static_cast<float>(atFrom + t * (atNext - atFrom));
    }
}

void DemoSource::addChord(float* out, int chord, int channel, int64_t start, int n, const float* gain,
                          const float* brightness) const
{
    const float* dark = darkTable.data();
    const float* bright = brightTable.data();
    const auto& chordIncrements = increments[static_cast<size_t>(chord)];
    const auto& chordPhases = startPhases[static_cast<size_t>(chord)];
    std::array<uint32_t, kVoices> phase{};
    std::array<uint32_t, kVoices> increment{};
    for (size_t v = 0; v < kVoices; ++v)
    {
        increment[v] = chordIncrements[v][static_cast<size_t>(channel)];
        // Modulo 2^32 throughout, so only the index's low 32 bits matter.
        phase[v] = chordPhases[v] + increment[v] * static_cast<uint32_t>(start);
    }
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (size_t v = 0; v < kVoices; ++v)
        {
            const uint32_t index = phase[v] >> kFractionBits;
            const float fraction = static_cast<float>(phase[v] & kFractionMask) * kFractionScale;
            const float low = lookup(dark, index, fraction);
            const float high = lookup(bright, index, fraction);
            sum += kVoiceGain[v] * (low + brightness[i] * (high - low));
            phase[v] += increment[v];
        }
        out[i] += gain[i] * sum;
    }
}

void DemoSource::render(float* left, float* right, int64_t start, int n) const
{
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);

    // One pass over the block finds every chord's gain and the sweep's brightness; then each
    // chord that sounds is added with its gain curve. A sample belongs to one chord, and during
    // a crossfade also to its neighbour (an equal-power handover centred on the boundary).
    const auto count = static_cast<size_t>(n);
    std::vector<float> gains(DemoSource::kChords * count, 0.0f);
    std::vector<float> brightness(count);
    std::array<bool, kChords> sounding{};
    const int64_t half = crossfadeLength / 2;
    // The chord segment and the position in it, advanced sample by sample rather than divided.
    int64_t segment = start / chordLength;
    int64_t within = start % chordLength;
    for (size_t i = 0; i < count; ++i, ++within)
    {
        if (within == chordLength)
        {
            within = 0;
            ++segment;
        }
        const int64_t sample = start + static_cast<int64_t>(i);
        // A 10 ms fade-in at the very start, against a click.
        const double fadeIn = std::min(1.0, static_cast<double>(sample) / (0.01 * rate));
        const auto sound = [&](int64_t chordSegment, double g)
        {
            const auto chord = static_cast<size_t>(chordSegment % kChords);
            gains[chord * count + i] = static_cast<float>(g * fadeIn);
            sounding[chord] = sounding[chord] || g > 0.0;
        };

        if (within < half && segment > 0)
        {
            const double u = static_cast<double>(within + half) / static_cast<double>(crossfadeLength);
            sound(segment, std::sin(u * kPi / 2.0));
            sound(segment - 1, std::cos(u * kPi / 2.0));
        }
        else if (within >= chordLength - half)
        {
            const double u =
                static_cast<double>(within - (chordLength - half)) / static_cast<double>(crossfadeLength);
            sound(segment, std::cos(u * kPi / 2.0));
            sound(segment + 1, std::sin(u * kPi / 2.0));
        }
        else
        {
            sound(segment, 1.0);
        }
    }
    brightnessFor(start, n, brightness.data());

    for (int c = 0; c < kChords; ++c)
    {
        if (!sounding[static_cast<size_t>(c)])
            continue;
        const float* gain = gains.data() + static_cast<size_t>(c) * count;
        addChord(left, c, 0, start, n, gain, brightness.data());
        addChord(right, c, 1, start, n, gain, brightness.data());
    }
}

} // namespace BrimvaleRender
