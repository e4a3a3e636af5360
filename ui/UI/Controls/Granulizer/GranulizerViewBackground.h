#pragma once

#include "UI/Controls/UIContainer.h"

// The screen behind the grains: a dark panel with a time grid in eighths and a centre line.
class GranulizerViewBackground : public UIView
{
public:
    void paint(juce::Graphics& g) override;
};
