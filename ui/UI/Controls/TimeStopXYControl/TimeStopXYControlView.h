#pragma once

#include "UI/Controls/XYControl/XYControlView.h"

#include <atomic>

// The pad of a time-stop effect: the horizontal axis sets how long the slow-down takes, the
// vertical one its shape. Under the handle it draws the speed curve that results (playback speed
// from 1 down to 0 over the pad's width), a marker at the current speed, and the stop time in
// milliseconds; while the trigger holds the stop it reads "HOLDING...".
class TimeStopXYControlView : public XYControlView
{
public:
    using XYControlView::XYControlView;

    void setIsTriggerHolding(bool holding);
    // The current playback speed (0..1, clamped; NaN ignored) the engine reports; repaints when it
    // changes.
    void setSpeed(float speed);
    // The stop time (ms) shown; any thread (the container hears it from the tree).
    void setTime(float milliseconds);
    void update();

    // The speed at position t (0..1) of the slow-down for a curve shape 0..1: a power curve,
    // convex for shapes above 0.5 and concave below.
    static float speedAt(float t, float shape);
    juce::String getStatusText() const;
    bool getIsTriggerHolding() const { return holding; }
    float getSpeed() const { return speed; }

protected:
    void paintBackground(juce::Graphics& g) override;
    void paintOverlay(juce::Graphics& g) override;

private:
    bool holding = false;
    float speed = 1.0f;
    std::atomic<float> time{0.0f};
    std::atomic<bool> timeChanged{false};
    float shownTime = 0.0f;
};
