#pragma once

#include "UI/Controls/ContentArea.h"
#include "UI/Controls/Granulizer/GrainsComponent.h"
#include "UI/Controls/Granulizer/GranulizerViewBackground.h"
#include "UI/Controls/SingleViewContainer.h"

#include <string>
#include <vector>

class ParameterUI;

// The grains of a granular engine (UI type 17). The owner may hand grains in (setGrains); when
// the display-only entry has a value slot in the engine values handed to it, the container also
// polls the grains the engine publishes there (a slot of at least five floats): float 0 is the number of
// grains, then four floats per grain (position, length, gain, pan), as many as the slot holds.
class GranulizerViewContainer : public SingleViewContainer
{
public:
    GranulizerViewContainer(ParameterUI* parameter, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Reads the published grains (when there is a slot).
    void update() override;
    void resized() override;

    void setGrains(std::vector<GrainsComponent::Grain> grains) { grainsView.setGrains(std::move(grains)); }
    GrainsComponent& getGrainsView() { return grainsView; }
    // How many grains a slot with room for `fit` holds when it publishes the count `published`:
    // its whole part, 0 for anything below 1 or NaN, and never more than fit.
    static unsigned long grainCount(float published, unsigned long fit);

private:
    GranulizerViewBackground background;
    GrainsComponent grainsView;
    const EngineValues* slots = nullptr;
};
