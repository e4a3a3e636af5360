#pragma once

#include "PluginProcessor.h"

#include "Common/BufferList.h"
#include "Common/FilterDSPKernel.h"

#include <memory>
#include <vector>

// A processor for effect kernels: it hands the kernel the host's input and output channel pointers
// of each slice, then asks it to render the slice once per output bus.
class EffectProcessor : public PluginProcessor
{
public:
    EffectProcessor(FilterDSPKernel* ownedKernel, ProductInfo productInfo, PresetManager* ownedPresetManager,
                    const BusesProperties& buses);
    ~EffectProcessor() override;

    void process(juce::AudioBuffer<float>& buffer, unsigned long frameCount, unsigned long offset) override;

protected:
    // One channel-pointer pair per input and per output bus (owned); sized once, never resized.
    std::vector<BufferList*> inputs;
    std::vector<BufferList*> outputs;

private:
    FilterDSPKernel* filterKernel;
};
