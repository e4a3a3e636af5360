#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of every full-window panel that covers the pages (control editor, preset browser,
// about panel): a translucent rounded panel inset slightly from the rectangle the editor gives it.
// A click outside the panel hides the overlay.
class Overlay : public juce::Component
{
public:
    Overlay() = default;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;

    const juce::Rectangle<int>& getContent() const { return content; }

protected:
    juce::Rectangle<int> content;
    float opacity = 0.85f;
};
