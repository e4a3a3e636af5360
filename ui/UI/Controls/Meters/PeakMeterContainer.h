#pragma once

#include "UI/Controls/UIContainer.h"

#include <string>

class ParameterUI;

// Draws one or two level bars from values the engine publishes in the value slot of a
// display-only parameter. It has no ballistics of its own: every refresh shows the value last
// written. Modes: decibels offset by +100 (default; 0 dB = 100) or linear 0..1, optionally
// symmetric -1..1; hanging from the top (default), anchored at the bottom showing the complement
// (isUp), or horizontal.
//
// Without a source nothing is painted and update() repaints only while waiting.
class PeakMeterView : public UIView
{
public:
    void paint(juce::Graphics& g) override;
    void updatePeak(juce::Graphics& g, int channel, int channelCount);
    // Repaints when a value or the stereo flag changed, or while waiting.
    void update();
    void setIsWaiting(bool waiting);
    // The engine values and the parameter index whose slot holds one float per channel (null: none).
    void setSource(const EngineValues* values, unsigned long index);
    bool hasSource() const { return sourceValues != nullptr; }
    float getSourceValue(int channel) const;

    // The bar's fill level (0..1, or -1..1 symmetric) for a published value.
    float levelFor(float value) const;
    // The rectangle of bar `channel` of `channelCount` in a width x height view, for a value.
    juce::Rectangle<float> barFor(float value, int channel, int channelCount, float width,
                                  float height) const;
    // The background column of bar `channel`.
    juce::Rectangle<float> columnFor(int channel, int channelCount, float width, float height) const;

    bool isStereo = false;
    bool forceAdapt = true;
    bool isSymmetric = false;
    bool isDecibel = true;
    bool isUp = false;
    bool isHorizontal = false;
    // Repaints since waiting started (drives the pulse).
    int waitingCounter = 0;
    bool isWaiting = false;

private:
    const EngineValues* sourceValues = nullptr;
    unsigned long sourceIndex = 0;
    float lastValues[2] = {-1.0f, -1.0f};
    bool lastStereo = false;
};

// The peak meter control (UI type 14), bound to a display-only parameter.
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer(ParameterUI* parameter, std::string name);

    // No framework attachment (meters are not host parameters): the view reads the value slot of
    // this parameter in the engine values handed to it.
    void attach(juce::AudioProcessorValueTreeState& state) override;
    void update() override;
    void setMainColor(juce::Colour colour) override;
    void resized() override;

    void setIsWaiting(bool waiting) { view.setIsWaiting(waiting); }
    void setIsStereo(bool stereo) { view.isStereo = stereo; }
    void setForceAdapt(bool adapt) { view.forceAdapt = adapt; }
    void setIsSymmetric(bool symmetric) { view.isSymmetric = symmetric; }
    void setIsDecibel(bool decibel) { view.isDecibel = decibel; }
    void setIsUp(bool up) { view.isUp = up; }
    void setIsHorizontal(bool horizontal) { view.isHorizontal = horizontal; }

    PeakMeterView& getView() { return view; }

private:
    PeakMeterView view;
};
