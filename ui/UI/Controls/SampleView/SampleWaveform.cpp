/*
 * Keeps its own copy of the audio and draws, for each pixel column, a bar from the lowest to the
 * highest value over all channels in the slice of the zoomed window that column covers.
 */
#include "SampleWaveform.h"

void SampleWaveform::setBuffer(const juce::AudioBuffer<float>& buffer)
{
    samples.makeCopyOf(buffer);
    repaint();
}

void SampleWaveform::setWindow(float begin, float end)
{
    windowBegin = begin;
    windowEnd = end;
    repaint();
}

juce::Range<float> SampleWaveform::peakOfColumn(int x, int width) const
{
    const int n = samples.getNumSamples();
    if (n == 0 || width <= 0)
        return {};
    const double span = static_cast<double>(windowEnd - windowBegin) * n;
    // With 1000 samples, window 0..1 and width 100, column 10 starts at sample 100 and covers 10
    // samples.
    const double from = windowBegin * static_cast<double>(n) + span * x / width;
    const int first = juce::jlimit(0, n - 1, static_cast<int>(from));
    // At least one sample per column even when zoomed past one sample per pixel, and never past
    // the end.
    const int last = juce::jlimit(first + 1, n, static_cast<int>(from + span / width) + 1);
    // Starting at 0 keeps zero inside every bar, so an all-positive column still reaches the
    // centre line.
    float low = 0.0f;
    float high = 0.0f;
    for (int c = 0; c < samples.getNumChannels(); ++c)
    {
        const auto range =
            juce::FloatVectorOperations::findMinAndMax(samples.getReadPointer(c, first), last - first);
        low = juce::jmin(low, range.getStart());
        high = juce::jmax(high, range.getEnd());
    }
    return {low, high};
}

void SampleWaveform::paint(juce::Graphics& g)
{
    const int width = getWidth();
    if (samples.getNumSamples() == 0 || width <= 0)
        return;
    const float mid = static_cast<float>(getHeight()) * 0.5f;
    const float scale = mid * 0.9f;
    g.setColour(isGrey ? mainColor.withAlpha(0.4f) : mainColor);
    for (int x = 0; x < width; ++x)
    {
        const auto peak = peakOfColumn(x, width);
        const float top = mid - juce::jlimit(-1.0f, 1.0f, peak.getEnd()) * scale;
        const float bottom = mid - juce::jlimit(-1.0f, 1.0f, peak.getStart()) * scale;
        // Bars are at least one pixel tall so silent columns still show.
        g.drawVerticalLine(x, top, juce::jmax(top + 1.0f, bottom));
    }
}
