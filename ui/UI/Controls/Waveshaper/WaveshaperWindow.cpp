/*
 * Draws one transfer curve. transfer passes an input through the drive gain, the chosen algorithm
 * and a dry/wet blend, and paint samples it once per pixel of width across -1..1. The setters
 * repaint only when something changes.
 */
#include "WaveshaperWindow.h"

#include "UI/Controls/ScreenBackground.h"

#include <cmath>

bool WaveshaperWindow::setAlgorithm(Algorithm newAlgorithm)
{
    if (newAlgorithm == algorithm)
        return false;
    algorithm = newAlgorithm;
    repaint();
    return true;
}

void WaveshaperWindow::setValues(float newDrive, float newShape, float newMix)
{
    if (newDrive == drive && newShape == shape && newMix == mix)
        return;
    drive = newDrive;
    shape = newShape;
    mix = newMix;
    repaint();
}

float WaveshaperWindow::transfer(float x) const
{
    // Drive from 1x to 20x (exponential, so the lower half of the range stays usable).
    const float gain = std::pow(20.0f, juce::jlimit(0.0f, 1.0f, drive));
    // A drive of 0.5 gives 20^0.5, about 4.5x.
    const float driven = x * gain;
    float wet = 0.0f;
    switch (algorithm)
    {
    case Algorithm::SoftClip:
        wet = std::tanh(driven);
        break;
    case Algorithm::HardClip:
    {
        // The shape lowers the clipping ceiling.
        const float ceiling = 1.0f - 0.7f * shape;
        // Shape 1 clips at ±0.3, shape 0 at ±1.
        wet = juce::jlimit(-ceiling, ceiling, driven);
        break;
    }
    case Algorithm::Foldback:
        // The shape scales the sine's rate from 1x to 3x, so higher shapes fold more often.
        wet = std::sin(driven * (1.0f + 2.0f * shape) * juce::MathConstants<float>::halfPi);
        break;
    // The negative half bottoms out at -1 + 0.8 * shape, for example -0.2 at shape 1.
    case Algorithm::Asymmetric:
        // Positive half soft, negative half hard: the shape sets the imbalance.
        wet = driven >= 0.0f ? std::tanh(driven) : juce::jmax(-1.0f + 0.8f * shape, std::tanh(driven * 0.5f));
        break;
    case Algorithm::Bitcrush:
    {
        // Shape 0 gives 32 levels and shape 1 gives 2; with 2 levels, an input of 0.3 becomes
        // round(0.6) / 2 = 0.5.
        const float levels = 2.0f + std::round(30.0f * (1.0f - shape));
        wet = std::round(juce::jlimit(-1.0f, 1.0f, driven) * levels) / levels;
        break;
    }
    }
    const float amount = juce::jlimit(0.0f, 1.0f, mix);
    // Blends the dry input and the wet output linearly: a mix of 0.25 keeps three quarters of x.
    return x * (1.0f - amount) + wet * amount;
}

void WaveshaperWindow::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    g.setColour(Korven::white.withAlpha(0.12f));
    g.drawHorizontalLine(static_cast<int>(area.getCentreY()), area.getX(), area.getRight());
    g.drawVerticalLine(static_cast<int>(area.getCentreX()), area.getY(), area.getBottom());

    juce::Path curve;
    // One step per pixel of width, and never fewer than 2.
    const int steps = juce::jmax(2, static_cast<int>(area.getWidth()));
    for (int i = 0; i <= steps; ++i)
    {
        const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(steps);
        const float y = juce::jlimit(-1.0f, 1.0f, transfer(x));
        const float px = area.getX() + area.getWidth() * (x + 1.0f) * 0.5f;
        // An output of ±1 reaches 45% of the height from the centre, leaving a 5% margin at the
        // top and bottom.
        const float py = area.getCentreY() - y * area.getHeight() * 0.45f;
        if (i == 0)
            curve.startNewSubPath(px, py);
        else
            curve.lineTo(px, py);
    }
    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    g.strokePath(curve, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}
