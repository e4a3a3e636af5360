/*
 * Draws one marker as a coloured line with a labelled flag and turns left-button press, drag and
 * release into its three callbacks; the owner sets colour, callbacks and bounds.
 */
#include "SampleCursor.h"

SampleCursor::SampleCursor(juce::String cursorLabel) : label(std::move(cursorLabel)) {}

void SampleCursor::paint(juce::Graphics& g)
{
    const float centre = static_cast<float>(getWidth()) * 0.5f;
    const float line = UIMetrics::of(this).getLineWidth();
    g.setColour(colour);
    g.drawLine(centre, 0.0f, centre, static_cast<float>(getHeight()), line);
    const auto flag = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(getWidth()), 14.0f);
    g.fillRoundedRectangle(flag, 2.0f);
    g.setColour(juce::Colours::black);
    g.setFont(Korven::getFontBold().withHeight(11.0f));
    g.drawText(label, flag, juce::Justification::centred);
}

void SampleCursor::mouseDown(const juce::MouseEvent& event)
{
    // Right-button events are ignored in all three handlers, so a right click neither opens nor
    // closes a gesture.
    if (event.mods.isRightButtonDown())
        return;
    if (onDragStart)
        onDragStart();
}

void SampleCursor::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getParentComponent() == nullptr)
        return;
    if (onDrag)
        onDrag(event.getEventRelativeTo(getParentComponent()).position.x);
}

void SampleCursor::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    if (onDragEnd)
        onDragEnd();
}
