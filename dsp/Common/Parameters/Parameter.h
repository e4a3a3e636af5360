#pragma once

#include "Common/Parameters/ParameterBase.h"
#include "Common/Parameters/ParameterFlags.h"
#include "Common/Parameters/ParameterModulation.h"
#include "Common/Parameters/ParameterTemplate.h"
#include "Common/Parameters/ParameterUnit.h"
#include "Common/Parameters/ParameterValue.h"

#include <atomic>
#include <string>
#include <vector>

// One value of the audio engine: its range and unit as the user sees them (UI value), the value
// the engine computes with (engine value, what setValue receives), a linear ramp that the engine
// reads as one buffer per block, and its display text.
//
// A list parameter (non-empty `values`) has the list index as UI value and values[index] as
// engine value. The mapping from UI to engine values is made by the kernel (DSPKernel::startRamp).
//
// Threading: setValue, getDSPValue, getUIValue and init may run on any thread; prepare,
// checkoutValue and the block conversions run on the audio thread.
class Parameter : public ParameterBase
{
public:
    // No value list, no names, no functions, outputSize 0; rounds ramp targets when the unit is
    // Integer; gets a ramper unless flags hold NoRamp.
    Parameter(int index, std::string name, float min, float max, float defaultValue, ParameterUnit unit,
              std::vector<ParameterFlags> flags = {}, float scale = 1.0f);
    // Copies every field of the template; rounds ramp targets when the unit is Integer and the
    // template has no value list.
    Parameter(int index, std::string name, ParameterTemplate tmpl, float defaultValue,
              unsigned long outputSize);
    ~Parameter() override = default;

    // --- values (engine units unless stated) ---

    // With a ramper: a ramp to x over rampLength samples; without: the value becomes x at once.
    void setValue(float x, unsigned long rampLength);
    // The value asked for (not the current point of a running ramp).
    float getDSPValue();
    // getDSPValue, or its list index for a list parameter.
    float getUIValue();
    // An engine value in UI units: the list index, or v / scale clamped to [min, max].
    float convertValueForUI(float v) const;
    // Index (as float) of the list entry nearest to v; hint must be a valid index and is
    // returned when it already matches. 0 for an empty list.
    float valueToIndex(float v, float hint) const;
    // In place; each element uses the previous result as hint, the first uses lastIndex, and the
    // last result is kept in lastIndex. Audio thread.
    void valueToIndex(float* buffer, unsigned long n);
    // In place: clip to [0, count - 1], round, then replace each index by values[index].
    void indexToValue(float* buffer, unsigned long n) const;

    // Block start (audio thread): picks up requests, honours the re-ramp latch.
    void prepare(unsigned long rampLength);
    // This block's n values (audio thread), or null without a ramper. Clear *changed first.
    float* checkoutValue(unsigned long n, bool* changed);
    // Jumps to the target without ramping; the next checkout refills the buffer.
    void init();
    // Clears the re-ramp latch.
    void reset();

    bool hasFlag(ParameterFlags flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
    bool isList() const { return !values.empty(); }

    // --- text ---

    // Display text of a UI value. A host may ask for the text of any value, NaN included: a name,
    // index text or list entry is then the nearest one of the table (the first for NaN).
    virtual std::string stringFromValue(float x);
    // Fixed notation with the given decimals; a range inside (-1, 1) always uses 2 decimals
    // without the leading zero (".25", "-.25").
    std::string stringWithDecimals(float x, int decimals) const;
    // The first whole value from trunc(min) to max whose text equals `text`, else 0.
    float stringToIntValue(const char* text);

    float min;
    float max;
    float defaultValue;
    ParameterUnit unit;
    uint32_t flags;
    float scale;
    std::vector<float> values;
    std::vector<std::string> valueNames;
    // Last UI index the kernel received for a list parameter (written on the setting thread).
    std::atomic<float> lastUIIndex{0.0f};
    std::vector<ParameterModulation>* modulations = nullptr; // not owned
    NormalisationFunction fromNormalised = nullptr;
    NormalisationFunction toNormalised = nullptr;
    IndexToStringFunction indexToString;
    ParameterValue value;
    // Search hint of the block conversion valueToIndex(buffer, n).
    float lastIndex = 0.0f;
};
