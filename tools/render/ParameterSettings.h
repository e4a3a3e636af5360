#pragma once

#include <juce_core/juce_core.h>

#include "KorvenBrimvaleParameterList.h"

#include <map>
#include <memory>
#include <vector>

namespace BrimvaleRender
{

// The plug-in's parameters as a user names them: the engine's own table, so that names, units,
// ranges and defaults are checked before anything is loaded, and are the same as the plug-in's.
class ParameterTable
{
public:
    ParameterTable();

    // The engine parameter of that name (ignoring case), or null.
    Parameter* find(const juce::String& name) const;
    // The engine parameter at a place of the engine's table.
    Parameter& at(Brimvale::ParameterIndex index) const;
    // Its name, as hosts, presets and --set know it.
    juce::String nameOf(Brimvale::ParameterIndex index) const { return name(at(index)); }
    // Trigger is a momentary button: never set by a render, a preset or the list of parameters.
    static bool isTrigger(const Parameter& parameter);
    const std::vector<Parameter*>& all() const { return list->dspParameters; }
    ParameterList* parameterList() const { return list.get(); }

    // Display text of a value in the parameter's units ("45Hz", "-12dB", "On").
    static juce::String text(Parameter& parameter, float value);
    static juce::String name(const Parameter& parameter);
    // Whole-number parameters: steps, lengths and switches.
    static bool isWholeNumber(const Parameter& parameter);

private:
    std::unique_ptr<KorvenBrimvaleParameterList> list;
};

// Parameter values in their own units (UI values), by canonical name, in table order when listed.
class ParameterSettings
{
public:
    explicit ParameterSettings(const ParameterTable& table);

    // Sets a value, clamped to the parameter's range and rounded for whole-number parameters;
    // a change made by clamping or rounding adds a warning naming `source`.
    void set(Parameter& parameter, double value, const juce::String& source, juce::StringArray& warnings);
    // The value a parameter gets: set, or else its default.
    float valueOf(const Parameter& parameter) const;
    float valueOf(Brimvale::ParameterIndex index) const;
    bool isSet(const Parameter& parameter) const;

    // Every set value, in the host's parameter order.
    std::vector<std::pair<Parameter*, float>> setValues() const;
    // "KickTune 45Hz, GhostMode On" for the values that differ from the defaults.
    juce::String describeChanges() const;

private:
    const ParameterTable& table;
    std::map<juce::String, float> values;
};

} // namespace BrimvaleRender
