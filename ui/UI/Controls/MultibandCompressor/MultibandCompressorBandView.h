#pragma once

#include "UI/Controls/UIContainer.h"

class ParameterBinding;

// One band of a multiband compressor as a vertical level scale from -60 dB (bottom) to 0 dB
// (top): the band's measured level as a bar, the threshold as a white line with its value, and
// the gain reduction the ratio gives at that level hanging from the top.
//
// Dragging with the left button moves the threshold (through the binding it is given: one undo
// step and one host gesture per drag); without a binding it only shows.
class MultibandCompressorBandView : public UIView
{
public:
    static constexpr float floorDb = -60.0f;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // Each repaints only when its value changes.
    void setThreshold(float decibels);
    void setRatio(float ratio);
    void setLevel(float decibels);
    float getThreshold() const { return threshold; }
    // The gain reduction (dB, >= 0) at the current level.
    float gainReduction() const;

    // The threshold's binding (not owned; null: no editing).
    ParameterBinding* thresholdBinding = nullptr;

private:
    float decibelsAt(float y) const;

    float threshold = -20.0f;
    float ratio = 4.0f;
    float level = -100.0f;
};
