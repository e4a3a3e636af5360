#pragma once

#include "UI/Controls/XYControl/XYControlContainer.h"
#include "UI/Controls/XYMidi/XYMidiView.h"

// A pad control (UI type 10) that keeps its position after release.
class XYMidiContainer : public XYControlContainer<XYMidiView>
{
public:
    using XYControlContainer<XYMidiView>::XYControlContainer;
};
