#pragma once

#include "UI/Controls/UIContainer.h"

#include <vector>

// Where the engine is reading the sample: one white line per active read head (positions as
// proportions of the sample; negative = inactive), within the zoomed window.
class SampleReadHeadsView : public UIView
{
public:
    void paint(juce::Graphics& g) override;
    // Repaints when the positions differ from those shown.
    void setReadHeads(std::vector<float> positions);
    void setWindow(float begin, float end);
    const std::vector<float>& getReadHeads() const { return heads; }

private:
    std::vector<float> heads;
    float windowBegin = 0.0f;
    float windowEnd = 1.0f;
};
