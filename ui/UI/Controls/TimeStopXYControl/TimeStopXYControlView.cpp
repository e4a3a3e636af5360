/*
 * Holds a time-stop pad's display state and draws it. setIsTriggerHolding and setSpeed repaint as
 * soon as their value changes. setTime may come from any thread, so it only stores an atomic value
 * and raises a flag, which update picks up on the message thread. speedAt is static, so the curve
 * that paintBackground draws can be computed without a view; getStatusText is the overlay's text.
 */
#include "TimeStopXYControlView.h"

#include <cmath>

void TimeStopXYControlView::setIsTriggerHolding(bool isHolding)
{
    if (holding == isHolding)
        return;
    holding = isHolding;
    repaint();
}

void TimeStopXYControlView::setSpeed(float newSpeed)
{
    // A NaN from the engine keeps the last speed (jlimit would let it through to the drawing).
    if (std::isnan(newSpeed))
        return;
    newSpeed = juce::jlimit(0.0f, 1.0f, newSpeed);
    // The comparison happens after clamping: 1.3 and then 1.5 both become 1, so the second call
    // does not repaint.
    if (newSpeed == speed)
        return;
    speed = newSpeed;
    repaint();
}

void TimeStopXYControlView::setTime(float milliseconds)
{
    time.store(milliseconds);
    // The flag is set with release after time is stored, so once update's acquire exchange sees
    // the flag it reads this time or a later one.
    timeChanged.store(true, std::memory_order_release);
}

void TimeStopXYControlView::update()
{
    XYControlView::update();
    // exchange clears the flag as it reads it, so a burst of setTime calls between ticks causes
    // one repaint.
    if (timeChanged.exchange(false, std::memory_order_acquire))
    {
        shownTime = time.load();
        repaint();
    }
}

float TimeStopXYControlView::speedAt(float t, float shape)
{
    // Exponent from 1/4 (fast drop, then a long tail) to 4 (holds speed, then a late drop).
    const float exponent = std::pow(2.0f, 4.0f * juce::jlimit(0.0f, 1.0f, shape) - 2.0f);
    // Shape 0 gives exponent 2^-2 = 0.25, shape 0.5 gives 1 (a straight line) and shape 1 gives 4;
    // at t = 0.5 these give speeds of about 0.16, 0.5 and 0.94.
    return 1.0f - std::pow(juce::jlimit(0.0f, 1.0f, t), exponent);
}

juce::String TimeStopXYControlView::getStatusText() const
{
    if (holding)
        return "HOLDING...";
    return juce::String(juce::roundToInt(shownTime)) + " ms";
}

void TimeStopXYControlView::paintBackground(juce::Graphics& g)
{
    XYControlView::paintBackground(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The slow-down ends at the handle's x; the 2% floor keeps the curve from collapsing into a
    // vertical line at x = 0.
    const float end = std::max(0.02f, xProportion) * w;
    juce::Path curve;
    juce::Path fill;
    fill.startNewSubPath(0.0f, h);
    for (int i = 0; i <= 40; ++i)
    {
        const float t = static_cast<float>(i) / 40.0f;
        const float px = t * end;
        const float py = (1.0f - speedAt(t, yProportion)) * h;
        if (i == 0)
            curve.startNewSubPath(px, py);
        else
            curve.lineTo(px, py);
        fill.lineTo(px, py);
    }
    // Speed is 0 at t = 1, so both paths run along the bottom from the curve's end to the right
    // edge; closing fill back to (0, h) shades the area under the curve.
    curve.lineTo(w, h);
    fill.lineTo(w, h);
    fill.closeSubPath();
    g.setColour(drawColour(0.25f));
    g.fillPath(fill);
    g.setColour(drawColour());
    g.strokePath(curve, juce::PathStrokeType(UIMetrics::of(this).getLineWidth()));
    // The current speed as a level line.
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.25f : 0.6f));
    const float sy = (1.0f - speed) * h;
    g.drawLine(0.0f, sy, w, sy, UIMetrics::of(this).getRectLineWidth() * 2.0f);
}

void TimeStopXYControlView::paintOverlay(juce::Graphics& g)
{
    const auto& metrics = UIMetrics::of(this);
    const auto font = metrics.getValueFont();
    g.setFont(font);
    g.setColour(juce::Colours::white.withAlpha(isGrey ? 0.4f : 1.0f));
    g.drawFittedText(getStatusText(),
                     getLocalBounds()
                         .withTrimmedTop(static_cast<int>(metrics.getVerticalMargin()))
                         .withHeight(static_cast<int>(font.getHeight())),
                     juce::Justification::centred, 1);
}
