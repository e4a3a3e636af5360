/*
 * Draws a table of waveform frames inside the screen background, either as the single frame at the
 * current position (2D) or as every frame stacked in a receding diagonal (3D). The setters store
 * the data, position or mode and repaint. paint picks a drawer from the mode. Both drawers read
 * samples through frameSample, and the 2D one also blends neighbouring frames through sampleAt.
 * paint returns early on an empty table, so the drawers may assume at least one frame.
 */
#include "WavetableWindow.h"

#include "UI/Controls/ScreenBackground.h"

#include <cmath>

void WavetableWindow::setWavetableData(std::vector<std::vector<float>> newFrames)
{
    frames = std::move(newFrames);
    repaint();
}

void WavetableWindow::setPosition(float newPosition)
{
    // jlimit lets NaN through, and the position becomes a frame index: a NaN keeps the last one.
    if (std::isnan(newPosition))
        return;
    newPosition = juce::jlimit(0.0f, 1.0f, newPosition);
    if (newPosition == position)
        return;
    position = newPosition;
    repaint();
}

void WavetableWindow::setMode(Mode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    repaint();
}

float WavetableWindow::drawable(float sample)
{
    // A sample that is not a number is drawn on the centre line, an infinite one at the edge.
    return std::isnan(sample) ? 0.0f : juce::jlimit(-1.0f, 1.0f, sample);
}

float WavetableWindow::frameSample(const std::vector<float>& frame, float proportion)
{
    if (frame.empty())
        return 0.0f;
    // Linear interpolation between the two nearest samples: with 5 samples and proportion 0.3, x =
    // 1.2, i = 1, j = 2, t = 0.2, giving 80% of sample 1 plus 20% of sample 2; at proportion 1, j
    // stays on the last sample.
    const float x = juce::jlimit(0.0f, 1.0f, proportion) * static_cast<float>(frame.size() - 1);
    const auto i = static_cast<size_t>(x);
    const auto j = std::min(i + 1, frame.size() - 1);
    const float t = x - static_cast<float>(i);
    return frame[i] + (frame[j] - frame[i]) * t;
}

float WavetableWindow::sampleAt(float framePosition, int i, int count) const
{
    if (frames.empty() || count < 2)
        return 0.0f;
    // Point i of count spans the frame from 0 to 1, so the first and last points land on the
    // frame's ends; the count guard above keeps count - 1 from being zero.
    const float p = static_cast<float>(i) / static_cast<float>(count - 1);
    // Turned into an index below: NaN reads the first frame.
    const float at = std::isnan(framePosition) ? 0.0f : juce::jlimit(0.0f, 1.0f, framePosition);
    // The same blend across frames: with 5 frames and position 0.6, f = 2.4, giving 60% of frame 2
    // and 40% of frame 3 at the same proportion.
    const float f = at * static_cast<float>(frames.size() - 1);
    const auto a = static_cast<size_t>(f);
    const auto b = std::min(a + 1, frames.size() - 1);
    const float t = f - static_cast<float>(a);
    return frameSample(frames[a], p) * (1.0f - t) + frameSample(frames[b], p) * t;
}

void WavetableWindow::drawTwoD(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    // One point per pixel of width, at least two so the divisor count - 1 is never zero.
    const int count = juce::jmax(2, static_cast<int>(area.getWidth()));
    juce::Path wave;
    for (int i = 0; i < count; ++i)
    {
        const float x = area.getX() + area.getWidth() * static_cast<float>(i) / static_cast<float>(count - 1);
        // The 0.45 scale keeps a full-scale sample 5% of the height away from the top and bottom
        // edges.
        const float y = area.getCentreY() - area.getHeight() * 0.45f * drawable(sampleAt(position, i, count));
        if (i == 0)
            wave.startNewSubPath(x, y);
        else
            wave.lineTo(x, y);
    }
    const float line = UIMetrics::of(this).getLineWidth();
    g.setColour(colour);
    g.strokePath(
        wave, juce::PathStrokeType(line * 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void WavetableWindow::drawThreeD(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    const float line = UIMetrics::of(this).getLineWidth();
    // Frames recede towards the top right: the first is in front, bottom left.
    const float depthX = area.getWidth() * 0.25f;
    const float depthY = area.getHeight() * 0.4f;
    const float frontWidth = area.getWidth() - depthX;
    const float frontHeight = area.getHeight() - depthY;
    const size_t n = frames.size();
    // The highlighted frame is the one nearest the position: 5 frames at position 0.6 give 2.4,
    // which rounds to frame 2.
    const auto current = static_cast<size_t>(std::lround(position * static_cast<float>(n - 1)));
    // One point per two pixels of the front width, at least two.
    const int count = juce::jmax(2, static_cast<int>(frontWidth / 2.0f));
    // Counts down from the last frame, so the back frames are stroked first and nearer ones paint
    // over them.
    for (size_t k = n; k-- > 0;)
    {
        // Depth runs from 0 for the front frame to 1 for the back one, moving a frame right by up
        // to a quarter and up by up to 40% of the area; a lone frame sits in front.
        const float depth = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
        const float x0 = area.getX() + depthX * depth;
        const float mid = area.getBottom() - frontHeight * 0.5f - depthY * depth;
        juce::Path wave;
        for (int i = 0; i < count; ++i)
        {
            const float p = static_cast<float>(i) / static_cast<float>(count - 1);
            const float y = mid - frontHeight * 0.45f * drawable(frameSample(frames[k], p));
            if (i == 0)
                wave.startNewSubPath(x0 + frontWidth * p, y);
            else
                wave.lineTo(x0 + frontWidth * p, y);
        }
        // Alpha falls from 0.75 at the front to 0.25 at the back; the current frame is white and
        // drawn thicker.
        g.setColour(k == current ? juce::Colours::white : colour.withAlpha(0.25f + 0.5f * (1.0f - depth)));
        g.strokePath(wave, juce::PathStrokeType(k == current ? line * 1.5f : line * 0.75f));
    }
}

void WavetableWindow::paint(juce::Graphics& g)
{
    const float line = UIMetrics::of(this).getLineWidth();
    const auto area = paintScreenBackground(g, getLocalBounds().toFloat(), line);
    if (area.isEmpty())
        return;
    if (frames.empty())
        return;
    const auto colour = isGrey ? mainColor.withAlpha(0.4f) : mainColor;
    if (mode == Mode::TwoD)
        drawTwoD(g, area.reduced(line * 3.0f), colour);
    else
        drawThreeD(g, area.reduced(line * 3.0f), colour);
}
