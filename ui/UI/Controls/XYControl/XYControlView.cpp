/*
 * Maps a pointer on a pad to two parameter values and shows values that arrive from elsewhere. The
 * mouse handlers turn positions into proportions and write them through one binding per axis,
 * bracketing the press in an undo transaction and host gestures. parameterChanged only parks
 * incoming proportions in atomics and raises a flag, which update consumes on the message thread
 * unless the pad is held.
 */
#include "XYControlView.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>

XYControlView::XYControlView(Parameter* horizontal, Parameter* vertical)
    : horizontalParameter(horizontal), verticalParameter(vertical)
{
    if (horizontal != nullptr)
        xProportion = proportionOf(horizontal, horizontal->defaultValue);
    if (vertical != nullptr)
        yProportion = proportionOf(vertical, vertical->defaultValue);
    // The incoming copies start equal to the defaults, so they match the handle before anything
    // arrives.
    incomingX = xProportion;
    incomingY = yProportion;
}

XYControlView::~XYControlView() = default;

float XYControlView::proportionOf(const Parameter* p, float value)
{
    // Example: with min -12, max 12 and value 6, the result is 18 / 24 = 0.75; a zero range
    // returns 0 instead of dividing by zero.
    if (p == nullptr || p->max == p->min)
        return 0.0f;
    return (value - p->min) / (p->max - p->min);
}

float XYControlView::valueAt(const Parameter* p, float proportion)
{
    if (p == nullptr)
        return 0.0f;
    // The inverse of proportionOf: 0.75 over -12..12 gives 6; the proportion is not clamped here.
    return p->min + proportion * (p->max - p->min);
}

void XYControlView::bind(juce::AudioProcessorValueTreeState& tree,
                         juce::AudioProcessorValueTreeState::Listener& listener)
{
    if (horizontalParameter != nullptr)
        horizontalBinding.bind(tree, horizontalParameter->name, listener, true);
    if (verticalParameter != nullptr)
        verticalBinding.bind(tree, verticalParameter->name, listener, true);
}

void XYControlView::parameterChanged(const juce::String& parameterID, float newValue)
{
    // Compared against the names in place: this may run on the audio thread.
    if (horizontalParameter != nullptr && parameterID == horizontalParameter->name.c_str())
        incomingX.store(proportionOf(horizontalParameter, newValue));
    else if (verticalParameter != nullptr && parameterID == verticalParameter->name.c_str())
        incomingY.store(proportionOf(verticalParameter, newValue));
    else
        return;
    // The release store after both value stores pairs with the acquire in update, so a reader that
    // sees the flag also sees the new proportions.
    pending.store(true, std::memory_order_release);
}

void XYControlView::update()
{
    // While the pad is held the flag stays set; mouseUp then clears it, so values that arrived
    // during the press are dropped.
    if (pressed || !pending.exchange(false, std::memory_order_acquire))
        return;
    xProportion = incomingX.load();
    yProportion = incomingY.load();
    repaint();
}

void XYControlView::mouseDown(const juce::MouseEvent& event)
{
    // The right button belongs to the container (exact value entry).
    if (!event.mods.isLeftButtonDown())
        return;
    // The undo transaction and both gestures open before the first write, so the jump on the click
    // itself belongs to the same step as the drag.
    ParameterBinding::beginUndoTransactionOfAny({&horizontalBinding, &verticalBinding});
    pressed = true;
    horizontalBinding.beginGesture();
    verticalBinding.beginGesture();
    processEvent(event);
}

void XYControlView::mouseDrag(const juce::MouseEvent& event)
{
    if (pressed)
        processEvent(event);
}

void XYControlView::mouseUp(const juce::MouseEvent&)
{
    if (!pressed)
        return;
    // released runs before the gestures end, so its spring-back write falls inside the same
    // gestures.
    released();
    pressed = false;
    horizontalBinding.endGesture();
    verticalBinding.endGesture();
    // The writes were shown as they were made; what arrived meanwhile is our own echo.
    pending.store(false);
    repaint();
}

void XYControlView::released()
{
    updateValue(0.0f, 0.0f);
}

void XYControlView::processEvent(const juce::MouseEvent& event)
{
    // At least one pixel, so an unsized pad never divides by zero; y is flipped so the top is 1:
    // on a pad 200 high, y = 50 gives 0.75.
    const float w = std::max(1.0f, static_cast<float>(getWidth()));
    const float h = std::max(1.0f, static_cast<float>(getHeight()));
    const float x = juce::jlimit(0.0f, 1.0f, event.position.x / w);
    const float y = juce::jlimit(0.0f, 1.0f, 1.0f - event.position.y / h);
    updateValue(x, y);
    repaint();
}

void XYControlView::updateValue(float x, float y)
{
    // The handle takes the pointer's values at once instead of waiting for them to come back
    // through parameterChanged.
    xProportion = x;
    yProportion = y;
    horizontalBinding.write(valueAt(horizontalParameter, x));
    verticalBinding.write(valueAt(verticalParameter, y));
}

juce::Colour XYControlView::drawColour(float alpha) const
{
    return mainColor.withMultipliedAlpha(isGrey ? alpha * 0.4f : alpha);
}

void XYControlView::paint(juce::Graphics& g)
{
    paintBackground(g);
    paintHandle(g);
    paintOverlay(g);
}

void XYControlView::paintBackground(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto& metrics = UIMetrics::of(this);
    // A vertical gradient from 22% alpha at the top to 5% at the bottom, then three grid lines
    // each way at the quarters.
    g.setGradientFill(juce::ColourGradient(drawColour(0.22f), 0.0f, 0.0f, drawColour(0.05f), 0.0f,
                                           bounds.getHeight(), false));
    g.fillRect(bounds);
    g.setColour(drawColour(0.25f));
    for (int i = 1; i < 4; ++i)
    {
        const float fx = bounds.getWidth() * static_cast<float>(i) / 4.0f;
        const float fy = bounds.getHeight() * static_cast<float>(i) / 4.0f;
        g.drawLine(fx, 0.0f, fx, bounds.getHeight(), metrics.getRectLineWidth());
        g.drawLine(0.0f, fy, bounds.getWidth(), fy, metrics.getRectLineWidth());
    }
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.drawRect(bounds, metrics.getRectLineWidth());
}

void XYControlView::paintHandle(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // At least 8 pixels or a tenth of the shorter side: on a 200 by 100 pad the size is 10, so cx
    // ranges over 5..195; the max keeps that range valid when the pad is narrower than the handle.
    const float size = std::max(8.0f, 0.1f * std::min(w, h));
    const float half = size * 0.5f;
    // Kept whole inside the pad, also at the edges.
    const float cx = juce::jlimit(half, std::max(half, w - half), juce::jlimit(0.0f, 1.0f, xProportion) * w);
    const float cy =
        juce::jlimit(half, std::max(half, h - half), (1.0f - juce::jlimit(0.0f, 1.0f, yProportion)) * h);
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.fillEllipse(cx - half, cy - half, size, size);
    const float inner = size * 0.9f;
    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    g.fillEllipse(cx - inner * 0.5f, cy - inner * 0.5f, inner, inner);
}
