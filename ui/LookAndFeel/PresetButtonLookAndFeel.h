#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the buttons, labels and category tags of the preset browser, its dialogs and the control
// editor: rounded buttons outlined in their text-on colour, pill-shaped toggles.
// It is not a CommonLookAndFeel: it uses no main colour and no parameter, only the value font.
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel() = default;

    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getLabelFont(juce::Label& label) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                          bool down) override;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
};
