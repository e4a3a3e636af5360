/*
 * Splits the parameter list across three band containers and lays them out side by side,
 * forwarding attach, update, colour and grey state to each one. The bands share the levels entry,
 * and each reads its own index within it. Their right-clicks go through the relay to this
 * container's delegate.
 */
#include "MultibandCompressorContainer.h"

#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterUI.h"
#include "UI/Controls/ContentArea.h"

MultibandCompressorContainer::MultibandCompressorContainer(ParameterUI* levels,
                                                           std::vector<Parameter*> parameters,
                                                           std::string name)
    : UIContainer(levels, std::move(name))
{
    static const char* const titles[] = {"LOW", "MID", "HIGH"};
    // Integer division: with 7 parameters each band gets 2, and the seventh is left unused.
    const size_t perBand = parameters.size() / bands.size();
    for (size_t i = 0; i < bands.size(); ++i)
    {
        std::vector<Parameter*> own(parameters.begin() + static_cast<long>(i * perBand),
                                    parameters.begin() + static_cast<long>((i + 1) * perBand));
        bands[i] = std::make_unique<MultibandCompressorBandContainer>(own, levels, i, titles[i]);
        bands[i]->setMainColor(mainColor);
        // Each band's delegate is the relay, so a band's right-click reaches whatever delegate
        // this container has when the click happens.
        bands[i]->delegate = &relay;
        addAndMakeVisible(*bands[i]);
    }
}

void MultibandCompressorContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    for (auto& band : bands)
    {
        // engineValues is handed down before each band's attach, so it is in place when that band
        // attaches.
        band->engineValues = engineValues;
        band->attach(state);
    }
    needsUpdate = true;
}

void MultibandCompressorContainer::update()
{
    for (auto& band : bands)
        band->update();
}

void MultibandCompressorContainer::mouseDown(const juce::MouseEvent& event)
{
    // Events that start on a band or inside it are left to that band, so the container's own mouse
    // handling does not run for them as well.
    for (auto& band : bands)
        if (event.eventComponent == band.get() || band->isParentOf(event.eventComponent))
            return;
    UIContainer::mouseDown(event);
}

void MultibandCompressorContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    for (auto& band : bands)
        band->setMainColor(colour);
}

void MultibandCompressorContainer::setIsGrey(bool grey)
{
    UIContainer::setIsGrey(grey);
    for (auto& band : bands)
        band->setIsGrey(grey);
}

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();
    auto area = contentArea(*this).toFloat();
    // The widths are computed as floats and each slice is rounded on its own, so the three bands
    // together fill the content width.
    const float w = area.getWidth() / static_cast<float>(bands.size());
    for (auto& band : bands)
    {
        band->setBounds(area.removeFromLeft(w).toNearestInt());
    }
}
