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
    // The preset manager may be null (no presets).
    EffectProcessor(std::unique_ptr<FilterDSPKernel> ownedKernel, ProductInfo productInfo,
                    std::unique_ptr<PresetManager> ownedPresetManager, const BusesProperties& buses);
    ~EffectProcessor() override;

    void process(juce::AudioBuffer<float>& buffer, unsigned long frameCount, unsigned long offset) override;

protected:
    // One channel-pointer pair per input and per output bus, as the kernel takes them: views of
    // the lists below.
    std::vector<BufferList*> inputs;
    std::vector<BufferList*> outputs;

private:
    FilterDSPKernel* filterKernel;
    // Sized once, never resized, so the views stay valid.
    std::vector<BufferList> inputLists;
    std::vector<BufferList> outputLists;
};
