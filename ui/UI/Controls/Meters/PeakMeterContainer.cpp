/*
 * PeakMeterView reads one float per channel from the engine value slot chosen by setSource.
 * update() compares those floats and the stereo flag with the last ones seen and repaints on
 * change or while waiting. paint draws, per channel, a background column and a level bar computed
 * by levelFor, columnFor and barFor. The container hands the view its engine values and parameter
 * index in attach and forwards update(). It also mirrors its colour into the view and lays the
 * view out below the label.
 */
#include "PeakMeterContainer.h"

#include "Common/Parameters/ParameterUI.h"

#include <algorithm>
#include <cmath>

void PeakMeterView::setSource(const EngineValues* values, unsigned long index)
{
    sourceValues = values;
    sourceIndex = index;
}

float PeakMeterView::getSourceValue(int channel) const
{
    return sourceValues != nullptr
               ? sourceValues->getValueSlot(sourceIndex, static_cast<unsigned long>(channel))
               : 0.0f;
}

void PeakMeterView::setIsWaiting(bool waiting)
{
    isWaiting = waiting;
    waitingCounter = 0;
}

void PeakMeterView::update()
{
    // A switch between mono and stereo repaints even when the values did not change.
    bool changed = isStereo != lastStereo;
    lastStereo = isStereo;
    const int channels = isStereo ? 2 : 1;
    if (sourceValues != nullptr)
    {
        for (int i = 0; i < channels; ++i)
        {
            const float v = getSourceValue(i);
            // Any difference counts, NaN included.
            if (!(v == lastValues[i]))
            {
                lastValues[i] = v;
                changed = true;
            }
        }
    }
    else
    {
        // Without a source only waiting repaints, which is the pulsing placeholder.
        changed = false;
    }
    if (changed || isWaiting)
    {
        repaint();
        // The counter advances on every repaint, changed or waiting; setIsWaiting resets it.
        ++waitingCounter;
    }
}

void PeakMeterView::paint(juce::Graphics& g)
{
    if (sourceValues == nullptr)
        return;
    const int n = isStereo ? 2 : 1;
    for (int i = 0; i < n; ++i)
        updatePeak(g, i, n);
}

float PeakMeterView::levelFor(float v) const
{
    if (isDecibel)
        return juce::jlimit(0.0f, 1.0f, ((v - 20.0f) / -80.0f + 1.0f) * 1.5f);
    return isSymmetric ? std::min(std::max(v, -1.0f), 1.0f) : std::min(std::max(v, 0.0f), 1.0f);
}

juce::Rectangle<float> PeakMeterView::columnFor(int channel, int channelCount, float width,
                                                float height) const
{
    int used = static_cast<int>(width);
    // A vertical meter with forceAdapt uses 60% of the width. For example, width 100 gives used 60
    // and x offset (100 - 60) / 2 = 20, and a single bar is 60 wide.
    if (!isHorizontal && forceAdapt)
        used = static_cast<int>(static_cast<float>(used) * 0.6f);
    const float gap = 2.0f * UIMetrics::of(this).getLineWidth();
    const float b = (static_cast<float>(used) - static_cast<float>(channelCount - 1) * gap) /
                    static_cast<float>(channelCount);
    const float x =
        static_cast<float>((static_cast<int>(width) - used) / 2) + static_cast<float>(channel) * (gap + b);
    return {x, 0.0f, b, height};
}

juce::Rectangle<float> PeakMeterView::barFor(float value, int channel, int channelCount, float width,
                                             float height) const
{
    const auto column = columnFor(channel, channelCount, width, height);
    const float x = column.getX();
    const float b = column.getWidth();
    const float l = levelFor(value);
    if (isHorizontal)
        return {x, 0.0f, b * l, height};
    if (isSymmetric)
    {
        const float half = height / 2.0f;
        // In the symmetric case a positive level grows up from the middle and a negative one grows
        // down. For example, level 0.5 with height 100 spans y 25..50.
        const float s = -l;
        if (s < 0.0f)
            return {x, half - half * (-s), b, half * (-s)};
        return {x, half, b, half * s};
    }
    // Anchored at the bottom, the bar covers the complement: level 0.25 fills the lower 75%.
    if (isUp)
        return {x, height * l, b, height * (1.0f - l)};
    return {x, 0.0f, b, height * l};
}

void PeakMeterView::updatePeak(juce::Graphics& g, int channel, int channelCount)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (isWaiting)
        g.setColour(juce::Colours::white.withAlpha(
            (std::cos(static_cast<float>(waitingCounter) * 0.016f) + 1.0f) * 0.2f + 0.2f));
    else
        g.setColour(mainColor.withAlpha(0.15f));
    g.fillRect(columnFor(channel, channelCount, w, h));
    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    g.fillRect(barFor(getSourceValue(channel), channel, channelCount, w, h));
}

PeakMeterContainer::PeakMeterContainer(ParameterUI* meterParameter, std::string name)
    : UIContainer(meterParameter, std::move(name))
{
    needsUpdate = true;
    addAndMakeVisible(view);
}

void PeakMeterContainer::attach(juce::AudioProcessorValueTreeState&)
{
    if (parameter == nullptr)
        return;
    // The view keeps the engineValues pointer held at attach time together with this parameter's
    // index.
    view.setSource(engineValues, static_cast<unsigned long>(parameter->index));
}

void PeakMeterContainer::update()
{
    view.update();
}

void PeakMeterContainer::setMainColor(juce::Colour colour)
{
    UIContainer::setMainColor(colour);
    // The view paints with its own mainColor, so the colour is copied into it.
    view.mainColor = colour;
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    const float left = getLeftMargin();
    const float right = getRightMargin();
    const float top = getTopMargin();
    const float bottom = getBottomMargin();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The view sits inside the margins, below the label.
    view.setBounds(static_cast<int>(left), static_cast<int>(top + labelHeight),
                   static_cast<int>(w - left - right), static_cast<int>(h - labelHeight - top - bottom));
}
