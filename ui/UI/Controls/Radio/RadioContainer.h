#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

// A row or column of exclusive options (UI type 13), one toggle per label. The parameter holds the
// option index, or index / (count - 1) in normalised mode.
//
// Threads as for OnOffContainer: parameterChanged only stores the pending index (atomics);
// update() applies it on the message thread.
class RadioContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    RadioContainer(Parameter* parameter, std::string name, std::vector<std::string> labels);
    ~RadioContainer() override;

    void addButton(int value, const std::string& text);
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void update() override;
    // A click on option `value`: writes it if the button is now on, in its own undo transaction.
    void updateState(juce::Button* button, int value);
    void setMainColor(juce::Colour colour) override;
    // One colour per button.
    void setColors(std::vector<juce::Colour> colours);
    void setIsGrey(bool grey) override;
    // The labels name pictograms (see ButtonLookAndFeel::makePictogram).
    void setIsWaveform(bool waveform);
    void setForceAdapt(bool adapt);
    void setIsHorizontal(bool horizontal);
    void setNormalised(bool normalised) { isNormalised = normalised; }
    void resized() override;

    int getButtonCount() const { return static_cast<int>(buttons.size()); }
    juce::ToggleButton& getButton(int index) { return *buttons[static_cast<size_t>(index)]; }
    // The index shown once pending changes are applied.
    int getPendingIndex() const { return pendingIndex.load(); }

private:
    bool isNormalised = false;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    std::vector<std::unique_ptr<ButtonLookAndFeel>> looks;
    ButtonLookAndFeel sharedLook;
    bool forceAdapt = false;
    bool isHorizontal = false;
    std::atomic<int> pendingIndex{0};
    std::atomic<bool> pending{false};
    ParameterBinding binding;
};
