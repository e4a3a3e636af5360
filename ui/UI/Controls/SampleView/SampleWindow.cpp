/*
 * Paints the panel background through paintScreenBackground, then, inside the area it returns, a
 * faint centre line, the NO SAMPLE hint while isEmpty is set and a one-line note along the bottom
 * while message is not empty.
 */
#include "SampleWindow.h"

#include "UI/Controls/ScreenBackground.h"

void SampleWindow::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    // An empty inner area leaves only the background, with neither hint nor note.
    if (area.isEmpty())
        return;
    g.setColour(Korven::white.withAlpha(0.15f));
    g.drawHorizontalLine(static_cast<int>(area.getCentreY()), area.getX(), area.getRight());
    if (isEmpty)
    {
        g.setColour(Korven::white.withAlpha(0.5f));
        g.setFont(Korven::getFontLight().withHeight(juce::jmin(16.0f, area.getHeight() * 0.2f)));
        g.drawText("NO SAMPLE", area, juce::Justification::centred);
    }
    if (message.isNotEmpty())
    {
        const float height = juce::jmin(13.0f, area.getHeight() * 0.15f);
        g.setColour(Korven::white.withAlpha(0.8f));
        g.setFont(Korven::getFontLight().withHeight(height));
        // drawFittedText with one line squeezes a long refusal note into the strip rather than
        // wrapping it.
        g.drawFittedText(message, area.reduced(line * 2.0f).removeFromBottom(height * 1.3f).toNearestInt(),
                         juce::Justification::centred, 1);
    }
}
