#pragma once

#include "UI/Controls/XYControl/XYControlView.h"

// A pad that stays where it is let go: the position is a setting (two controller values played
// by hand), not a gesture that snaps back.
class XYMidiView : public XYControlView
{
public:
    using XYControlView::XYControlView;

protected:
    void released() override;
    void paintBackground(juce::Graphics& g) override;
};
