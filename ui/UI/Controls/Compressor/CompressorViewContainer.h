#pragma once

#include "UI/Controls/Compressor/CompressorWindow.h"
#include "UI/Controls/ContentArea.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/SingleViewContainer.h"

#include <string>

class Parameter;
class ParameterUI;

// A compressor's transfer curve (UI type 27) from its threshold (dB) and ratio parameters, with
// the level the engine publishes in the value slot of a display-only entry (decibels offset by
// +100, as the meters read it). It shows; it does not edit.
class CompressorViewContainer : public SingleViewContainer
{
public:
    CompressorViewContainer(ParameterUI* level, Parameter* threshold, Parameter* ratio, std::string name);

    // Watches threshold and ratio; finds the published level in the engine values handed to it.
    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Takes parameter changes and the newest level.
    void update() override;

    CompressorWindow& getWindow() { return window; }

private:
    CompressorWindow window;
    Parameter* thresholdParameter;
    Parameter* ratioParameter;
    const EngineValues* slots = nullptr;
    ParameterWatch watch;
};
