#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/SimpleCurve/SimpleCurveView.h"
#include "UI/Controls/UIContainer.h"

#include <string>

class ParameterUI;

// A sigmoid curve control (UI type 26): the main parameter sets the curve; an optional
// display-only parameter publishes a position (0..1) that is marked on the curve when the attached
// engine values have a value slot for it; an optional
// mode parameter switches between relative ("Rel.", 0) and absolute ("Abs.", 1) with two buttons
// under the curve.
class SimpleCurveContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    SimpleCurveContainer(Parameter* parameter, std::string name, ParameterUI* published = nullptr,
                         Parameter* mode = nullptr);
    ~SimpleCurveContainer() override;

    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;

    void setUseNegativeCurve(bool negative) { view.setUseNegativeCurve(negative); }
    // A mode button's click: writes 0 (relative) or 1 (absolute) in its own undo step.
    void setMode(bool absolute);

    SimpleCurveView& getView() { return view; }
    juce::ToggleButton& getRelativeButton() { return relativeButton; }
    juce::ToggleButton& getAbsoluteButton() { return absoluteButton; }

private:
    ParameterUI* publishedParameter;
    Parameter* modeParameter;
    const EngineValues* slots = nullptr;
    SimpleCurveView view;
    ButtonLookAndFeel look;
    LeftClickButton<juce::ToggleButton> relativeButton{"Rel."};
    LeftClickButton<juce::ToggleButton> absoluteButton{"Abs."};
    std::atomic<bool> absolute{false};
    std::atomic<bool> modePending{false};
    // Last member: stops listening before anything the callback touches goes.
    ParameterBinding modeBinding;
};
