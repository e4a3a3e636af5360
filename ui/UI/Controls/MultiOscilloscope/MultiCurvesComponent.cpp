#include "MultiCurvesComponent.h"

#include "UI/Controls/ScreenBackground.h"

#include <cmath>

void MultiCurvesComponent::set(float& field, float value)
{
    // A NaN or infinite setting has no curve: the last one stays.
    if (!std::isfinite(value) || field == value)
        return;
    field = value;
    repaint();
}

void MultiCurvesComponent::setDelayTime(float milliseconds)
{
    set(delayTime, juce::jmax(0.0f, milliseconds));
}
void MultiCurvesComponent::setRate(float hertz)
{
    set(rate, juce::jmax(0.0f, hertz));
}
void MultiCurvesComponent::setLeftDepth(float depth)
{
    set(leftDepth, depth);
}
void MultiCurvesComponent::setRightDepth(float depth)
{
    set(rightDepth, depth);
}
void MultiCurvesComponent::setOffset(float newOffset)
{
    set(offset, newOffset);
}
void MultiCurvesComponent::setWidth(float newWidth)
{
    set(width, newWidth);
}
void MultiCurvesComponent::setFeedback(float newFeedback)
{
    set(feedback, juce::jlimit(0.0f, 1.0f, newFeedback));
}

void MultiCurvesComponent::setDelayLinesCount(int newCount)
{
    // Every line is a path of a few hundred points: the count is bounded so that painting is too.
    newCount = juce::jlimit(1, maximumLines, newCount);
    if (newCount == count)
        return;
    count = newCount;
    repaint();
}

void MultiCurvesComponent::setEqualDepth(bool equal)
{
    if (equal == equalDepth)
        return;
    equalDepth = equal;
    repaint();
}

float MultiCurvesComponent::delayAt(int line, int channel, float t) const
{
    const float depth = channel == 0 || equalDepth ? leftDepth : rightDepth;
    const float share = static_cast<float>(line) / static_cast<float>(count);
    // Lines are spread evenly over one cycle; the right channel lags by up to half a cycle.
    const float phase = juce::MathConstants<float>::twoPi * share +
                        (channel == 1 ? juce::MathConstants<float>::pi * width : 0.0f);
    return delayTime *
           (1.0f + offset * share + depth * std::sin(juce::MathConstants<float>::twoPi * rate * t + phase));
}

void MultiCurvesComponent::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    // The vertical axis runs from 0 to the largest time any line can reach.
    const float top = juce::jmax(
        1.0f, delayTime * (1.0f + std::abs(offset) + juce::jmax(std::abs(leftDepth), std::abs(rightDepth))));
    g.setColour(Korven::white.withAlpha(0.12f));
    g.drawHorizontalLine(static_cast<int>(area.getBottom() - area.getHeight() * delayTime / top), area.getX(),
                         area.getRight());
    const auto base = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    const int steps = juce::jmax(2, static_cast<int>(area.getWidth() / 2.0f));
    for (int channel = 1; channel >= 0; --channel)
        for (int i = 0; i < count; ++i)
        {
            juce::Path curve;
            for (int s = 0; s <= steps; ++s)
            {
                const float p = static_cast<float>(s) / static_cast<float>(steps);
                const float d = juce::jlimit(0.0f, top, delayAt(i, channel, p * windowSeconds));
                const float x = area.getX() + area.getWidth() * p;
                // Huge settings can overflow the scale: such a point sits on the base line.
                const float scaled = d / top;
                const float y =
                    area.getBottom() - area.getHeight() * 0.95f * (std::isfinite(scaled) ? scaled : 0.0f);
                if (s == 0)
                    curve.startNewSubPath(x, y);
                else
                    curve.lineTo(x, y);
            }
            // The left channel in the main colour, the right one in a softer white behind it.
            g.setColour(channel == 0 ? base
                                     : Korven::white.withAlpha((isGrey ? 0.2f : 0.35f) + 0.2f * feedback));
            g.strokePath(curve, juce::PathStrokeType(line * (1.0f + feedback), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        }
}
