#pragma once

// A processor around a kernel that records what the processor hands it: the slices it is asked to
// render, the MIDI it receives before each one, and the transport it sees. It shows the processor's
// slicing and routing without any engine sound in the way.
#include "Basics/EffectProcessor.h"
#include "BrimvaleProduct.h"

#include "Common/FilterDSPKernel.h"
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterList.h"
#include "Preset/PresetManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class RecordingParameterList : public ParameterList
{
public:
    RecordingParameterList() : ParameterList(3)
    {
        addDSPParameter(std::make_unique<Parameter>(0, "Level", 0.0f, 10.0f, 5.0f, ParameterUnit::Generic));
        addDSPParameter(std::make_unique<Parameter>(1, "Mode", 0.0f, 4.0f, 2.0f, ParameterUnit::Integer,
                                                    std::vector<ParameterFlags>{NoRamp}));
        addUI(2, "Meter", 1);
    }

    std::vector<uint64_t> getFavourites() override { return {}; }
};

class RecordingKernel : public FilterDSPKernel
{
public:
    struct Call
    {
        unsigned long offset;
        unsigned long frames;
        long bus;
        float* mainInputLeft;
        float* mainOutputLeft;
        float* secondOutputLeft;
        float* secondOutputRight;
        // The timeline the kernel was given for this call.
        double tempo;
        double positionInQuarterNotes;
    };

    struct Midi
    {
        unsigned char status;
        unsigned char data1;
        unsigned char data2;
        size_t callsBefore; // how many process calls had happened when it arrived
    };

    // Without `initialise` the constructor breaks the kernel's construction contract.
    explicit RecordingKernel(bool initialise = true)
    {
        calls.reserve(64);
        midi.reserve(64);
        allocParameters(std::make_unique<RecordingParameterList>());
        if (initialise)
            initParameters();
    }

    void updateParameter(unsigned long index, float value) override
    {
        if (index == 1)
            lastMode = value;
    }

    void clear() override { ++clears; }

    void handleMIDIEvent(unsigned char* bytes, long long) override
    {
        midi.push_back({bytes[0], bytes[1], bytes[2], calls.size()});
    }

    void process(unsigned long frames, unsigned long offset, long bus) override
    {
        DSPKernel::process(frames, offset, bus);
        denormalsFlushed = denormalsFlushed && juce::FloatVectorOperations::areDenormalsDisabled();
        calls.push_back({offset, frames, bus, inputs.at(0)->left, outputs.at(0)->left, outputs.at(1)->left,
                         outputs.at(1)->right, musicalContext.tempo, musicalContext.positionInQuarterNotes});
    }

    std::vector<Call> calls;
    std::vector<Midi> midi;
    int clears = 0;
    bool denormalsFlushed = true; // in every process call so far
    float lastMode = -1.0f;
};

class RecordingProcessor : public EffectProcessor
{
public:
    explicit RecordingProcessor(const BusesProperties& buses = defaultBuses(), bool completeKernel = true)
        : EffectProcessor(std::make_unique<RecordingKernel>(completeKernel), brimvaleProduct(), nullptr,
                          buses)
    {
    }

    static BusesProperties defaultBuses()
    {
        return BusesProperties()
            .withInput("Main Input", juce::AudioChannelSet::stereo(), true)
            .withOutput("Main Output", juce::AudioChannelSet::stereo(), true)
            .withOutput("Output 2", juce::AudioChannelSet::stereo(), true);
    }

    RecordingKernel& recorder() { return *static_cast<RecordingKernel*>(getKernel()); }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
