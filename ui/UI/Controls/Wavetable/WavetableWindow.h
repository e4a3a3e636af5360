#pragma once

#include "UI/Controls/UIContainer.h"

#include <vector>

// A wavetable: in 3D every frame is drawn as a line, stacked back to front with a diagonal
// offset, the frame at the current position in white; in 2D only the frame at the position,
// interpolated between its two neighbours.
class WavetableWindow : public UIView
{
public:
    enum class Mode
    {
        ThreeD,
        TwoD
    };

    void paint(juce::Graphics& g) override;

    // Frames of samples in -1..1; frames may differ in length. Repaints.
    void setWavetableData(std::vector<std::vector<float>> frames);
    // 0..1 across the frames (clamped; NaN is ignored); repaints when it changes.
    void setPosition(float position);
    // Repaints when it changes.
    void setMode(Mode newMode);
    Mode getMode() const { return mode; }
    float getPosition() const { return position; }
    size_t getFrameCount() const { return frames.size(); }

    // Sample `i` of `count` points across the frame at `position`, interpolated between frames
    // (both clamped to the table; a NaN position reads the first frame).
    float sampleAt(float position, int i, int count) const;

private:
    void drawThreeD(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;
    void drawTwoD(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;
    static float frameSample(const std::vector<float>& frame, float proportion);
    // A sample as drawn: clamped to -1..1, NaN as 0.
    static float drawable(float sample);

    std::vector<std::vector<float>> frames;
    float position = 0.0f;
    Mode mode = Mode::ThreeD;
};
