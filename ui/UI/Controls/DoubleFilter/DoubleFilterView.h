#pragma once

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <array>
#include <atomic>
#include <vector>

class Parameter;

// A low-pass ("LP") and a high-pass ("HP") filter drawn over one frequency axis, each with a
// handle: x is its cut-off frequency on the note scale (so octaves are equal steps), y its
// resonance in dB. A left press grabs the nearer handle (it becomes the current one), opens one
// undo step and the host gestures of its two parameters; dragging moves it.
//
// Parameters, four: LP frequency, LP resonance, HP frequency, HP resonance; six: LP frequency,
// LP resonance, LP slope, HP frequency, HP resonance, HP slope (the slope counts cascaded
// 12 dB/octave sections). The frequency axis spans the LP frequency's range.
//
// Threads: parameterChanged may come from any thread and only stores; update() shows on the
// message thread.
class DoubleFilterView : public UIView
{
public:
    static constexpr int lowPass = 0;
    static constexpr int highPass = 1;

    explicit DoubleFilterView(std::vector<Parameter*> parameters);
    ~DoubleFilterView() override;

    void bind(juce::AudioProcessorValueTreeState& tree,
              juce::AudioProcessorValueTreeState::Listener& listener);
    void parameterChanged(const juce::String& parameterID, float newValue);
    void update();

    // The handle being edited: lowPass, highPass, or -1 for none.
    void setCurrentState(int filter);
    int getCurrentState() const { return current; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    float getFrequency(int filter) const { return shown[static_cast<size_t>(filter * 3)]; }
    float getResonance(int filter) const { return shown[static_cast<size_t>(filter * 3 + 1)]; }
    // "1000 Hz\n3.0 dB"
    juce::String getDescription(int filter) const;
    // The handle's centre in the view.
    juce::Point<float> handlePosition(int filter) const;

private:
    // Slot k of filter f is f * 3 + k: frequency, resonance, slope.
    Parameter* slot(size_t index) const { return parameters[index]; }
    void moveCurrentTo(juce::Point<float> position);
    float axisProportion(float frequency) const;
    juce::Colour filterColour(int filter) const;
    juce::Path responsePath(int filter) const;

    std::array<Parameter*, 6> parameters{};
    std::array<float, 6> shown{};
    std::array<std::atomic<float>, 6> incoming{};
    std::atomic<bool> pending{false};
    int current = -1;
    bool pressed = false;
    std::array<ParameterBinding, 6> bindings;
};
