#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <string>
#include <vector>

class Parameter;
class Section;

// The records of the data-driven editor. A design says, per parameter id (the parameter's index in
// the engine's ParameterList), which control it gets (ParameterUISettings) and where it sits
// (UIParameter slots in UIColumns of Sections, UISections on Pages).

// A scalar written by one thread (a parameter listener) and read by another (the editor's timer).
// It reads and assigns like a plain value, and it copies, so that the records holding it stay
// plain records.
template <typename T> class SharedScalar
{
public:
    SharedScalar(T initial = T()) : value(initial) {}
    SharedScalar(const SharedScalar& other) : value(other.value.load()) {}
    SharedScalar& operator=(const SharedScalar& other)
    {
        value.store(other.value.load());
        return *this;
    }
    SharedScalar& operator=(T newValue)
    {
        value.store(newValue);
        return *this;
    }
    operator T() const { return value.load(); }

private:
    std::atomic<T> value;
};

// One control slot in a column. Heights and spaces are in row units of the section.
struct UIParameter
{
    int id = 0;
    float height = 1.0f;
    float spaceBefore = 0.0f;
    // Fraction of the column width the control takes, aligned left (1 = the whole column).
    float widthRatio = 1.0f;
};

struct UIColumn
{
    std::vector<UIParameter> parameters;
    // Width weight of the column within its section.
    float width = 1.0f;
};

// One section placed on a page; the section is owned by the design, not by this record.
struct UISection
{
    Section* section = nullptr;
    // Width weight within its row.
    float width = 1.0f;
    int row = 0;
    // Height weight of the row (the last section listed in a row gives it).
    float height = 1.0f;
};

// The library's control kinds (registered with every ContainerBuilder by registerLibraryKinds). The
// values are the numeric type codes that stored design data carries, so they must never be
// renumbered; a product's own kinds take codes none of these uses.
enum class UIType : int
{
    Slider = 0,
    DoubleSlider = 1,
    Knob = 2,
    WaveformKnob = 3,
    OnOff = 4,
    OnOffGroup = 5,
    BitFlagsGroup = 6,
    SimpleButton = 7,
    XYControl = 8,
    TimeStopXYControl = 9,
    XYMidi = 10,
    Filter = 11,
    DoubleFilter = 12,
    Radio = 13,
    PeakMeter = 14,
    DropdownList = 15,
    MultiOscilloscope = 16,
    GranulizerView = 17,
    StepSequencer = 18,
    CurveSequencer = 19,
    WaveshaperView = 20,
    PhaserView = 21,
    Mutable = 22,
    ADSR = 23,
    FireflyView = 24,
    WavetableView = 25,
    SimpleCurve = 26,
    CompressorView = 27,
    MultibandCompressor = 28,
    SampleView = 29,
};

// How one parameter is shown. type < 0 means no control (the default for ids without a record).
struct ParameterUISettings
{
    ParameterUISettings() = default;
    // The numeric form takes codes from data; the UIType form is for designs written in code.
    ParameterUISettings(std::string name, int type, std::vector<int> parameters = {},
                        std::vector<std::string> names = {}, std::vector<bool> sideLines = {false, false},
                        std::vector<juce::Colour> colours = {});
    ParameterUISettings(std::string name, UIType type, std::vector<int> parameters = {},
                        std::vector<std::string> names = {}, std::vector<bool> sideLines = {false, false},
                        std::vector<juce::Colour> colours = {});

    // Title; empty = derived from the parameter name by the container.
    std::string name;
    // Container type code: a UIType value, a code a product registered, or one no kind has.
    int type = -1;
    // Further parameter ids edited by the same control.
    std::vector<int> parameters;
    // Value labels, option labels or a pictogram name, depending on the type.
    std::vector<std::string> names;
    // [0]: short connecting line at the left edge, [1]: at the right edge.
    std::vector<bool> sideLines{false, false};
    std::vector<juce::Colour> colours;
    // Written by the editor with the colour of the section the control is placed in.
    juce::Colour colour = juce::Colours::black;
};

// A value offered for exact editing (right-click on a control).
struct ControlParameter
{
    // Converts `count` values in place between a displayed range and 0..1.
    using Converter = void (*)(float minimum, float maximum, float* values, unsigned long count);

    ControlParameter() = default;
    ControlParameter(juce::String name, Parameter* parameter);
    // A custom displayed range: sets hasCustomRange. Null converters mean linear between minimum
    // and maximum.
    ControlParameter(juce::String name, Parameter* parameter, float defaultValue, juce::String unit,
                     float minimum, float maximum, Converter toNormalised, Converter fromNormalised);

    juce::String name;
    // Null: nothing to edit.
    Parameter* parameter = nullptr;
    bool hasCustomRange = false;
    float defaultValue = 0.0f;
    // Empty = the parameter's own unit.
    juce::String unit;
    float minimum = 0.0f;
    float maximum = 0.0f;
    Converter toNormalised = nullptr;
    Converter fromNormalised = nullptr;
};

// A ControlParameter resolved against the host parameter tree, for the control editor. The host
// parameter is the tree's ranged parameter of that identifier (float, int or bool: the processor
// publishes whole-number and switch parameters as such), so write it through
// setValueNotifyingHost(convertTo0to1(value)).
struct EditableParameter
{
    juce::RangedAudioParameter* hostParameter = nullptr;
    ControlParameter control;
};

// Controls that are greyed out or enabled together depending on other parameters' values.
// Created by the design, deleted by the editor. currentValue and needsUpdate are written on the
// parameter's thread and read by the editor's timer, hence SharedScalar.
struct ParameterGroup
{
    struct StateParameter
    {
        int parameterId = 0;
        // Accepted integer values; empty = the parameter is a switch (on when > 0).
        std::vector<int> values;
        SharedScalar<int> currentValue = 0;
    };

    std::vector<StateParameter> conditions;
    std::vector<int> controls;
    // true: enabled when any condition holds; false: enabled unless one fails.
    bool matchAny = false;
    SharedScalar<bool> needsUpdate = false;

    // Whether the group's controls are enabled for the current values. With matchAny and no
    // conditions: false; without matchAny and no conditions: true.
    bool isEnabled() const;
    // The first condition on parameterId takes the value truncated towards zero and marks the
    // group. Returns false when no condition watches that parameter.
    bool takeValue(int parameterId, float value);
};

// Swaps sets of controls: only the set at index currentValue is shown.
struct MutableGroup
{
    int parameterId = 0;
    std::vector<std::vector<int>> controlSets;
    SharedScalar<bool> needsUpdate = false;
    SharedScalar<int> currentValue = 0;

    // Every control id of every set, in set order (ids may repeat).
    std::vector<int> getAllControls() const;
    // The controls to show: the set at currentValue, or none when there is no such set.
    std::vector<int> getVisibleControls() const;
};
