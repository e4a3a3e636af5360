#include "GranulizerViewBackground.h"

void GranulizerViewBackground::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    auto area = getLocalBounds().toFloat().reduced(line);
    if (area.isEmpty())
        return;
    g.setColour(Korven::blackScreen);
    g.fillRoundedRectangle(area, line * 2.0f);
    g.setColour(Korven::white.withAlpha(0.1f));
    for (int i = 1; i < 8; ++i)
        g.drawVerticalLine(static_cast<int>(area.getX() + area.getWidth() * static_cast<float>(i) / 8.0f),
                           area.getY(), area.getBottom());
    g.setColour(Korven::white.withAlpha(0.2f));
    g.drawHorizontalLine(static_cast<int>(area.getCentreY()), area.getX(), area.getRight());
}
