/*
 * Filters, stores and draws the grains to show, each as a filled and outlined Hann bump. setGrains
 * drops grains with a non-finite field, keeps the list only when it differs from the one shown,
 * and repaints only then. paint shrinks the bounds by twice the line width and asks grainPath for
 * each outline in that area. It fills each outline at 35% alpha, then strokes it in the full
 * colour, which is dimmed to 0.4 alpha when grey.
 */
#include "GrainsComponent.h"

#include <cmath>

void GrainsComponent::setGrains(std::vector<Grain> newGrains)
{
    // A grain with a field that is not a finite number has no shape to draw.
    std::erase_if(newGrains,
                  [](const Grain& grain)
                  {
                      return !std::isfinite(grain.position) || !std::isfinite(grain.length) ||
                             !std::isfinite(grain.gain) || !std::isfinite(grain.pan);
                  });
    // The comparison runs after filtering, so a list that differs only by dropped grains leaves
    // the view as it is and does not repaint.
    if (newGrains == grains)
        return;
    grains = std::move(newGrains);
    repaint();
}

juce::Path GrainsComponent::grainPath(const Grain& grain, juce::Rectangle<float> area)
{
    // Position and length are clamped separately, so a grain at 0.9 with length 0.3 ends 1.2
    // widths from the area's left edge.
    const float x0 = area.getX() + area.getWidth() * juce::jlimit(0.0f, 1.0f, grain.position);
    const float w = area.getWidth() * juce::jlimit(0.0f, 1.0f, grain.length);
    // Full gain reaches half the area's height, so a centred grain at full gain spans the whole
    // height.
    const float height = area.getHeight() * 0.5f * juce::jlimit(0.0f, 1.0f, grain.gain);
    // Upwards for a left grain, downwards for a right one; a centred grain goes both ways.
    const float pan = juce::jlimit(-1.0f, 1.0f, grain.pan);
    // Worked cases: pan 0.5 gives up 0.5 and down 1, pan -1 gives up 1 and down 0, and pan 0 gives
    // 1 both ways.
    const float up = pan <= 0.0f ? 1.0f : 1.0f - pan;
    const float down = pan >= 0.0f ? 1.0f : 1.0f + pan;
    const float mid = area.getCentreY();
    juce::Path p;
    const int steps = 24;
    // The upper edge runs left to right, then the lower edge runs right to left, so closing the
    // path gives one outline. The Hann factor is 0 at both ends and 1 at t = 0.5, so both edges
    // meet the centre line at the grain's ends.
    p.startNewSubPath(x0, mid);
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float hann = 0.5f - 0.5f * std::cos(juce::MathConstants<float>::twoPi * t);
        p.lineTo(x0 + w * t, mid - height * up * hann);
    }
    for (int i = steps; i >= 0; --i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float hann = 0.5f - 0.5f * std::cos(juce::MathConstants<float>::twoPi * t);
        p.lineTo(x0 + w * t, mid + height * down * hann);
    }
    p.closeSubPath();
    return p;
}

void GrainsComponent::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = getLocalBounds().toFloat().reduced(line * 2.0f);
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    for (const auto& grain : grains)
    {
        const auto p = grainPath(grain, area);
        g.setColour(colour.withAlpha(0.35f));
        g.fillPath(p);
        g.setColour(colour);
        g.strokePath(p, juce::PathStrokeType(line));
    }
}
