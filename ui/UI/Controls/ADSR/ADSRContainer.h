#pragma once

#include "UI/Controls/ADSR/ADSRShape.h"
#include "UI/Controls/DelegateRelay.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Controls/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

// An envelope (UI type 23): its shape above one slider per envelope parameter (the main one
// first, then the others), sliders without margins. The shape reads the first four as attack,
// decay, sustain and release; more parameters (a velocity amount, say) get sliders only.
//
// Slider titles are the parameter names for display without the words all of them share at the
// front ("EnvAttack", "EnvDecay" -> "ATTACK", "DECAY"); a parameter whose name contains "Velocity"
// is titled "VELOCITY". The sliders edit (through their attachments, with host gestures); the
// shape follows every change.
class ADSRContainer : public UIContainer
{
public:
    ADSRContainer(Parameter* main, std::vector<Parameter*> others, std::string name);

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Takes parameter changes (from any thread) and redraws the shape; refreshes the sliders.
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;
    // Right-clicks on a slider belong to that slider.
    void mouseDown(const juce::MouseEvent& event) override;

    // Parameter i's value as 0..1 of its range (0 before attach or out of range).
    float getValueForParameter(size_t i) const;
    // Redraws the shape from the current values.
    void valueDidChange();

    size_t getSliderCount() const { return sliders.size(); }
    SliderContainer& getSlider(size_t i) { return *sliders.at(i); }
    ADSRShape& getShape() { return shape; }

private:
    ADSRShape shape;
    std::vector<Parameter*> envelope;
    // The sliders' delegate: their right-clicks go to ours.
    DelegateRelay relay{*this};
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    ParameterWatch watch;
};
