#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace BrimvaleRender
{

// The built-in demo track, so that a render needs no audio file: a stereo pad of four sustained
// chords (Am9, Fmaj9, Cmaj9, Em7/G), two bars each, crossfaded into one another, with a slow
// filter sweep that opens and closes over two bars and a slight detune between the channels.
// Every sample is a function of its index alone, so the demo is the same whatever the block size
// and wherever a render starts. Its level stays steady, so that the pumping is what moves.
class DemoSource
{
public:
    DemoSource(double sampleRate, double bpm, int beatsPerBar, int beatUnit);

    // Writes samples [start, start + n) of both channels.
    void render(float* left, float* right, int64_t start, int n) const;

    static constexpr int kChords = 4;
    static constexpr int kVoices = 5;

private:
    // Sum of one chord's voices for one channel over n samples, scaled by `gain` and coloured by
    // the sweep's `brightness` (0 dark ... 1 bright), added to out.
    void addChord(float* out, int chord, int channel, int64_t start, int n, const float* gain,
                  const float* brightness) const;
    // The filter sweep for samples [start, start + n): 0 dark ... 1 bright, over sweepLength samples.
    void brightnessFor(int64_t start, int n, float* brightness) const;

    double rate;
    int64_t chordLength;     // samples per chord: two bars
    int64_t crossfadeLength; // samples over which one chord hands over to the next
    int64_t sweepLength;     // samples per open-and-close of the filter sweep
    // Phases count in 2^-32 cycles, so that unsigned wrap-around is the oscillator's own and the
    // phase of any sample follows exactly from its index. Per sample, for every voice and channel
    // (the channels are detuned against each other); and where each voice starts.
    std::array<std::array<std::array<uint32_t, 2>, kVoices>, kChords> increments{};
    std::array<std::array<uint32_t, kVoices>, kChords> startPhases{};
    // One band-limited cycle of a dark and of a bright tone; the sweep fades between them.
    std::vector<float> darkTable;
    std::vector<float> brightTable;
};

} // namespace BrimvaleRender
