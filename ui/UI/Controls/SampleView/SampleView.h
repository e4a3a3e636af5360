#pragma once

#include "UI/Controls/SampleView/SampleControlView.h"
#include "UI/Controls/SampleView/SampleReadHeadsView.h"
#include "UI/Controls/SampleView/SampleWaveform.h"
#include "UI/Controls/SampleView/SampleWindow.h"
#include "UI/Controls/SampleView/ZoomAndPanView.h"
#include "UI/Controls/UIContainer.h"

// A loaded sample: the window behind, the waveform, the read heads and the playback region with
// its markers stacked on one area, the zoom and pan strip below. Zooming and panning move all
// of them together.
class SampleView : public UIView
{
public:
    SampleView();

    void resized() override;
    void setMainColor(juce::Colour colour);
    void setIsGrey(bool grey);

    SampleWindow& getWindow() { return window; }
    SampleWaveform& getWaveform() { return waveform; }
    SampleControlView& getControlView() { return controlView; }
    SampleReadHeadsView& getReadHeadsView() { return readHeads; }
    ZoomAndPanView& getZoomAndPan() { return zoomAndPan; }

private:
    void applyWindow();

    SampleWindow window;
    SampleWaveform waveform;
    SampleReadHeadsView readHeads;
    SampleControlView controlView;
    ZoomAndPanView zoomAndPan;
};
