#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider that never moves on the right mouse button: the press is dropped here and the
// container around it (which listens to its children) opens the control editor instead.
class CustomSlider : public juce::Slider
{
public:
    CustomSlider() = default;
    explicit CustomSlider(const juce::String& sliderName) : juce::Slider(sliderName) {}

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
};

// A slider running the other way: a vertical one has its minimum at the top, a horizontal one at
// the right.
class ReverseSlider : public CustomSlider
{
public:
    using CustomSlider::CustomSlider;

    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;
};
