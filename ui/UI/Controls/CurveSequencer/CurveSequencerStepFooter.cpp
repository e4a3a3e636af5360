/*
 * Paints a rounded box that is solid while highlighted and faint otherwise, with the text centred
 * on it.
 */
#include "CurveSequencerStepFooter.h"

void CurveSequencerStepFooter::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    if (area.isEmpty())
        return;
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    g.setColour(highlighted ? colour : colour.withAlpha(0.2f));
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(highlighted ? juce::Colours::black : Korven::white);
    // The font height is the smaller of 80% of the height and 70% of the width. For a 20 by 10
    // area, that gives 8.
    g.setFont(Korven::getFontLight().withHeight(juce::jmin(area.getHeight() * 0.8f, area.getWidth() * 0.7f)));
    g.drawText(text, area, juce::Justification::centred);
}
