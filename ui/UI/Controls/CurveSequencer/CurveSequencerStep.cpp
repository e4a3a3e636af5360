/*
 * Shows one sequencer step and turns pointer input into level reports for its owner. attach binds
 * the step to its parameter. parameterChanged only raises an atomic flag, and update later turns
 * that flag, or a fading flash, into a repaint. A press opens an undo transaction and a host
 * gesture, each press and drag reports a pointer level through onValueSet, and release ends the
 * gesture. writeNormalised is the way back by which the owner writes the chosen value.
 */
#include "CurveSequencerStep.h"

#include "Common/Parameters/Parameter.h"

#include <cmath>

CurveSequencerStep::CurveSequencerStep(Parameter* parameter, int index)
    : stepParameter(parameter), stepIndex(index)
{
    // The footer shows the step number counted from 1.
    footer.text = juce::String(index + 1);
    footer.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(footer);
}

void CurveSequencerStep::attach(juce::AudioProcessorValueTreeState& state)
{
    // Without a parameter the binding stays unbound, and reads, writes and presses below do
    // nothing.
    if (stepParameter != nullptr)
        binding.bind(state, stepParameter->name, *this, false);
    // Forces a repaint on the next update.
    repaintPending.store(true);
}

void CurveSequencerStep::parameterChanged(const juce::String&, float)
{
    repaintPending.store(true, std::memory_order_release);
}

void CurveSequencerStep::update()
{
    // exchange reads and clears the flag in one step, so a change arriving after it raises the
    // flag again for the next update instead of being lost.
    bool needsRepaint = repaintPending.exchange(false, std::memory_order_acq_rel);
    if (blinkAlpha > 0.0f)
    {
        // The flash fades by 0.1 per update, so it lasts about ten updates after blink.
        blinkAlpha = juce::jmax(0.0f, blinkAlpha - 0.1f);
        footer.highlighted = blinkAlpha > 0.0f;
        footer.repaint();
        needsRepaint = true;
    }
    if (needsRepaint)
        repaint();
}

void CurveSequencerStep::blink()
{
    blinkAlpha = 1.0f;
    footer.highlighted = true;
    footer.repaint();
    repaint();
}

float CurveSequencerStep::getNormalisedValue() const
{
    if (!binding.isBound())
        return 0.0f;
    // The host parameter's range converts the stored real value into 0..1.
    return binding.getHostParameter()->getNormalisableRange().convertTo0to1(binding.getValue());
}

void CurveSequencerStep::writeNormalised(float proportion)
{
    if (!binding.isBound())
        return;
    const auto& range = binding.getHostParameter()->getNormalisableRange();
    binding.write(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, proportion)));
}

juce::Rectangle<float> CurveSequencerStep::getCurveArea() const
{
    return getLocalBounds().toFloat().withTrimmedBottom(static_cast<float>(footer.getHeight()));
}

void CurveSequencerStep::resized()
{
    // The footer is an eighth of the height, kept within 10..18 pixels: 120 high gives 15, and 40
    // high gives 10.
    const int footerHeight = juce::jlimit(10, 18, getHeight() / 8);
    footer.setBounds(0, getHeight() - footerHeight, getWidth(), footerHeight);
}

void CurveSequencerStep::setFromPointer(const juce::MouseEvent& event)
{
    const auto area = getCurveArea();
    if (area.getHeight() <= 0.0f || !onValueSet)
        return;
    const float proportion =
        juce::jlimit(0.0f, 1.0f, (area.getBottom() - event.position.y) / area.getHeight());
    onValueSet(stepIndex, proportion);
}

void CurveSequencerStep::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || !binding.isBound())
        return;
    // The transaction opens before the gesture so the whole drag becomes one undo step.
    binding.beginUndoTransaction();
    binding.beginGesture();
    setFromPointer(event);
}

void CurveSequencerStep::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || !binding.isBound())
        return;
    setFromPointer(event);
}

void CurveSequencerStep::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    binding.endGesture();
}

void CurveSequencerStep::paint(juce::Graphics& g)
{
    const auto area = getCurveArea();
    if (area.isEmpty())
        return;
    const float line = UIMetrics::of(this).getLineWidth();
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    auto yFor = [&](float v) { return area.getBottom() - area.getHeight() * juce::jlimit(0.0f, 1.0f, v); };

    if (randomness > 0.0f)
    {
        const float spread = area.getHeight() * randomness * 0.5f;
        g.setColour(colour.withAlpha(0.15f));
        g.fillRect(juce::Rectangle<float>(area.getX(), yFor(level) - spread, area.getWidth(), 2.0f * spread)
                       .getIntersection(area));
    }
    // A smooth-step from the previous level to this one over the step's first half, then flat.
    juce::Path curve;
    const int n = 24;
    for (int i = 0; i <= n; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // The rise happens in the first half: u reaches 1 at t = 0.5 and stays there. At t = 0.25,
        // u = 0.5 and s = 0.5, halfway between the two levels.
        const float u = juce::jmin(1.0f, t * 2.0f);
        const float s = u * u * (3.0f - 2.0f * u);
        const float v = previousLevel + (level - previousLevel) * s;
        const float x = area.getX() + area.getWidth() * t;
        if (i == 0)
            curve.startNewSubPath(x, yFor(v));
        else
            curve.lineTo(x, yFor(v));
    }
    // The fill copies the curve and closes it along the area's bottom, so it covers everything
    // under the curve.
    juce::Path fill(curve);
    fill.lineTo(area.getRight(), area.getBottom());
    fill.lineTo(area.getX(), area.getBottom());
    fill.closeSubPath();
    g.setColour(colour.withAlpha(0.3f));
    g.fillPath(fill);
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    if (reference >= 0.0f)
    {
        juce::Path ref;
        ref.startNewSubPath(area.getX(), yFor(reference));
        ref.lineTo(area.getRight(), yFor(reference));
        const float dashes[] = {3.0f, 3.0f};
        juce::Path dashed;
        juce::PathStrokeType(line).createDashedStroke(dashed, ref, dashes, 2);
        g.setColour(Korven::white.withAlpha(0.6f));
        g.fillPath(dashed);
    }
    if (blinkAlpha > 0.0f)
    {
        g.setColour(juce::Colours::white.withAlpha(0.25f * blinkAlpha));
        g.fillRect(area);
    }
    g.setColour(Korven::white.withAlpha(0.2f));
    // A line on the right edge separates this step from the next.
    g.drawVerticalLine(getWidth() - 1, area.getY(), area.getBottom());
}
