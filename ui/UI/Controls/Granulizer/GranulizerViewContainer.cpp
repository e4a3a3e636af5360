/*
 * Ties a display-only granular parameter to a grains view drawn over a background. attach asks
 * publishedValues for a slot of at least five floats; only when one is found does it keep the
 * values and set needsUpdate. Each update() then rebuilds the grain list from that slot and hands
 * it to grainsView, which repaints only on change. resized places the background in the content
 * area.
 */
#include "GranulizerViewContainer.h"

#include "Common/Parameters/ParameterUI.h"

#include <algorithm>

GranulizerViewContainer::GranulizerViewContainer(ParameterUI* granulizerParameter, std::string name)
    : SingleViewContainer(granulizerParameter, std::move(name))
{
    addAndMakeVisible(background);
    showView(grainsView);
}

void GranulizerViewContainer::attach(juce::AudioProcessorValueTreeState&)
{
    if (parameter == nullptr)
        return;
    // A slot too small for one grain publishes none: the owner's grains stay.
    if (auto* engine = publishedValues(parameter, 5))
    {
        slots = engine;
        needsUpdate = true;
    }
}

void GranulizerViewContainer::update()
{
    if (slots == nullptr)
        return;
    const auto index = static_cast<unsigned long>(parameter->index);
    const unsigned long size = slots->getValueSlotSize(index);
    // Float 0 holds the count, and each grain takes four floats. For example, a slot of 13 floats
    // has room for (13 - 1) / 4 = 3 grains, so a published count of 5 is capped to 3.
    const unsigned long count = grainCount(slots->getValueSlot(index, 0), (size - 1) / 4);
    std::vector<GrainsComponent::Grain> grains;
    grains.reserve(count);
    for (unsigned long i = 0; i < count; ++i)
    {
        // Grain i occupies floats 1 + 4i to 4 + 4i: grain 0 reads floats 1..4 and grain 1 reads
        // floats 5..8.
        const unsigned long k = 1 + 4 * i;
        grains.push_back({slots->getValueSlot(index, k), slots->getValueSlot(index, k + 1),
                          slots->getValueSlot(index, k + 2), slots->getValueSlot(index, k + 3)});
    }
    grainsView.setGrains(std::move(grains));
}

unsigned long GranulizerViewContainer::grainCount(float published, unsigned long fit)
{
    // Compared as floats before any conversion: a NaN, infinite or huge count has no integer.
    if (!(published >= 1.0f))
        return 0;
    // fit is converted to float for the cap. For example, published 7.9 with fit 3 gives 3, while
    // published 2.7 truncates to 2.
    if (published >= static_cast<float>(fit))
        return fit;
    return static_cast<unsigned long>(published);
}

void GranulizerViewContainer::resized()
{
    SingleViewContainer::resized();
    background.setBounds(contentArea(*this));
}
