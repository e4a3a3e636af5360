#pragma once

#include "UI/Controls/UIContainer.h"

#include <functional>

// The strip under a sample view that says which part of the sample is shown: the whole sample
// is the strip, the visible window a handle on it. Dragging the handle sideways pans; dragging
// up zooms in and down zooms out (around the handle's centre); the wheel zooms too. Zoom runs
// from 1 (all) to 64.
class ZoomAndPanView : public UIView
{
public:
    static constexpr float maximumZoom = 64.0f;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // Keeps the window inside the sample; calls onChange.
    void setZoomAndOffset(float zoom, float offset);
    float getZoom() const { return zoom; }
    float getOffset() const { return offset; }
    float getWindowEnd() const { return offset + 1.0f / zoom; }

    std::function<void()> onChange;

private:
    float zoom = 1.0f;
    float offset = 0.0f;
    float zoomAtPress = 1.0f;
    float offsetAtPress = 0.0f;
};
