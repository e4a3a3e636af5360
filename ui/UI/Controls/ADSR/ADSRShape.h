#pragma once

#include "UI/Controls/UIContainer.h"

#include <array>

// An envelope drawn from four values, each 0..1 of its parameter's range: attack, decay and
// release take up to a third of the width each in proportion to their value, the sustain plateau
// the rest, at the sustain level's height.
class ADSRShape : public UIView
{
public:
    void paint(juce::Graphics& g) override;
    void setValues(float attack, float decay, float sustain, float release);

    // The envelope's corners (start, attack peak, decay end, release start, end) in an area.
    std::array<juce::Point<float>, 5> corners(juce::Rectangle<float> area) const;

private:
    float attack = 0.2f;
    float decay = 0.3f;
    float sustain = 0.6f;
    float release = 0.4f;
};
