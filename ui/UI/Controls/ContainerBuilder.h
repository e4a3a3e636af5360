#pragma once

#include "UI/Controls/UIContainer.h"

#include <string>
#include <vector>

class ParameterBase;

// Maps a UI type code of a ParameterUISettings record to a new container (owned by the caller).
//
// Built here (UIType, in UIDescription.h): Slider 0, DoubleSlider 1 (extra 0 = high split point,
// colours = zones), Knob 2, WaveformKnob 3 (first name = pictogram), OnOff 4, OnOffGroup 5 (main +
// extras as one list, names = switch texts), BitFlagsGroup 6 (names = bit texts), SimpleButton 7,
// XYControl 8 (extra 0 = vertical axis), TimeStopXYControl 9 (extras 0 and 1), XYMidi 10 (extra 0),
// Filter 11 (extra 0 = Q or gain), DoubleFilter 12 (three or five extras), Radio 13, PeakMeter 14
// (main parameter as ParameterUI), DropdownList 15, StepSequencer 18 (extra parameters = the other
// steps), Mutable 22 (main + extras as one list), FireflyView 24 (main as ParameterUI),
// SimpleCurve 26 (optional extra 0 as ParameterUI, optional extra 1 = mode).
// Every other code, negative ones included, gives null, and so do the kinds of the library that
// are not built yet. A main parameter of the wrong kind is passed on as null; a missing extra
// parameter throws std::out_of_range.
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    virtual UIContainer* build(ParameterBase* parameter, std::string name, int type,
                               std::vector<ParameterBase*> parameters, std::vector<std::string> names,
                               std::vector<juce::Colour> colours);
};
