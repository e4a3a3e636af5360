#pragma once

#include "UI/Controls/UIContainer.h"

// Under a curve sequencer step: its number, highlighted while the step plays.
class CurveSequencerStepFooter : public UIView
{
public:
    void paint(juce::Graphics& g) override;

    juce::String text;
    bool highlighted = false;
};
