#pragma once

#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/UIContainer.h"

#include <string>

class Parameter;

// A phaser's frequency response (UI type 21), drawn by the container itself on a log axis from
// 20 Hz to 20 kHz: a chain of all-pass stages (two per notch) mixed with the dry signal by the
// depth, with feedback sharpening the peaks between the notches.
//
// The notches sit where the main parameter (the sweep position, 0..1 of its range) puts them,
// spread by the second parameter; once the owner hands it pointers to the positions the engine
// publishes for the left and right channel (setValues), those are drawn instead, one curve each.
class PhaserViewContainer : public UIContainer
{
public:
    PhaserViewContainer(Parameter* position, Parameter* spread, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Repaints after a parameter change or while published values are shown.
    void update() override;
    void paint(juce::Graphics& g) override;

    void setNotchesCount(int count);
    void setDepth(float depth);
    void setFeedback(float feedback);
    // Pointers to published sweep positions (0..1, not owned; null: none); repaints.
    void setValues(float* left, float* right);

    // The response magnitude (0..1, 1 = loudest point of the curve's range) at a proportion of
    // the log-frequency axis, for a sweep position and spread.
    float magnitudeAt(float proportion, float position, float spread) const;
    int getNotchesCount() const { return notches; }

private:
    void drawCurve(juce::Graphics& g, juce::Rectangle<float> area, float position, juce::Colour colour);

    Parameter* spreadParameter;
    int notches = 4;
    float depth = 1.0f;
    float feedback = 0.0f;
    float* leftValue = nullptr;
    float* rightValue = nullptr;
    ParameterWatch watch;
};
