#pragma once

#include "UI/Controls/ContentArea.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/SingleViewContainer.h"
#include "UI/Controls/Waveshaper/WaveshaperWindow.h"

#include <string>

class Parameter;

// The transfer curve of a waveshaper (UI type 20). One-parameter form: the parameter is the
// drive. Three-parameter form: drive, shape and dry/wet amount. The algorithm is chosen by the
// owner (setAlgorithm); the container shows, it does not edit.
class WaveshaperViewContainer : public SingleViewContainer
{
public:
    WaveshaperViewContainer(Parameter* drive, std::string name);
    WaveshaperViewContainer(Parameter* drive, Parameter* shape, Parameter* mix, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Moves parameter changes (from any thread) into the window.
    void update() override;

    // Repaints only when the algorithm changes.
    void setAlgorithm(WaveshaperWindow::Algorithm algorithm);
    // Values as 0..1 of their ranges.
    void setValues(float drive, float shape, float mix);

    WaveshaperWindow& getWindow() { return window; }

private:
    WaveshaperWindow window;
    Parameter* shapeParameter = nullptr;
    Parameter* mixParameter = nullptr;
    ParameterWatch watch;
};
