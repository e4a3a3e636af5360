/*
 * Holds the zoom factor and the window's start offset and turns drags and wheel moves into new
 * values through setZoomAndOffset, which clamps both and calls onChange. The window end is offset
 * + 1 / zoom.
 */
#include "ZoomAndPanView.h"

#include <cmath>

void ZoomAndPanView::setZoomAndOffset(float newZoom, float newOffset)
{
    zoom = juce::jlimit(1.0f, maximumZoom, newZoom);
    // The offset is clamped so the window never runs past the sample's end: zoom 4 allows offsets
    // 0..0.75.
    offset = juce::jlimit(0.0f, 1.0f - 1.0f / zoom, newOffset);
    repaint();
    if (onChange)
        onChange();
}

void ZoomAndPanView::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    // Drags are measured from the press, so the values at press are kept instead of adding
    // per-event deltas.
    zoomAtPress = zoom;
    offsetAtPress = offset;
}

void ZoomAndPanView::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getWidth() <= 0)
        return;
    const float w = static_cast<float>(getWidth());
    // Up doubles the zoom every 40 pixels.
    const float newZoom =
        zoomAtPress * std::pow(2.0f, static_cast<float>(-event.getDistanceFromDragStartY()) / 40.0f);
    // The centre moves one whole sample per strip width: zoom 2, offset 0, width 200, dragging 50
    // pixels right moves the centre from 0.25 to 0.5.
    const float centre =
        offsetAtPress + 0.5f / zoomAtPress + static_cast<float>(event.getDistanceFromDragStartX()) / w;
    // Zoom is clamped before the offset is derived, so the centre holds even when the requested
    // zoom is out of range.
    setZoomAndOffset(newZoom, centre - 0.5f / juce::jlimit(1.0f, maximumZoom, newZoom));
}

void ZoomAndPanView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float centre = offset + 0.5f / zoom;
    // A deltaY of 0.5 doubles the zoom and of 1 multiplies it by 4; the centre stays put.
    const float newZoom = juce::jlimit(1.0f, maximumZoom, zoom * std::pow(2.0f, wheel.deltaY * 2.0f));
    setZoomAndOffset(newZoom, centre - 0.5f / newZoom);
}

void ZoomAndPanView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    if (area.isEmpty())
        return;
    g.setColour(Korven::white.withAlpha(0.1f));
    g.fillRoundedRectangle(area, area.getHeight() * 0.5f);
    const auto handle =
        juce::Rectangle<float>(area.getX() + area.getWidth() * offset, area.getY(),
                               juce::jmax(area.getHeight(), area.getWidth() / zoom), area.getHeight());
    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    g.fillRoundedRectangle(handle.getIntersection(area), area.getHeight() * 0.5f);
}
