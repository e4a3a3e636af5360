/*
 * Draws and edits a sigmoid curve whose steepness comes from one parameter, held as a 0..1
 * proportion in amount. Parameter changes arrive on any thread into incoming plus a pending flag,
 * and update() copies them in on the message thread unless a drag is running, so changes arriving
 * mid-drag don't fight the mouse. A drag writes the parameter through the binding inside one
 * gesture, and paint samples curveAt across the width.
 */
#include "SimpleCurveView.h"

#include "Common/Parameters/Parameter.h"
#include "UI/Controls/SampledCurve.h"

#include <cmath>

namespace
{
// A missing or zero-width parameter gives 0, which avoids a division by zero; otherwise the
// clamped share of the range, e.g. range -1..1 and value 0 give 0.5.
float proportionOf(const Parameter* p, float value)
{
    if (p == nullptr || p->max == p->min)
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, (value - p->min) / (p->max - p->min));
}

float sigmoid(float v)
{
    return 1.0f / (1.0f + std::exp(-v));
}

// The steepest curve the amount reaches.
constexpr float maxSteepness = 20.0f;
} // namespace

SimpleCurveView::SimpleCurveView(Parameter* amountSource) : amountParameter(amountSource)
{
    if (amountSource != nullptr)
        amount = proportionOf(amountSource, amountSource->defaultValue);
}

SimpleCurveView::~SimpleCurveView() = default;

float SimpleCurveView::curveAt(float x, float curveAmount, bool negative)
{
    x = juce::jlimit(0.0f, 1.0f, x);
    const float bipolar = negative ? 2.0f * curveAmount - 1.0f : curveAmount;
    // Steepness reaches 20 at the ends; below 0.001 the curve is the identity, which keeps the
    // divisions by k and by high - low finite. In negative mode an amount of 0.5 gives bipolar 0,
    // a straight line.
    const float k = std::abs(bipolar) * maxSteepness;
    if (k < 1.0e-3f)
        return x;
    // The sigmoid scaled so that it runs from (0, 0) to (1, 1).
    const float low = sigmoid(-0.5f * k);
    const float high = sigmoid(0.5f * k);
    // E.g. k = 20: x = 0 gives (low - low) / (high - low) = 0, x = 1 gives 1, and x = 0.5 gives
    // 0.5 by symmetry.
    if (bipolar > 0.0f)
        return (sigmoid(k * (x - 0.5f)) - low) / (high - low);
    // Its inverse: flat in the middle, steep at the ends.
    const float s = juce::jlimit(1.0e-6f, 1.0f - 1.0e-6f, low + x * (high - low));
    return juce::jlimit(0.0f, 1.0f, 0.5f + std::log(s / (1.0f - s)) / k);
}

void SimpleCurveView::bind(juce::AudioProcessorValueTreeState& tree,
                           juce::AudioProcessorValueTreeState::Listener& listener)
{
    if (amountParameter != nullptr)
        binding.bind(tree, amountParameter->name, listener, true);
}

void SimpleCurveView::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (amountParameter == nullptr || parameterID != amountParameter->name.c_str())
        return;
    // The proportion is stored before the flag is released, so update() never reads a stale value
    // after seeing the flag.
    incoming.store(proportionOf(amountParameter, newValue));
    pending.store(true, std::memory_order_release);
}

void SimpleCurveView::update()
{
    // While dragging the flag stays set; mouseUp clears it.
    if (dragging || !pending.exchange(false, std::memory_order_acquire))
        return;
    amount = incoming.load();
    repaint();
}

void SimpleCurveView::setUseNegativeCurve(bool negative)
{
    useNegativeCurve = negative;
    repaint();
}

void SimpleCurveView::setMarker(float position)
{
    // Exact comparison, so the per-refresh call with an unchanged position causes no repaint.
    if (position == marker)
        return;
    marker = position;
    repaint();
}

void SimpleCurveView::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    // One undo transaction and one host gesture per press; other buttons leave dragging false, so
    // drag and release do nothing.
    binding.beginUndoTransaction();
    binding.beginGesture();
    dragging = true;
    // Each drag is measured from this value, not accumulated step by step.
    pressAmount = amount;
}

void SimpleCurveView::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging)
        return;
    // Up steepens; the full height spans the whole range.
    const float h = std::max(1.0f, static_cast<float>(getHeight()));
    // E.g. height 100, press amount 0.3 and a drag 20 px up (distance -20) give 0.5, written as
    // min + 0.5 * (max - min).
    amount =
        juce::jlimit(0.0f, 1.0f, pressAmount - static_cast<float>(event.getDistanceFromDragStartY()) / h);
    if (amountParameter != nullptr)
        binding.write(amountParameter->min + amount * (amountParameter->max - amountParameter->min));
    repaint();
}

void SimpleCurveView::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    binding.endGesture();
    // Drops changes queued during the drag; amount already holds the last value written.
    pending.store(false);
}

void SimpleCurveView::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto& metrics = UIMetrics::of(this);
    // Grey dims every alpha below to 40%.
    const float dim = isGrey ? 0.4f : 1.0f;
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    g.setColour(mainColor.withAlpha(0.08f * dim));
    g.fillRect(bounds);
    g.setColour(mainColor.withAlpha(0.25f * dim));
    g.drawLine(0.0f, h, w, 0.0f, metrics.getRectLineWidth());
    // y is flipped so a curve value of 1 sits at the top.
    const auto curve = sampledCurve(w, [&](float x) { return h - curveAt(x, amount, useNegativeCurve) * h; });
    const auto fill = areaUnderCurve(curve, w, h);
    g.setGradientFill(juce::ColourGradient(mainColor.withAlpha(0.5f * dim), 0.0f, 0.0f,
                                           mainColor.withAlpha(0.05f * dim), 0.0f, h, false));
    g.fillPath(fill);
    g.setColour(mainColor.withAlpha(dim));
    g.strokePath(curve, juce::PathStrokeType(metrics.getLineWidth() * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    // A negative marker means none; a marker above 1 is drawn at the right end of the curve.
    if (marker >= 0.0f)
    {
        const float x = juce::jlimit(0.0f, 1.0f, marker);
        // At least 6 px, otherwise 6% of the shorter side.
        const float size = std::max(6.0f, 0.06f * std::min(w, h));
        g.setColour(juce::Colours::white.withAlpha(dim));
        g.fillEllipse(juce::Rectangle<float>(size, size)
                          .withCentre({x * w, h - curveAt(x, amount, useNegativeCurve) * h}));
    }
    g.setColour(juce::Colours::white.withAlpha(dim));
    g.drawRect(bounds, metrics.getRectLineWidth());
}
