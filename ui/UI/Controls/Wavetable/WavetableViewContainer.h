#pragma once

#include "LookAndFeel/ButtonLookAndFeel.h"
#include "UI/Controls/Button/LeftClickButton.h"
#include "UI/Controls/DelegateRelay.h"
#include "UI/Controls/ParameterWatch.h"
#include "UI/Controls/Slider/SliderContainer.h"
#include "UI/Controls/UIContainer.h"
#include "UI/Controls/Wavetable/WavetableWindow.h"

#include <string>
#include <vector>

class Parameter;

// A wavetable (UI type 25): the window, a horizontal slider for the position in the table (the
// main parameter) and two toggles "3D" and "2D" that write the view mode (the second parameter:
// 0 = 3D, anything else = 2D), each click in its own undo step and host gesture.
class WavetableViewContainer : public UIContainer
{
public:
    WavetableViewContainer(Parameter* position, Parameter* mode, std::string name);
    ~WavetableViewContainer() override;

    void attach(juce::AudioProcessorValueTreeState& state) override;
    // Follows the position and the mode.
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void setIsGrey(bool grey) override;
    void resized() override;
    // Right-clicks on the slider belong to the slider.
    void mouseDown(const juce::MouseEvent& event) override;

    void setWavetableData(std::vector<std::vector<float>> frames)
    {
        window.setWavetableData(std::move(frames));
    }
    // Shows the mode parameter's current value in the window and on the toggles.
    void updateVisualisationMode();

    WavetableWindow& getWindow() { return window; }
    SliderContainer& getSlider() { return slider; }
    juce::ToggleButton& getThreeDButton() { return threeD; }
    juce::ToggleButton& getTwoDButton() { return twoD; }

private:
    void writeMode(float value);

    WavetableWindow window;
    // The slider's delegate: its right-clicks go to ours.
    DelegateRelay relay{*this};
    SliderContainer slider;
    Parameter* modeParameter;
    ButtonLookAndFeel threeDLook;
    ButtonLookAndFeel twoDLook;
    LeftClickButton<juce::ToggleButton> threeD;
    LeftClickButton<juce::ToggleButton> twoD;
    ParameterWatch watch;
};
