#pragma once

#include "UI/Controls/CurveSequencer/CurveSequencerStepFooter.h"
#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>
#include <functional>

class Parameter;

// One step of a curve sequencer: a curve from the previous step's level to this step's level,
// filled below, with the randomness as a band around the level and its footer underneath.
//
// Left-button press and drag set the level under the pointer (top = 1): each press opens one undo
// transaction and one host gesture; the owner decides the value actually written (snapping,
// range) through `onValueSet`. Right-button presses are left to the owner.
class CurveSequencerStep : public UIView, public juce::AudioProcessorValueTreeState::Listener
{
public:
    CurveSequencerStep(Parameter* parameter, int index);

    void attach(juce::AudioProcessorValueTreeState& state);
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    // Repaints after a change from any thread; advances a flash.
    void update();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void blink();
    // The step's value as 0..1 of its parameter's range (0 unbound).
    float getNormalisedValue() const;
    // Writes a value given as 0..1 of the range (no gesture of its own).
    void writeNormalised(float proportion);
    ParameterBinding& getBinding() { return binding; }
    Parameter* getParameter() const { return stepParameter; }
    CurveSequencerStepFooter& getFooter() { return footer; }
    // The curve's area (above the footer).
    juce::Rectangle<float> getCurveArea() const;

    // Called with the step index and the pointer's level (0..1) on press and drag.
    std::function<void(int, float)> onValueSet;
    // Shown levels (0..1 of the grid): where the curve starts, where it goes.
    float previousLevel = 0.0f;
    float level = 0.0f;
    float randomness = 0.0f;
    // A reference level drawn as a dashed line (negative: none).
    float reference = -1.0f;
    float blinkAlpha = 0.0f;

private:
    void setFromPointer(const juce::MouseEvent& event);

    Parameter* stepParameter;
    int stepIndex;
    CurveSequencerStepFooter footer;
    std::atomic<bool> repaintPending{false};
    ParameterBinding binding;
};
