#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// The owner of a sample view (the editor of a sampler) learns here that the user loaded a new
// sample, so that it can hand the audio to the engine.
class SampleViewDelegate
{
public:
    virtual ~SampleViewDelegate() = default;
    virtual void onSampleLoaded(const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                double sampleRate) = 0;
};
