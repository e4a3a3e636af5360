#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace BrimvaleRender
{

// One output of a render: a 24-bit WAV written into a temporary file beside its target and moved
// into place by finish(), so that a failed render never leaves a half-written file behind.
class OutputFile
{
public:
    // On failure the file is not open and `error` says why.
    OutputFile(const juce::File& target, double sampleRate, int channels, juce::String& error);

    // Appends n samples of every channel.
    bool write(const float* const* channels, int n);
    // Closes the file and moves it over the target.
    bool finish();

    bool isOpen() const { return writer != nullptr; }
    int getNumChannels() const { return channelCount; }

private:
    // Whole numbers nearest to y (already within 24 bits, halves away from zero), placed in the
    // top 24 bits of an int, which is what the writer keeps.
    static void toTopOf32Bits(const float* __restrict y, int* __restrict q, int n);

    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int channelCount = 0;
    std::vector<float> scaled;
    std::vector<std::vector<int>> scratch;
    std::vector<int*> pointers;
};

} // namespace BrimvaleRender
