#include "GranulizerViewContainer.h"

#include "Basics/PluginProcessor.h"
#include "Common/DSPKernel.h"
#include "Common/Parameters/ParameterUI.h"

#include <algorithm>

GranulizerViewContainer::GranulizerViewContainer(ParameterUI* granulizerParameter, std::string name)
    : UIContainer(granulizerParameter, std::move(name))
{
    grainsView.mainColor = mainColor;
    addAndMakeVisible(background);
    addAndMakeVisible(grainsView);
}

void GranulizerViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    if (parameter == nullptr)
        return;
    if (auto* processor = dynamic_cast<PluginProcessor*>(&state.processor))
        // A slot too small for one grain publishes none: the owner's grains stay.
        if (auto* engine = processor->getKernel();
            engine != nullptr && engine->getValueSlotSize(static_cast<unsigned long>(parameter->index)) >= 5)
        {
            kernel = engine;
            needsUpdate = true;
        }
}

void GranulizerViewContainer::update()
{
    if (kernel == nullptr)
        return;
    const auto index = static_cast<unsigned long>(parameter->index);
    const unsigned long size = kernel->getValueSlotSize(index);
    const float published = kernel->getValueSlot(index, 0);
    const unsigned long fit = (size - 1) / 4;
    const unsigned long count = published > 0.0f ? std::min(fit, static_cast<unsigned long>(published)) : 0ul;
    std::vector<GrainsComponent::Grain> grains;
    grains.reserve(count);
    for (unsigned long i = 0; i < count; ++i)
    {
        const unsigned long k = 1 + 4 * i;
        grains.push_back({kernel->getValueSlot(index, k), kernel->getValueSlot(index, k + 1),
                          kernel->getValueSlot(index, k + 2), kernel->getValueSlot(index, k + 3)});
    }
    grainsView.setGrains(std::move(grains));
}

void GranulizerViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    grainsView.mainColor = colour;
    grainsView.repaint();
}

void GranulizerViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    grainsView.isGrey = grey;
    grainsView.repaint();
}

void GranulizerViewContainer::resized()
{
    UIContainer::resized();
    background.setBounds(contentArea(*this));
    grainsView.setBounds(contentArea(*this));
}
