#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/Oscillators/Phasor.h"
#include "Common/ProcessBlock/ProcessBlock.h"

// A phasor-driven oscillator with a handful of fixed waveforms. Waveform 5
// morphs a cosine into a triangle; both start at +1, so a kick that restarts
// the phase always begins on the same peak whatever the morph.
class LegacyOscillator : public ProcessBlock
{
public:
    enum Waveform
    {
        Sine = 0,
        Cosine = 1,
        Triangle = 2,
        Saw = 3,
        Square = 4,
        CosineTriangleMorph = 5
    };

    struct OscParameters
    {
        float frequency = 0.0f;           // hertz, used when the buffer is not
        float* frequencyBuffer = nullptr; // hertz per sample
        bool useFrequencyBuffer = false;
        float* morph = nullptr; // 0 = cosine ... 1 = triangle; read by waveform 5 only
    };

    void init(int channelCount, double rate) override;
    // Restarts the phase at 0.
    void clear() override;

    // Renders n samples of the current waveform. The oscillator is mono: it
    // always runs the phasor's first channel, whatever channel says.
    void process(float* out, unsigned long n, unsigned long channel, OscParameters p);

    // Moves the phase on by n samples without rendering a waveform, for callers
    // that know the output would be silenced anyway.
    void advance(float* scratch, unsigned long n, OscParameters p);

    void setWaveform(int w) { waveform = w; }
    int getWaveform() const { return waveform; }

private:
    void runPhasor(float* out, unsigned long n, OscParameters p);

    int waveform = Sine;
    Buffer<float> angle{Buffer<float>::kMaxSamples, 0.0f};
    Buffer<float> second{Buffer<float>::kMaxSamples, 0.0f};
    Buffer<float> third{Buffer<float>::kMaxSamples, 0.0f};
    Phasor phasor;
};
