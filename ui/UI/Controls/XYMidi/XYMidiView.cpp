#include "XYMidiView.h"

void XYMidiView::released()
{
    // Keeps the last written position.
}

void XYMidiView::paintBackground(juce::Graphics& g)
{
    XYControlView::paintBackground(g);
    // Cross-hair lines through the handle show the two values it holds.
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float x = juce::jlimit(0.0f, 1.0f, xProportion) * w;
    const float y = (1.0f - juce::jlimit(0.0f, 1.0f, yProportion)) * h;
    const float line = UIMetrics::of(this).getRectLineWidth() * 2.0f;
    g.setColour(drawColour(0.6f));
    g.drawLine(x, 0.0f, x, h, line);
    g.drawLine(0.0f, y, w, y, line);
}
