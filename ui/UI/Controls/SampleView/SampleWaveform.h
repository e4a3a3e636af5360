#pragma once

#include "UI/Controls/UIContainer.h"

#include <juce_audio_basics/juce_audio_basics.h>

// A sample's waveform between two proportions of its length (the zoomed window): for every pixel
// column the lowest and highest sample of all channels in that column.
class SampleWaveform : public UIView
{
public:
    void paint(juce::Graphics& g) override;

    // Copies the audio; repaints.
    void setBuffer(const juce::AudioBuffer<float>& buffer);
    // The visible part, as proportions of the sample (begin < end); repaints.
    void setWindow(float begin, float end);
    int getNumSamples() const { return samples.getNumSamples(); }
    const juce::AudioBuffer<float>& getBuffer() const { return samples; }

    // Lowest and highest sample value in column `x` of `width`.
    juce::Range<float> peakOfColumn(int x, int width) const;

private:
    juce::AudioBuffer<float> samples;
    float windowBegin = 0.0f;
    float windowEnd = 1.0f;
};
