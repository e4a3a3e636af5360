/*
 * Draws a compressor's static transfer curve on a square dB plot that runs from floorDb to 0 on
 * both axes, with the measured level laid over it. The three setters store threshold, ratio and
 * level, and each repaints only when its value changed. paint reads all three: it evaluates
 * outputFor along the input axis to build the curve, and again at the clamped level to place the
 * dot.
 */
#include "CompressorWindow.h"

#include "UI/Controls/ScreenBackground.h"

#include <algorithm>

float CompressorWindow::outputFor(float in) const
{
    if (in <= threshold)
        return in;
    // Above the threshold, the excess over it is divided by the ratio, and ratios below 1 count as
    // 1: threshold -20, ratio 4 and input -8 give -20 + 12 / 4 = -17.
    return threshold + (in - threshold) / std::max(1.0f, ratio);
}

void CompressorWindow::setThreshold(float decibels)
{
    if (decibels == threshold)
        return;
    threshold = decibels;
    repaint();
}

void CompressorWindow::setRatio(float newRatio)
{
    if (newRatio == ratio)
        return;
    ratio = newRatio;
    repaint();
}

void CompressorWindow::setLevel(float decibels)
{
    if (decibels == level)
        return;
    level = decibels;
    repaint();
}

void CompressorWindow::paint(juce::Graphics& g)
{
    const auto& metrics = UIMetrics::of(this);
    const float line = metrics.getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;

    // Both axes map floorDb..0 linearly onto the area; with floorDb -60, -30 dB lands halfway
    // across and halfway up.
    auto xFor = [&](float db) { return area.getX() + area.getWidth() * (db - floorDb) / -floorDb; };
    auto yFor = [&](float db) { return area.getBottom() - area.getHeight() * (db - floorDb) / -floorDb; };

    // Grid every 12 dB and the unity diagonal for reference.
    g.setColour(Korven::white.withAlpha(0.12f));
    // Starting 12 dB above the floor and stopping before 0 draws lines at -48, -36, -24 and -12.
    for (float db = floorDb + 12.0f; db < 0.0f; db += 12.0f)
    {
        g.drawHorizontalLine(static_cast<int>(yFor(db)), area.getX(), area.getRight());
        g.drawVerticalLine(static_cast<int>(xFor(db)), area.getY(), area.getBottom());
    }
    g.drawLine(xFor(floorDb), yFor(floorDb), xFor(0.0f), yFor(0.0f), line * 0.5f);

    // The level the engine measures, as a bar along the input axis.
    const float shown = juce::jlimit(floorDb, 0.0f, level);
    // The default level of -100 is below the floor, so neither the bar nor the dot appears until a
    // level above -60 dB arrives.
    if (level > floorDb)
    {
        g.setColour(colour.withAlpha(0.25f));
        g.fillRect(
            juce::Rectangle<float>(area.getX(), area.getY(), xFor(shown) - area.getX(), area.getHeight()));
    }

    juce::Path curve;
    const int steps = 64;
    for (int i = 0; i <= steps; ++i)
    {
        // Input runs from floorDb at i = 0 to 0 dB at i = 64; i = 32 gives -30.
        const float in = floorDb - floorDb * static_cast<float>(i) / static_cast<float>(steps);
        const float x = xFor(in);
        const float y = yFor(juce::jlimit(floorDb, 0.0f, outputFor(in)));
        if (i == 0)
            curve.startNewSubPath(x, y);
        else
            curve.lineTo(x, y);
    }
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    // Threshold marker.
    const float tx = xFor(juce::jlimit(floorDb, 0.0f, threshold));
    g.setColour(Korven::white.withAlpha(0.5f));
    g.drawLine(tx, area.getY(), tx, area.getBottom(), line * 0.5f);

    if (level > floorDb)
    {
        const float r = line * 3.0f;
        g.setColour(juce::Colours::white);
        g.fillEllipse(xFor(shown) - r, yFor(juce::jlimit(floorDb, 0.0f, outputFor(shown))) - r, 2.0f * r,
                      2.0f * r);
    }
}
