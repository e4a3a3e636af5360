/*
 * Holds the fixed fraction lines, the nearest-line snap the sequencer container uses, and the
 * split between a label column and the steps area that the container uses to place its steps.
 * paint draws the fraction lines and their labels first, then the beat lines derived from
 * visibleSteps and stepsPerBeat.
 */
#include "CurveSequencerGrid.h"

#include <cmath>

float CurveSequencerGrid::snap(float proportion)
{
    float best = lines[0].value;
    for (const auto& line : lines)
        if (std::abs(line.value - proportion) < std::abs(best - proportion))
            best = line.value;
    return best;
}

float CurveSequencerGrid::getLabelWidth() const
{
    // 15% of the width, capped at 28: 100 wide gives 15 and 400 wide gives 28.
    return juce::jmin(28.0f, static_cast<float>(getWidth()) * 0.15f);
}

juce::Rectangle<float> CurveSequencerGrid::getStepsArea() const
{
    return getLocalBounds().toFloat().withTrimmedLeft(getLabelWidth());
}

void CurveSequencerGrid::paint(juce::Graphics& g)
{
    const float lineWidth = UIMetrics::of(this).getLineWidth();
    const auto steps = getStepsArea();
    if (steps.isEmpty())
        return;
    g.setColour(Korven::blackScreen);
    g.fillRect(steps);
    const float fontHeight = juce::jlimit(8.0f, 14.0f, steps.getHeight() / 9.0f);
    g.setFont(Korven::getFontLight().withHeight(fontHeight));
    for (const auto& line : lines)
    {
        const float y = steps.getBottom() - steps.getHeight() * line.value;
        g.setColour(Korven::white.withAlpha(line.value == 0.5f ? 0.3f : 0.15f));
        g.drawLine(steps.getX(), y, steps.getRight(), y, lineWidth * 0.5f);
        g.setColour(Korven::white.withAlpha(0.7f));
        const float labelY =
            juce::jlimit(0.0f, static_cast<float>(getHeight()) - fontHeight, y - fontHeight * 0.5f);
        g.drawText(line.label, juce::Rectangle<float>(0.0f, labelY, getLabelWidth() - 3.0f, fontHeight),
                   juce::Justification::centredRight);
    }
    if (visibleSteps > 0 && stepsPerBeat > 0)
    {
        const float w = steps.getWidth() / static_cast<float>(visibleSteps);
        g.setColour(Korven::white.withAlpha(0.25f));
        // Beat lines start after the first beat and stop before the end: 16 visible steps at 4 per
        // beat draw lines at 4, 8 and 12.
        for (int i = stepsPerBeat; i < visibleSteps; i += stepsPerBeat)
            g.drawLine(steps.getX() + w * static_cast<float>(i), steps.getY(),
                       steps.getX() + w * static_cast<float>(i), steps.getBottom(), lineWidth * 0.5f);
    }
}
