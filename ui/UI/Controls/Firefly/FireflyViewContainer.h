#pragma once

#include "UI/Controls/Firefly/FireflyWing.h"
#include "UI/Controls/UIContainer.h"

#include <array>
#include <string>

class ParameterUI;

// Two frequencies the engine publishes (floats 0 and 1 of a display-only parameter's value slot),
// as two wings of a firefly, each with its frequency ("440.0Hz") and the nearest note with the
// distance from it in semitones ("A +0.25") underneath. Polled on the editor's refresh; only a
// frequency that changed updates its wing and texts.
class FireflyViewContainer : public UIContainer
{
public:
    FireflyViewContainer(ParameterUI* parameter, std::string name);

    // Reads the slot of this parameter in the engine values handed to it.
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Shows frequency `index` (0 left, 1 right) when it differs from the one shown.
    void showFrequency(int index, float frequency);

    // "440.0Hz"
    static juce::String frequencyText(float frequency);
    // "A +0.00", "C# -0.31"; "-" when there is no pitch (0 Hz or less).
    static juce::String noteText(float frequency);

    const juce::Label& getFrequencyLabel(int index) const
    {
        return frequencyLabels.at(static_cast<size_t>(index));
    }
    const juce::Label& getNoteLabel(int index) const { return noteLabels.at(static_cast<size_t>(index)); }

private:
    const EngineValues* slots = nullptr;
    std::array<FireflyWing, 2> wings{FireflyWing(true), FireflyWing(false)};
    std::array<juce::Label, 2> frequencyLabels;
    std::array<juce::Label, 2> noteLabels;
    std::array<float, 2> shown{-1.0f, -1.0f};
};
