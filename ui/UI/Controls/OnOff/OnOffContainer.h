#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>
#include <string>
#include <vector>

class Parameter;

// An on/off switch (UI type 4): a box that is filled and reads "ON" when on, outlined and reads
// "OFF" when off (or the texts given).
//
// Threads: parameterChanged (any thread, host automation included) only stores the state and
// raises the pending flag, both atomics; update() on the message thread moves it into the button.
// A click writes 1 or 0 through the host parameter in its own undo transaction.
class OnOffContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    OnOffContainer(Parameter* parameter, std::string name, std::vector<std::string> stringValues);
    ~OnOffContainer() override;

    // One text: shown in both states; two: on text, off text; otherwise "ON" / "OFF" stay.
    void setStringValues(std::vector<std::string> stringValues);
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    // The button's click: flips the state and writes it.
    void updateState();
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void setForceSmall(bool small);
    void setForceSquare(bool square);
    void resized() override;

    juce::ToggleButton& getButton() { return button; }
    ButtonLookAndFeel& getLook() { return look; }
    bool isOn() const { return on.load(); }

protected:
    ButtonLookAndFeel look;
    LeftClickButton<juce::ToggleButton> button;
    std::atomic<bool> pending{false};
    bool forceSmall = false;
    std::atomic<bool> on{false};
    ParameterBinding binding;
};
