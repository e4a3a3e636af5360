#pragma once

#include "CommonLookAndFeel.h"

// Draws the toggle and text buttons of the controls: on/off switches, radio options, the page
// selector. A toggle is a filled box when on and an outlined box when off; in pictogram mode the
// button's text names a small drawing (a wave or filter shape) instead of being written.
//
// Configure by writing the public fields; the owner repaints.
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    ButtonLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                          bool down) override;

    // The box a toggle of size w x h is drawn in (the centred square with forceSquare).
    juce::Rectangle<float> getToggleBox(float w, float h) const;
    // The pictogram `name` in a w x h box; an empty path for an unknown name.
    static juce::Path makePictogram(const juce::String& name, float w, float h);

    bool isGrey = false;
    // Shown when the button itself has no text.
    juce::String onText{"ON"};
    juce::String offText{"OFF"};
    bool useCustomColours = false;
    juce::Colour onTextColour = juce::Colours::black;
    juce::Colour offTextColour = juce::Colours::black;
    juce::Colour onBackgroundColour = juce::Colours::black;
    juce::Colour offBackgroundColour = juce::Colours::black;
    bool forceSquare = false;
    bool isPictogram = false;
    bool drawOutline = true;
    bool useGradient = false;
    bool useProportionalFont = false;
};
