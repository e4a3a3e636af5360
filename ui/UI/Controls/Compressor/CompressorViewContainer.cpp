#include "CompressorViewContainer.h"

#include "Basics/PluginProcessor.h"
#include "Common/DSPKernel.h"
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"

CompressorViewContainer::CompressorViewContainer(ParameterUI* level, Parameter* threshold, Parameter* ratio,
                                                 std::string name)
    : UIContainer(level, std::move(name)), thresholdParameter(threshold), ratioParameter(ratio)
{
    if (threshold != nullptr)
        window.setThreshold(threshold->defaultValue);
    if (ratio != nullptr)
        window.setRatio(ratio->defaultValue);
    window.mainColor = mainColor;
    addAndMakeVisible(window);
}

void CompressorViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    watch.watch(state, {thresholdParameter, ratioParameter});
    if (auto* processor = dynamic_cast<PluginProcessor*>(&state.processor))
        if (auto* engine = processor->getKernel();
            engine != nullptr && parameter != nullptr &&
            engine->hasValueSlot(static_cast<unsigned long>(parameter->index)))
            kernel = engine;
    needsUpdate = true;
    update();
}

void CompressorViewContainer::update()
{
    if (watch.takeChange())
    {
        if (thresholdParameter != nullptr)
            window.setThreshold(watch.value(0));
        if (ratioParameter != nullptr)
            window.setRatio(watch.value(1));
    }
    if (kernel != nullptr)
        window.setLevel(kernel->getValueSlot(static_cast<unsigned long>(parameter->index)) - 100.0f);
}

void CompressorViewContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    window.mainColor = colour;
    window.repaint();
}

void CompressorViewContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    window.isGrey = grey;
    window.repaint();
}

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    window.setBounds(contentArea(*this));
}
