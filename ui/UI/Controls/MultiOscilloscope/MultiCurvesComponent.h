#pragma once

#include "UI/Controls/UIContainer.h"

// The delay times of a bank of modulated delay lines over two seconds: one curve per line and
// channel. Line i's time is delay · (1 + offset · i / count + depth · sin(2π · rate · t + phase)),
// the right channel's phase shifted by the stereo width; feedback shows as thicker curves. Each setter
// repaints only when its value changes; a NaN or infinite value leaves the setting as it was.
class MultiCurvesComponent : public UIView
{
public:
    static constexpr float windowSeconds = 2.0f;
    // The most lines drawn; a larger count draws this many.
    static constexpr int maximumLines = 64;

    void paint(juce::Graphics& g) override;

    void setDelayTime(float milliseconds);
    void setDelayLinesCount(int count);
    void setRate(float hertz);
    void setLeftDepth(float depth);
    void setRightDepth(float depth);
    // When set, the right channel uses the left depth.
    void setEqualDepth(bool equal);
    void setOffset(float offset);
    // 0: both channels in phase, 1: half a cycle apart.
    void setWidth(float width);
    void setFeedback(float feedback);

    int getDelayLinesCount() const { return count; }
    // Line `line`'s delay in milliseconds at time t (seconds) on channel 0 (left) or 1 (right).
    float delayAt(int line, int channel, float t) const;

private:
    void set(float& field, float value);

    float delayTime = 20.0f;
    int count = 1;
    float rate = 0.5f;
    float leftDepth = 0.3f;
    float rightDepth = 0.3f;
    bool equalDepth = false;
    float offset = 0.0f;
    float width = 0.5f;
    float feedback = 0.0f;
};
