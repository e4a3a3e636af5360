#pragma once

#include "UI/Controls/UIContainer.h"

#include <functional>

// One draggable marker of a sample view (start, end or loop start): a vertical line with a
// labelled flag at the top. The owner places it; a left-button drag reports the pointer's x in
// the parent's coordinates (onDrag), framed by onDragStart and onDragEnd.
class SampleCursor : public UIView
{
public:
    explicit SampleCursor(juce::String label);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    std::function<void()> onDragStart;
    std::function<void(float)> onDrag;
    std::function<void()> onDragEnd;
    juce::Colour colour = juce::Colours::white;

    static constexpr int width = 16;

private:
    juce::String label;
};
