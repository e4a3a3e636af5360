#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>
#include <vector>

// A whole audio file in memory, one vector per channel, as the tests that render through a host
// read what it wrote.
struct AudioFile
{
    double sampleRate = 0.0;
    int bits = 0;
    std::vector<std::vector<float>> channels;

    size_t length() const { return channels.empty() ? 0 : channels[0].size(); }

    // Any format JUCE reads without extra libraries (WAV, AIFF); nothing when the file is not one.
    static std::optional<AudioFile> read(const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        if (reader == nullptr)
            return std::nullopt;
        juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels),
                                        static_cast<int>(reader->lengthInSamples));
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
        AudioFile audio;
        audio.sampleRate = reader->sampleRate;
        audio.bits = static_cast<int>(reader->bitsPerSample);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            audio.channels.emplace_back(buffer.getReadPointer(c),
                                        buffer.getReadPointer(c) + buffer.getNumSamples());
        return audio;
    }
};
