#include "DemoSource.h"

#include <algorithm>
#include <cmath>

namespace BrimvaleRender
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableSize = 4096;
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

float lookup(const std::vector<float>& table, double phase)
{
    const double position = phase * kTableSize;
    const auto index = static_cast<size_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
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
                increments[static_cast<size_t>(c)][static_cast<size_t>(v)][static_cast<size_t>(channel)] =
                    frequency * std::pow(2.0, cents / 1200.0) / sampleRate;
            }
            seed = seed * 1664525u + 1013904223u;
            startPhases[static_cast<size_t>(c)][static_cast<size_t>(v)] = (seed >> 8) / 16777216.0;
        }
    }

    // No harmonic of the highest voice may pass 45 % of the sample rate.
    const int harmonics = std::clamp(static_cast<int>(0.45 * sampleRate / (highest * 1.01)), 1, 32);
    darkTable = makeTable(harmonics, 1.5);
    brightTable = makeTable(harmonics, 12.0);
}

void DemoSource::brightnessFor(int64_t start, int n, float* brightness) const
{
    for (int i = 0; i < n; ++i)
    {
        const double cycle =
            static_cast<double>((start + i) % sweepLength) / static_cast<double>(sweepLength);
        brightness[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * cycle));
    }
}

void DemoSource::addChord(float* out, int chord, int channel, int64_t start, int n, const float* gain) const
{
    float brightness[256];
    for (int done = 0; done < n; done += 256)
    {
        const int count = std::min(256, n - done);
        brightnessFor(start + done, count, brightness);
        for (int v = 0; v < kVoices; ++v)
        {
            const double increment =
                increments[static_cast<size_t>(chord)][static_cast<size_t>(v)][static_cast<size_t>(channel)];
            // The phase of a sample follows from its index, so a render can start anywhere.
            double phase = startPhases[static_cast<size_t>(chord)][static_cast<size_t>(v)] +
                           increment * static_cast<double>(start + done);
            phase -= std::floor(phase);
            for (int i = 0; i < count; ++i)
            {
                const float dark = lookup(darkTable, phase);
                const float bright = lookup(brightTable, phase);
                out[done + i] += gain[done + i] * kVoiceGain[v] * (dark + brightness[i] * (bright - dark));
                phase += increment;
                if (phase >= 1.0)
                    phase -= 1.0;
            }
        }
    }
}

void DemoSource::render(float* left, float* right, int64_t start, int n) const
{
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);

    std::vector<float> gain(static_cast<size_t>(n));
    // Each sample belongs to one chord, and during a crossfade also to its neighbour: render the
    // block chord by chord with each chord's gain curve.
    for (int c = 0; c < kChords; ++c)
    {
        bool sounding = false;
        for (int i = 0; i < n; ++i)
        {
            const int64_t sample = start + i;
            const int64_t segment = sample / chordLength;
            const int64_t within = sample % chordLength;
            const int64_t half = crossfadeLength / 2;
            const auto chordOf = [](int64_t s) { return static_cast<int>(s % kChords); };

            // Equal-power handover centred on each chord boundary.
            double g = 0.0;
            if (within < half && segment > 0)
            {
                const double u = static_cast<double>(within + half) / static_cast<double>(crossfadeLength);
                if (chordOf(segment) == c)
                    g += std::sin(u * kPi / 2.0);
                if (chordOf(segment - 1) == c)
                    g += std::cos(u * kPi / 2.0);
            }
            else if (within >= chordLength - half)
            {
                const double u =
                    static_cast<double>(within - (chordLength - half)) / static_cast<double>(crossfadeLength);
                if (chordOf(segment) == c)
                    g += std::cos(u * kPi / 2.0);
                if (chordOf(segment + 1) == c)
                    g += std::sin(u * kPi / 2.0);
            }
            else if (chordOf(segment) == c)
            {
                g = 1.0;
            }
            // A 10 ms fade-in at the very start, against a click.
            const double fadeIn = std::min(1.0, static_cast<double>(sample) / (0.01 * rate));
            gain[static_cast<size_t>(i)] = static_cast<float>(g * fadeIn);
            sounding = sounding || g > 0.0;
        }
        if (sounding)
        {
            addChord(left, c, 0, start, n, gain.data());
            addChord(right, c, 1, start, n, gain.data());
        }
    }
}

} // namespace BrimvaleRender
