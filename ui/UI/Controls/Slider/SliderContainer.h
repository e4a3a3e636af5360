#pragma once

#include "LookAndFeel/SliderLookAndFeel.h"
#include "UI/Controls/Slider/CustomSlider.h"
#include "UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// A vertical bar slider under a title (UI type 0), and the base of the knobs.
//
// The juce::Slider does the editing (press, drag, wheel, double-click to the parameter's default
// through the slider attachment); this container adds layout, drawing through SliderLookAndFeel,
// value text, and the engine's modulation feedback read from the engine's value slot of the
// parameter on every editor refresh.
class SliderContainer : public UIContainer
{
public:
    // labels: one display text per integer value (optional).
    SliderContainer(Parameter* parameter, std::string name, bool reversed, std::vector<std::string> labels);
    ~SliderContainer() override;

    // A SliderAttachment by the parameter's identifier; then the engine's value slot of this
    // parameter, if it has one, for modulation feedback (sets needsUpdate).
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    // Shows a new modulated value (if the slot changed) and repaints.
    void update() override;
    void resized() override;

    void setForceAdapt(bool forceAdapt);
    void setIsHorizontal(bool horizontal);
    // Replaces the value text (empty: the normal text).
    void setValueText(juce::String text);

    CustomSlider& getSlider() { return *slider; }
    SliderLookAndFeel& getLook() { return look; }

protected:
    SliderLookAndFeel look;
    std::unique_ptr<CustomSlider> slider;
    // Declared after the slider: it is destroyed first, while the slider it listens to exists.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool forceAdapt = false;
    // Modulation source: the engine values handed over (null: no feedback).
    const EngineValues* slots = nullptr;
    float lastModulationValue = 0.0f;
    bool hasShownModulation = false;
};

// A knob (UI type 2): the same container with a rotary slider dragged horizontally or
// vertically, without margins.
class KnobContainer : public SliderContainer
{
public:
    KnobContainer(Parameter* parameter, std::string name, bool reversed, std::vector<std::string> labels);
};

// A knob whose centre shows a pictogram instead of the value (UI type 3), e.g. "waveform|sin|tri".
class WaveformKnobContainer : public KnobContainer
{
public:
    WaveformKnobContainer(Parameter* parameter, std::string name, bool reversed, std::string imageName);
};
