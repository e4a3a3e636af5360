/*
 * Maps the three playback markers and the crossfade between sample proportions and pixels of the
 * zoomed window, places one cursor per marker, and shades everything outside start..end plus the
 * loop band. Each cursor's drag callbacks are wrapped so the view's own callbacks learn which
 * marker moved and the clamped proportion under the pointer. A drag never moves a marker by
 * itself: the owner must call setMarker, which re-runs resized so the cursor follows.
 */
#include "SampleControlView.h"

SampleControlView::SampleControlView()
{
    cursors[Start].colour = Korven::green;
    cursors[End].colour = Korven::red;
    cursors[LoopStart].colour = Korven::yellow;
    for (size_t i = 0; i < cursors.size(); ++i)
    {
        // The index doubles as the Marker value, since Start, End and LoopStart are 0, 1 and 2,
        // the order of both arrays.
        const auto marker = static_cast<Marker>(i);
        cursors[i].onDragStart = [this, marker]
        {
            if (onDragStart)
                onDragStart(marker);
        };
        cursors[i].onDrag = [this, marker](float x)
        {
            if (onMarkerMoved)
                onMarkerMoved(marker, juce::jlimit(0.0f, 1.0f, proportionAt(x)));
        };
        cursors[i].onDragEnd = [this, marker]
        {
            if (onDragEnd)
                onDragEnd(marker);
        };
        addAndMakeVisible(cursors[i]);
    }
}

float SampleControlView::proportionAt(float x) const
{
    // Width is floored at 1 so an unlaid-out view cannot divide by zero; window 0.25..0.75, width
    // 200, x 100 gives 0.25 + 0.5 * 100 / 200 = 0.5.
    const float w = juce::jmax(1.0f, static_cast<float>(getWidth()));
    return windowBegin + (windowEnd - windowBegin) * x / w;
}

float SampleControlView::xFor(float proportion) const
{
    const float span = windowEnd - windowBegin;
    // An empty or inverted window puts every proportion at x 0; proportions outside the window
    // give x outside 0..width.
    return span > 0.0f ? (proportion - windowBegin) / span * static_cast<float>(getWidth()) : 0.0f;
}

void SampleControlView::setMarker(Marker marker, float proportion)
{
    markers[static_cast<size_t>(marker)] = juce::jlimit(0.0f, 1.0f, proportion);
    // resized is called directly because a marker change moves cursor bounds without changing the
    // view's size.
    resized();
    repaint();
}

void SampleControlView::setCrossfade(float share)
{
    crossfade = juce::jlimit(0.0f, 1.0f, share);
    repaint();
}

void SampleControlView::setWindow(float begin, float end)
{
    windowBegin = begin;
    windowEnd = end;
    resized();
    repaint();
}

void SampleControlView::resized()
{
    for (size_t i = 0; i < cursors.size(); ++i)
    {
        const float x = xFor(markers[i]);
        auto& marker = cursors[i];
        // Markers outside the window are hidden rather than pinned to an edge; with window 0.5..1
        // a start at 0.2 maps to a negative x.
        marker.setVisible(x >= 0.0f && x <= static_cast<float>(getWidth()));
        // Flags step down so that markers on one spot stay visible.
        const int top = static_cast<int>(i) * 15;
        marker.setBounds(juce::roundToInt(x) - SampleCursor::width / 2, top, SampleCursor::width,
                         getHeight() - top);
    }
}

void SampleControlView::paint(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    const float startX = xFor(markers[Start]);
    const float endX = xFor(markers[End]);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, juce::jmax(0.0f, startX), h));
    // Shades from end to the right edge; when end lies right of the window, left and right are
    // both endX and nothing is drawn.
    g.fillRect(juce::Rectangle<float>::leftTopRightBottom(
        juce::jmax(0.0f, endX), 0.0f, juce::jmax(endX, static_cast<float>(getWidth())), h));
    const float loopX = xFor(markers[LoopStart]);
    if (endX > loopX)
    {
        g.setColour(Korven::yellow.withAlpha(0.08f));
        g.fillRect(juce::Rectangle<float>::leftTopRightBottom(loopX, 0.0f, endX, h));
        if (crossfade > 0.0f)
        {
            // The ramp starts the crossfade's share of the loop before end: loopX 100, endX 300,
            // crossfade 0.25 gives fadeX 250, a diagonal down to the bottom at end.
            const float fadeX = endX - (endX - loopX) * crossfade;
            juce::Path ramp;
            ramp.startNewSubPath(fadeX, 0.0f);
            ramp.lineTo(endX, h);
            g.setColour(Korven::yellow.withAlpha(0.7f));
            g.strokePath(ramp, juce::PathStrokeType(UIMetrics::of(this).getLineWidth()));
        }
    }
}
