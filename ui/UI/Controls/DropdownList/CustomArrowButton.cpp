/*
 * Draws an arrow button from a unit triangle built once in the constructor and rotated by the
 * direction. On each paint the triangle is copied, scaled into a square inside the button, and
 * drawn as a shadow under a fill in the stored colour.
 */
#include "CustomArrowButton.h"

CustomArrowButton::CustomArrowButton(const juce::String& name, float direction, juce::Colour arrowColour)
    : LeftClickButton<juce::ArrowButton>(name, direction, arrowColour), colour(arrowColour)
{
    // The triangle points right in a unit square. It is rotated by direction times a full turn
    // about the square's centre (0.5, 0.5), so a direction of 0.5 points it left.
    path.addTriangle(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    path.applyTransform(
        juce::AffineTransform::rotation(juce::MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

void CustomArrowButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const float d = down ? 1.0f : 0.0f;
    // The square's side leaves 5 px on each side horizontally. A 30 px wide button gives a 20 px
    // arrow at x = 5, centred vertically. A button 10 px wide or less draws nothing.
    const float s = static_cast<float>(getWidth()) - 10.0f;
    if (s <= 0.0f)
        return;
    auto p = path;
    p.applyTransform(p.getTransformToScaleToFit(5.0f + d, (static_cast<float>(getHeight()) - s) * 0.5f + d, s,
                                                s, false, juce::Justification::centred));
    // A pressed arrow moves one pixel right and down, and its shadow radius drops from 4 to 2.
    juce::DropShadow(juce::Colours::black.withAlpha(0.3f), down ? 2 : 4, {}).drawForPath(g, p);
    g.setColour(colour);
    g.fillPath(p);
}

void CustomArrowButton::setColor(juce::Colour newColour)
{
    colour = newColour;
    repaint();
}
