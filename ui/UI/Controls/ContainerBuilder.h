#pragma once

#include "UI/Controls/UIContainer.h"

#include <string>
#include <vector>

class ParameterBase;

// Maps a UI type code of a ParameterUISettings record to a new container (owned by the caller).
//
// Built here (UIType, in UIDescription.h): Slider 0, Knob 2, WaveformKnob 3 (first name =
// pictogram), OnOff 4, SimpleButton 7, Radio 13, PeakMeter 14 (main parameter as ParameterUI),
// DropdownList 15, StepSequencer 18 (extra parameters = the other steps), Mutable 22 (main +
// extras as one list).
// Every other code, negative ones included, gives null, and so do the kinds of the library that
// are not built yet (1, 5, 6, 8-12, 16, 17, 19-21, 23-29). A main parameter of the wrong kind is
// passed on as null.
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    virtual UIContainer* build(ParameterBase* parameter, std::string name, int type,
                               std::vector<ParameterBase*> parameters, std::vector<std::string> names,
                               std::vector<juce::Colour> colours);
};
