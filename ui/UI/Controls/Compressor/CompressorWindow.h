#pragma once

#include "UI/Controls/UIContainer.h"

// A compressor's static transfer curve from -60 dB to 0 dB in and out: unity below the threshold,
// 1/ratio above it, with the level the engine publishes marked as a dot on the curve and a bar
// along the input axis.
class CompressorWindow : public UIView
{
public:
    static constexpr float floorDb = -60.0f;

    void paint(juce::Graphics& g) override;

    // Each repaints only when the value changed.
    void setThreshold(float decibels);
    void setRatio(float ratio);
    void setLevel(float decibels);
    float getThreshold() const { return threshold; }
    float getRatio() const { return ratio; }
    float getLevel() const { return level; }

    // The output level of the curve for an input level (both in dB).
    float outputFor(float inputDecibels) const;

private:
    float threshold = -20.0f;
    float ratio = 4.0f;
    float level = -100.0f;
};
