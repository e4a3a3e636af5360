/*
 * Paints the dark rounded screen behind a graph view and returns the inset area, painting nothing
 * when that area is empty.
 */
#include "ScreenBackground.h"

#include "LookAndFeel/Korven.h"

juce::Rectangle<float> paintScreenBackground(juce::Graphics& g, juce::Rectangle<float> bounds,
                                             float lineWidth)
{
    const auto area = bounds.reduced(lineWidth);
    if (area.isEmpty())
        return area;
    g.setColour(Korven::blackScreen);
    g.fillRoundedRectangle(area, lineWidth * 2.0f);
    return area;
}
