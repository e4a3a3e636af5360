#pragma once

#include "UI/Controls/SampleView/SampleCursor.h"
#include "UI/Controls/UIContainer.h"

#include <array>
#include <functional>

// The playback region over a sample's waveform: everything outside start..end is shaded, the
// loop runs from loop start to end and fades over its last `crossfade` share (a ramp), and the
// three markers are cursors the user drags. Positions are proportions of the sample; the view
// shows the zoomed window begin..end of it.
class SampleControlView : public UIView
{
public:
    enum Marker
    {
        Start = 0,
        End = 1,
        LoopStart = 2
    };

    SampleControlView();

    void paint(juce::Graphics& g) override;
    void resized() override;

    void setMarker(Marker marker, float proportion);
    float getMarker(Marker marker) const { return markers[static_cast<size_t>(marker)]; }
    // Share (0..1) of the loop that fades into its start.
    void setCrossfade(float share);
    float getCrossfade() const { return crossfade; }
    void setWindow(float begin, float end);

    // Proportion of the sample at x, and back.
    float proportionAt(float x) const;
    float xFor(float proportion) const;
    SampleCursor& getCursor(Marker marker) { return cursors[static_cast<size_t>(marker)]; }

    std::function<void(Marker)> onDragStart;
    std::function<void(Marker, float)> onMarkerMoved;
    std::function<void(Marker)> onDragEnd;

private:
    std::array<SampleCursor, 3> cursors{SampleCursor("S"), SampleCursor("E"), SampleCursor("L")};
    std::array<float, 3> markers{0.0f, 1.0f, 0.0f};
    float crossfade = 0.0f;
    float windowBegin = 0.0f;
    float windowEnd = 1.0f;
};
