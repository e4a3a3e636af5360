/*
 * Paints the shared screen background, then draws inside the inner area it returns. Seven faint
 * vertical lines split the width into eighths, and a brighter line marks the centre. An empty
 * inner area stops all further drawing.
 */
#include "GranulizerViewBackground.h"

#include "UI/Controls/ScreenBackground.h"

void GranulizerViewBackground::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    g.setColour(Korven::white.withAlpha(0.1f));
    for (int i = 1; i < 8; ++i)
        g.drawVerticalLine(static_cast<int>(area.getX() + area.getWidth() * static_cast<float>(i) / 8.0f),
                           area.getY(), area.getBottom());
    g.setColour(Korven::white.withAlpha(0.2f));
    g.drawHorizontalLine(static_cast<int>(area.getCentreY()), area.getX(), area.getRight());
}
