/*
 * Draws one line per non-negative read-head position that lands inside the zoomed window; lines
 * mapping outside 0..width are skipped.
 */
#include "SampleReadHeadsView.h"

void SampleReadHeadsView::setReadHeads(std::vector<float> positions)
{
    // Equal positions skip the repaint, so feeding unchanged heads on every call costs no redraw.
    if (positions == heads)
        return;
    heads = std::move(positions);
    repaint();
}

void SampleReadHeadsView::setWindow(float begin, float end)
{
    windowBegin = begin;
    windowEnd = end;
    repaint();
}

void SampleReadHeadsView::paint(juce::Graphics& g)
{
    const float span = windowEnd - windowBegin;
    if (span <= 0.0f)
        return;
    const float w = static_cast<float>(getWidth());
    g.setColour(juce::Colours::white.withAlpha(0.85f));
    for (float p : heads)
    {
        if (p < 0.0f)
            continue;
        const float x = (p - windowBegin) / span * w;
        if (x >= 0.0f && x <= w)
            g.drawLine(x, 0.0f, x, static_cast<float>(getHeight()), UIMetrics::of(this).getLineWidth());
    }
}
