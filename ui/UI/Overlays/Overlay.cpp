/*
 * Lays out, paints and dismisses the base overlay panel. resized insets content by 2% of the width
 * and 1% of the height, so 800 by 600 gives 768 by 588 at (16, 6), and a press outside content
 * hides the overlay.
 */
#include "Overlay.h"

#include "LookAndFeel/Korven.h"

#include <algorithm>

void Overlay::resized()
{
    const int dx = static_cast<int>(static_cast<float>(getWidth()) * 0.02f);
    const int dy = static_cast<int>(static_cast<float>(getHeight()) * 0.01f);
    content = {dx, dy, std::max(0, getWidth() - 2 * dx), std::max(0, getHeight() - 2 * dy)};
}

void Overlay::paint(juce::Graphics& g)
{
    g.setColour(Korven::background.withAlpha(opacity));
    g.fillRoundedRectangle(content.toFloat(), 0.015f * static_cast<float>(content.getHeight()));
}

void Overlay::mouseDown(const juce::MouseEvent& event)
{
    if (!content.contains(event.getEventRelativeTo(this).getPosition()))
        setVisible(false);
}
