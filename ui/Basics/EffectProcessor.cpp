#include "EffectProcessor.h"

#include "Preset/PresetManager.h"

#include <algorithm>

namespace
{

// The bus's channel c in the host buffer, or null when the bus (or the buffer) has no such channel:
// a disabled bus has no channels at all.
float* busChannel(juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, bool isInput, int bus,
                  int channel)
{
    if (channel >= processor.getChannelCountOfBus(isInput, bus))
        return nullptr;
    const int index = processor.getChannelIndexInProcessBlockBuffer(isInput, bus, channel);
    if (index < 0 || index >= buffer.getNumChannels())
        return nullptr;
    return buffer.getWritePointer(index);
}

} // namespace

EffectProcessor::EffectProcessor(std::unique_ptr<FilterDSPKernel> ownedKernel, ProductInfo productInfo,
                                 std::unique_ptr<PresetManager> ownedPresetManager,
                                 const BusesProperties& buses)
    : PluginProcessor(std::move(ownedKernel), std::move(productInfo), std::move(ownedPresetManager), buses),
      filterKernel(static_cast<FilterDSPKernel*>(getKernel())),
      inputLists(static_cast<std::size_t>(getBusCount(true))),
      outputLists(static_cast<std::size_t>(getBusCount(false)))
{
    for (auto& list : inputLists)
        inputs.push_back(&list);
    for (auto& list : outputLists)
        outputs.push_back(&list);
}

EffectProcessor::~EffectProcessor()
{
    // The kernel keeps copies of the pointers: it goes first.
    kernel.reset();
}

void EffectProcessor::process(juce::AudioBuffer<float>& buffer, unsigned long frameCount,
                              unsigned long offset)
{
    // Pointers to sample 0 of each channel, not to the slice start: the kernel adds the offset.
    for (int bus = 0; bus < static_cast<int>(inputs.size()); ++bus)
    {
        inputs[static_cast<size_t>(bus)]->left = busChannel(*this, buffer, true, bus, 0);
        inputs[static_cast<size_t>(bus)]->right = busChannel(*this, buffer, true, bus, 1);
    }

    const int mainChannels = std::min(getBusCount(false) > 0 ? getChannelCountOfBus(false, 0) : 0, 2);
    for (int bus = 0; bus < static_cast<int>(outputs.size()); ++bus)
    {
        auto* list = outputs[static_cast<size_t>(bus)];
        list->left = mainChannels > 0 ? busChannel(*this, buffer, false, bus, 0) : nullptr;
        list->right = mainChannels > 1 ? busChannel(*this, buffer, false, bus, 1) : nullptr;
    }

    filterKernel->setBuffers(inputs, outputs);

    for (long bus = 0; bus < static_cast<long>(outputs.size()); ++bus)
        kernel->process(frameCount, offset, bus);
}
