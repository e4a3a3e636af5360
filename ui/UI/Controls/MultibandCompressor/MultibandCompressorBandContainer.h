#pragma once

#include "UI/Controls/MultibandCompressor/MultibandCompressorBandView.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/SingleViewContainer.h"

#include <string>
#include <vector>

class Parameter;
class ParameterUI;

// One band of a multiband compressor under its title ("LOW", "MID", "HIGH"): its first
// parameter is the threshold (dB, dragged in the view), its second the ratio; the level comes
// from value `band` of the published levels' slot, when the slot holds that many.
class MultibandCompressorBandContainer : public SingleViewContainer
{
public:
    MultibandCompressorBandContainer(std::vector<Parameter*> parameters, ParameterUI* levels,
                                     unsigned long band, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;

    MultibandCompressorBandView& getView() { return view; }

private:
    MultibandCompressorBandView view;
    std::vector<Parameter*> bandParameters;
    ParameterUI* levelParameter;
    unsigned long bandIndex;
    const EngineValues* slots = nullptr;
    ParameterWatch watch;
};
