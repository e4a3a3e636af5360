/*
 * Draws a phaser's response curve across a log axis, working it out from a model of all-pass
 * stages. The sweep position comes from the watched main parameter, unless published per-channel
 * positions have been handed over through setValues. The spread comes from the second watched
 * parameter. Notch count, depth and feedback are set directly and clamped. Each setter repaints,
 * and update() repaints on a parameter change, or on every tick while published positions are
 * shown.
 */
#include "PhaserViewContainer.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/ContentArea.h"
#include "UI/Controls/ScreenBackground.h"

#include <cmath>
#include <complex>

PhaserViewContainer::PhaserViewContainer(Parameter* position, Parameter* spread, std::string name)
    : UIContainer(position, std::move(name)), spreadParameter(spread)
{
}

void PhaserViewContainer::attach(juce::AudioProcessorValueTreeState& state)
{
    watch.watch(state, {parameter, spreadParameter});
    needsUpdate = true;
}

void PhaserViewContainer::update()
{
    // Published positions change without a parameter callback, so they are redrawn on every poll.
    if (watch.takeChange() || leftValue != nullptr || rightValue != nullptr)
        repaint();
}

void PhaserViewContainer::setNotchesCount(int count)
{
    // The count is clamped to 1..12, giving 2 to 24 stages.
    notches = juce::jlimit(1, 12, count);
    repaint();
}

void PhaserViewContainer::setDepth(float newDepth)
{
    depth = juce::jlimit(0.0f, 1.0f, newDepth);
    repaint();
}

void PhaserViewContainer::setFeedback(float newFeedback)
{
    // Feedback stays within ±0.95, which keeps 1 - |feedback| at least 0.05, so the peak below
    // stays finite.
    feedback = juce::jlimit(-0.95f, 0.95f, newFeedback);
    repaint();
}

void PhaserViewContainer::setValues(float* left, float* right)
{
    leftValue = left;
    rightValue = right;
    repaint();
}

float PhaserViewContainer::magnitudeAt(float proportion, float position, float spread) const
{
    // The proportion maps to 20 Hz at 0 and 20 kHz at 1; 0.5 gives about 632 Hz.
    const float f = 20.0f * std::pow(1000.0f, proportion);
    const float centre = 20.0f * std::pow(1000.0f, juce::jlimit(0.0f, 1.0f, position));
    const int stages = 2 * notches;
    // Each stage's break frequency is spread around the centre, up to two octaves either side.
    float phase = 0.0f;
    for (int k = 0; k < stages; ++k)
    {
        // The offset runs from -0.5 for the first stage to +0.5 for the last. With spread 1, the
        // first stage's break frequency is a quarter of the centre and the last one's is four
        // times the centre.
        const float offset =
            stages > 1 ? static_cast<float>(k) / static_cast<float>(stages - 1) - 0.5f : 0.0f;
        const float fc = centre * std::pow(2.0f, 4.0f * spread * offset);
        // Each first-order stage moves the phase from 0 towards -π as the frequency passes its
        // break frequency.
        phase -= 2.0f * std::atan(f / fc);
    }
    const std::complex<float> allpass = std::polar(1.0f, phase);
    // With no feedback and full depth, the wet sum is 0 wherever the total phase is an odd
    // multiple of π; those points are the notches.
    const float wet = std::abs(1.0f + depth * allpass / (1.0f - feedback * allpass));
    // The largest possible value, for normalising.
    const float peak = 1.0f + depth / (1.0f - std::abs(feedback));
    return juce::jlimit(0.0f, 1.0f, wet / peak);
}

void PhaserViewContainer::drawCurve(juce::Graphics& g, juce::Rectangle<float> area, float position,
                                    juce::Colour colour)
{
    // Without a spread parameter, the curve uses a middle spread of 0.5.
    const float spread = spreadParameter != nullptr ? watch.normalised(1) : 0.5f;
    juce::Path curve;
    // One segment per pixel of width, and never fewer than 2 segments.
    const int steps = juce::jmax(2, static_cast<int>(area.getWidth()));
    for (int i = 0; i <= steps; ++i)
    {
        const float p = static_cast<float>(i) / static_cast<float>(steps);
        const float x = area.getX() + area.getWidth() * p;
        // The curve is scaled to 0.9 of the height, so even the loudest point stays below the top
        // edge.
        const float y = area.getBottom() - area.getHeight() * 0.9f * magnitudeAt(p, position, spread);
        if (i == 0)
            curve.startNewSubPath(x, y);
        else
            curve.lineTo(x, y);
    }
    const float line = UIMetrics::of(this).getLineWidth();
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

void PhaserViewContainer::paint(juce::Graphics& g)
{
    UIContainer::paint(g);
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, contentArea(*this).toFloat(), line);
    if (area.isEmpty())
        return;
    // Decade lines at 100 Hz, 1 kHz, 10 kHz.
    g.setColour(Korven::white.withAlpha(0.12f));
    for (int decade = 1; decade <= 3; ++decade)
        g.drawVerticalLine(
            static_cast<int>(area.getX() + area.getWidth() * static_cast<float>(decade) / 3.0f), area.getY(),
            area.getBottom());
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    // With no published positions, a single curve is drawn at the main parameter's position, as
    // 0..1 of its range.
    if (leftValue == nullptr && rightValue == nullptr)
    {
        drawCurve(g, area, watch.normalised(0), colour);
        return;
    }
    if (leftValue != nullptr)
        drawCurve(g, area, *leftValue, colour);
    if (rightValue != nullptr)
        drawCurve(g, area, *rightValue, Korven::white.withAlpha(0.6f));
}
