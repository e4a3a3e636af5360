/*
 * Paints one wing whose reach grows with a frequency. spanFor places the frequency on the 20 Hz–20
 * kHz scale, clamped to 0–1. paint builds an upper and a lower lobe from a root at the left
 * middle, mirrors them for the left wing, and fills them with a radial gradient that fades away
 * from the root.
 */
#include "FireflyWing.h"

#include "UI/Controls/NoteScale/NoteScale.h"

FireflyWing::FireflyWing(bool isMirrored) : mirrored(isMirrored) {}

void FireflyWing::setFrequency(float newFrequency)
{
    frequency = newFrequency;
    repaint();
}

float FireflyWing::spanFor(float f)
{
    // Frequencies outside 20 Hz–20 kHz clamp to 0 or 1.
    return juce::jlimit(0.0f, 1.0f, NoteScale::proportionOf(f, 20.0f, 20000.0f));
}

void FireflyWing::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Even at 0 the wing reaches 35% of the width, and it reaches the full width at 1.
    const float span = 0.35f + 0.65f * spanFor(frequency);
    // Drawn as a right wing rooted at the left edge's middle; mirrored for the left one.
    juce::Path wing;
    const float rootY = h * 0.5f;
    const float tipX = w * span;
    wing.startNewSubPath(0.0f, rootY);
    wing.cubicTo(w * 0.2f * span, h * 0.02f, tipX, h * 0.05f, tipX, h * 0.35f);
    wing.cubicTo(tipX, h * 0.6f, w * 0.3f * span, h * 0.55f, 0.0f, rootY);
    wing.startNewSubPath(0.0f, rootY);
    wing.cubicTo(w * 0.25f * span, h * 0.6f, w * 0.7f * span, h * 0.7f, w * 0.6f * span, h * 0.88f);
    wing.cubicTo(w * 0.45f * span, h * 0.98f, w * 0.1f * span, h * 0.75f, 0.0f, rootY);
    // The flip negates x and shifts it by w, which moves the root to the right edge next to the
    // body.
    if (mirrored)
        wing.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f).translated(w, 0.0f));
    const float dim = isGrey ? 0.4f : 1.0f;
    const float rootX = mirrored ? w : 0.0f;
    // The radial gradient runs from 90% alpha at the root to 15% at the far edge, scaled down to
    // 40% overall when grey.
    g.setGradientFill(juce::ColourGradient(mainColor.withAlpha(0.9f * dim), rootX, rootY,
                                           mainColor.withAlpha(0.15f * dim), mirrored ? 0.0f : w, rootY,
                                           true));
    g.fillPath(wing);
    g.setColour(juce::Colours::white.withAlpha(0.8f * dim));
    g.strokePath(wing, juce::PathStrokeType(UIMetrics::of(this).getLineWidth()));
}
