#pragma once

#include "UI/Controls/DelegateRelay.h"
#include "UI/Controls/MultibandCompressor/MultibandCompressorBandContainer.h"
#include "UI/Controls/UIContainer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Parameter;
class ParameterUI;

// A three-band compressor (UI type 28): bands "LOW", "MID" and "HIGH" side by side. The
// parameter list is split into three equal runs, one per band in that order (threshold, ratio,
// ...); the display-only entry's slot publishes the three band levels (dB + 100).
class MultibandCompressorContainer : public UIContainer
{
public:
    MultibandCompressorContainer(ParameterUI* levels, std::vector<Parameter*> parameters, std::string name);

    // Attaches the bands (their right-clicks reach our delegate, whenever it is set).
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;
    // Right-clicks on a band belong to that band.
    void mouseDown(const juce::MouseEvent& event) override;

    MultibandCompressorBandContainer& getBand(size_t i) { return *bands.at(i); }

private:
    // The bands' delegate: their right-clicks go to ours.
    DelegateRelay relay{*this};
    std::array<std::unique_ptr<MultibandCompressorBandContainer>, 3> bands;
};
