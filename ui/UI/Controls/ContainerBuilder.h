#pragma once

#include "UI/Controls/UIContainer.h"

#include <cstddef>
#include <memory>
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
// (main parameter as ParameterUI), DropdownList 15, MultiOscilloscope 16 and GranulizerView 17
// (main as ParameterUI), StepSequencer 18 and CurveSequencer 19 (extra parameters = the other
// steps), WaveshaperView 20 (no extra: drive only; else extras 0 and 1), PhaserView 21 (extra 0),
// Mutable 22 (main + extras as one list), ADSR 23 (extras = the other envelope parameters),
// FireflyView 24 (main as ParameterUI), WavetableView 25 (extra 0), SimpleCurve 26 (optional
// extra 0 as ParameterUI, optional extra 1 = mode), CompressorView 27 (main as ParameterUI, extras
// 0 and 1), MultibandCompressor 28 and SampleView 29 (main as ParameterUI, extras as one list).
// Every other code, negative ones included, gives null. A main parameter of the wrong kind is
// passed on as null; a kind given too few extra parameters gives null (missingExtras says how many
// it lacks). Nothing here throws.
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    // How many extra parameters a kind needs beyond the `given` ones; 0 when it can be built.
    static size_t missingExtras(int type, size_t given);

    virtual std::unique_ptr<UIContainer> build(ParameterBase* parameter, std::string name, int type,
                                               std::vector<ParameterBase*> parameters,
                                               std::vector<std::string> names,
                                               std::vector<juce::Colour> colours);
};
