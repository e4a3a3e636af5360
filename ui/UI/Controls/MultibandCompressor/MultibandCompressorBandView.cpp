/*
 * Draws a band's level, gain reduction and threshold on a 0 to floorDb scale and lets a left drag
 * set the threshold. Setters store values and repaint; mouseDown opens an undo step and a gesture
 * on the binding, each drag writes a clamped value and reads it back, and mouseUp closes the
 * gesture.
 */
#include "MultibandCompressorBandView.h"

#include "UI/Controls/ParameterBinding.h"
#include "UI/Controls/ScreenBackground.h"

void MultibandCompressorBandView::setThreshold(float decibels)
{
    // An exact match skips the repaint, so an update that sends an unchanged value costs nothing.
    if (decibels == threshold)
        return;
    threshold = decibels;
    repaint();
}

void MultibandCompressorBandView::setRatio(float newRatio)
{
    if (newRatio == ratio)
        return;
    ratio = newRatio;
    repaint();
}

void MultibandCompressorBandView::setLevel(float decibels)
{
    if (decibels == level)
        return;
    level = decibels;
    repaint();
}

float MultibandCompressorBandView::gainReduction() const
{
    // Only a level above the threshold with a ratio above 1 compresses. For example, level -10,
    // threshold -20 and ratio 4 give 10 · (1 - 1/4) = 7.5 dB.
    if (level <= threshold || ratio <= 1.0f)
        return 0.0f;
    return (level - threshold) * (1.0f - 1.0f / ratio);
}

float MultibandCompressorBandView::decibelsAt(float y) const
{
    // The height is held at 1 or more, so a component with no height yet never divides by zero.
    const float h = juce::jmax(1.0f, static_cast<float>(getHeight()));
    // The top maps to 0 dB and the bottom to floorDb; for example, y = h/2 gives -30 dB. A y
    // outside the view is clamped to those ends.
    return floorDb * juce::jlimit(0.0f, 1.0f, y / h);
}

void MultibandCompressorBandView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || thresholdBinding == nullptr || !thresholdBinding->isBound())
        return;
    // The undo step is opened before the gesture, and the first drag is applied at once, so a
    // plain click already moves the threshold.
    thresholdBinding->beginUndoTransaction();
    thresholdBinding->beginGesture();
    mouseDrag(event);
}

void MultibandCompressorBandView::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || thresholdBinding == nullptr || !thresholdBinding->isBound())
        return;
    const auto& range = thresholdBinding->getHostParameter()->getNormalisableRange();
    // The value is clamped to the host parameter's own range, which may be narrower than 0 to -60
    // dB.
    const float value = juce::jlimit(range.start, range.end, decibelsAt(event.position.y));
    thresholdBinding->write(value);
    // The view shows the value the binding reports after the write, not the raw pointer position.
    setThreshold(thresholdBinding->getValue());
}

void MultibandCompressorBandView::mouseUp(const juce::MouseEvent& event)
{
    // This closes the gesture that mouseDown opened for the same left-button drag.
    if (event.mods.isRightButtonDown() || thresholdBinding == nullptr)
        return;
    thresholdBinding->endGesture();
}

void MultibandCompressorBandView::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    // This maps a dB value to a y: 0 dB to the top and floorDb or below to the bottom.
    auto yFor = [&](float db)
    { return area.getY() + area.getHeight() * juce::jlimit(floorDb, 0.0f, db) / floorDb; };
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    const auto column = area.reduced(area.getWidth() * 0.3f, 0.0f);
    // A level at or below the floor, such as the default -100, draws no bar.
    if (level > floorDb)
    {
        g.setColour(colour);
        g.fillRect(column.withTop(yFor(level)));
    }
    const float reduction = gainReduction();
    if (reduction > 0.0f)
    {
        g.setColour(Korven::orange.withAlpha(isGrey ? 0.4f : 0.9f));
        // The reduction bar hangs from the top down to -reduction dB, drawn over the level bar.
        g.fillRect(column.withBottom(yFor(-reduction)));
    }
    const float ty = yFor(threshold);
    g.setColour(juce::Colours::white);
    g.drawLine(area.getX(), ty, area.getRight(), ty, line * 1.5f);
    g.setFont(Korven::getFontLight().withHeight(juce::jmax(9.0f, area.getWidth() * 0.22f)));
    // The label sits below the line in the upper half and above it in the lower half, so it stays
    // inside the area.
    g.drawText(juce::String(juce::roundToInt(threshold)) + " dB",
               juce::Rectangle<float>(area.getX(), ty < area.getCentreY() ? ty + 2.0f : ty - 16.0f,
                                      area.getWidth(), 14.0f),
               juce::Justification::centred);
}
