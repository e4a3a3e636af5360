#pragma once

#include "UI/Controls/Button/LeftClickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A triangular arrow button in a colour of ours, with a soft shadow that tightens when pressed.
// direction: fraction of a full turn (0 points right, 0.5 left).
class CustomArrowButton : public LeftClickButton<juce::ArrowButton>
{
public:
    CustomArrowButton(const juce::String& name, float direction, juce::Colour colour);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void setColor(juce::Colour newColour);
    juce::Colour getColour() const { return colour; }
    const juce::Path& getArrowPath() const { return path; }

private:
    juce::Colour colour;
    juce::Path path;
};
