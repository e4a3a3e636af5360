#pragma once

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

// One step of the sequencer view: a bar rising from the bottom by the step's velocity, outlined,
// with a white flash when the engine plays it.
//
// Mouse (left button): a click turns an active step off (range minimum) and an inactive one fully
// on (range maximum); a drag sets the value under the pointer (top = maximum) once it has moved
// more than 0.5 % of the step height. Each press opens one undo transaction. The right button
// never edits: the base opens the control editor.
class StepSequencerStep : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    StepSequencerStep(Parameter* parameter, std::string name);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Repaints after a change from another thread, then advances a running flash by one refresh.
    void update() override;
    // Any thread: only asks for a repaint (at once on the message thread, else on the next
    // refresh).
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    void setColor(juce::Colour colour);
    juce::Colour getColour() const { return colour; }
    // Starts a flash; a running flash goes on from where it is.
    void blinkStep();
    bool isBlinking() const { return blinking; }
    float getBlinkAlpha() const { return blinkAlpha; }
    // The step's value normalised to 0..1 by its range (0 before attach).
    float getNormalisedValue() const;

    static constexpr float blinkLength = 10.0f;

private:
    void setValueFromProportion(float proportion);

    juce::Colour colour = Korven::blue;
    bool dragged = false;
    bool wasOn = true;
    bool blinking = false;
    int blinkCounter = 0;
    float blinkAlpha = 0.0f;
    // Set by parameterChanged off the message thread; update() repaints.
    std::atomic<bool> repaintPending{false};
    ParameterBinding binding;
};

// The 16-step velocity editor (UI type 18): one StepSequencerStep per step parameter in a row.
// The product's editor sets the visible length (clamped to 1..number of steps), the colour
// grouping by steps per beat, and flashes the playing step (indices outside the steps are
// ignored).
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer(Parameter* first, std::vector<Parameter*> others, std::string name);

    // A press between steps does nothing and opens no editor.
    void mouseDown(const juce::MouseEvent&) override {}
    void resized() override;
    // Attaches every step and hands them the delegate.
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;

    void setSequencerLength(int length);
    int getSequencerLength() const { return sequencerLength; }
    void setResolution(float stepsPerBeat);
    float getResolution() const { return resolution; }
    // White and main colour alternate in groups of floor(resolution) steps (or 4x / 16x that
    // for resolutions below 1).
    void updateColors();
    void blinkStep(int index);
    // Steps per colour group for a resolution.
    static int groupSize(float resolution);

    std::vector<std::unique_ptr<StepSequencerStep>> steps;

private:
    int sequencerLength = 16;
    float resolution = 1.0f;
};
