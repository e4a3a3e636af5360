/*
 * Draws an envelope outline from four stored values. corners turns them into five points inside a
 * given area, and paint fills and strokes the path through those points and marks the three inner
 * corners with dots. setValues repaints only when a value actually changes.
 */
#include "ADSRShape.h"

#include "UI/Controls/ScreenBackground.h"

void ADSRShape::setValues(float newAttack, float newDecay, float newSustain, float newRelease)
{
    if (newAttack == attack && newDecay == decay && newSustain == sustain && newRelease == release)
        return;
    attack = newAttack;
    decay = newDecay;
    sustain = newSustain;
    release = newRelease;
    repaint();
}

std::array<juce::Point<float>, 5> ADSRShape::corners(juce::Rectangle<float> area) const
{
    const float third = area.getWidth() / 3.0f;
    const float x0 = area.getX();
    const float a = x0 + third * juce::jlimit(0.0f, 1.0f, attack);
    const float d = a + third * juce::jlimit(0.0f, 1.0f, decay);
    // Values are clamped to 0..1 first. In a 300-wide area starting at x 0, attack 0.5, decay 0.2
    // and release 1 give a = 50, d = 70 and r = 200.
    const float r = area.getRight() - third * juce::jlimit(0.0f, 1.0f, release);
    const float sustainY = area.getBottom() - area.getHeight() * juce::jlimit(0.0f, 1.0f, sustain);
    // The release start is kept no further left than the decay end, so the plateau never runs
    // backwards when attack, decay and release together take more than the width.
    return {juce::Point<float>(x0, area.getBottom()),
            {a, area.getY()},
            {d, sustainY},
            {juce::jmax(d, r), sustainY},
            {area.getRight(), area.getBottom()}};
}

void ADSRShape::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    const auto points = corners(area.reduced(line * 3.0f));
    juce::Path shape;
    shape.startNewSubPath(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        shape.lineTo(points[i]);
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    juce::Path filled(shape);
    filled.closeSubPath();
    g.setColour(colour.withAlpha(0.2f));
    g.fillPath(filled);
    g.setColour(colour);
    g.strokePath(shape, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    g.setColour(juce::Colours::white);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        g.fillEllipse(points[i].x - line * 2.0f, points[i].y - line * 2.0f, line * 4.0f, line * 4.0f);
}
