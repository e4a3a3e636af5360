/*
 * Gives the plug-in's parameter list a lookup by engine index or by case-insensitive name, and
 * turns names and values into text. ParameterSettings keeps the values chosen for a render in a
 * map keyed by parameter name. Each value is clamped to its range and, for Integer and OnOff
 * units, rounded, with a warning added to the caller's list for every change. Parameters that were
 * never set read as their defaults; setValues() and describeChanges() walk the table in order, so
 * their output follows that order.
 */
#include "ParameterSettings.h"

#include "Common/Parameters/Parameter.h"

#include <algorithm>
#include <cmath>

namespace BrimvaleRender
{

ParameterTable::ParameterTable() : list(std::make_unique<KorvenBrimvaleParameterList>()) {}

Parameter& ParameterTable::at(Brimvale::ParameterIndex index) const
{
    // The engine's table fills every engine index: a null here is a fault in that table.
    Parameter* parameter = list->getDSPParameter(static_cast<int>(index));
    jassert(parameter != nullptr);
    return *parameter;
}

bool ParameterTable::isTrigger(const Parameter& parameter)
{
    return parameter.index == static_cast<int>(Brimvale::Trigger);
}

// The wanted name is trimmed, the stored names are not; null entries are skipped, the first
// case-insensitive match wins, and no match gives nullptr.
Parameter* ParameterTable::find(const juce::String& wanted) const
{
    for (auto* parameter : list->dspParameters)
    {
        if (parameter != nullptr && name(*parameter).equalsIgnoreCase(wanted.trim()))
            return parameter;
    }
    return nullptr;
}

juce::String ParameterTable::name(const Parameter& parameter)
{
    return juce::String::fromUTF8(parameter.name.data(), static_cast<int>(parameter.name.size()));
}

juce::String ParameterTable::text(Parameter& parameter, float value)
{
    const auto t = parameter.stringFromValue(value);
    return juce::String::fromUTF8(t.data(), static_cast<int>(t.size()));
}

bool ParameterTable::isWholeNumber(const Parameter& parameter)
{
    return parameter.unit == ParameterUnit::Integer || parameter.unit == ParameterUnit::OnOff;
}

ParameterSettings::ParameterSettings(const ParameterTable& parameterTable) : table(parameterTable) {}

// Clamping comes before rounding: for a whole-number parameter with range 0 ... 4, 5.6 is clamped
// to 4 (one warning), and 2.5 is rounded to 3 by std::round (one warning). Setting the same name
// again overwrites the earlier value.
void ParameterSettings::set(Parameter& parameter, double value, const juce::String& source,
                            juce::StringArray& warnings)
{
    const auto name = ParameterTable::name(parameter);
    const double low = parameter.min;
    const double high = parameter.max;
    double applied = std::clamp(value, low, high);

    if (applied != value)
    {
        warnings.add(source + ": " + name + " " + juce::String(value) + " is outside " + juce::String(low) +
                     " ... " + juce::String(high) + "; clamped to " + juce::String(applied));
    }
    if (ParameterTable::isWholeNumber(parameter) && applied != std::round(applied))
    {
        const double rounded = std::round(applied);
        warnings.add(source + ": " + name + " takes whole numbers; " + juce::String(applied) +
                     " rounded to " + juce::String(rounded));
        applied = rounded;
    }
    values[name] = static_cast<float>(applied);
}

// A parameter that was never set reads as its default value.
float ParameterSettings::valueOf(const Parameter& parameter) const
{
    const auto found = values.find(ParameterTable::name(parameter));
    return found != values.end() ? found->second : parameter.defaultValue;
}

float ParameterSettings::valueOf(Brimvale::ParameterIndex index) const
{
    return valueOf(table.at(index));
}

bool ParameterSettings::isSet(const Parameter& parameter) const
{
    return values.count(ParameterTable::name(parameter)) != 0;
}

// Only parameters that were set are returned, in table order, paired with their stored values.
std::vector<std::pair<Parameter*, float>> ParameterSettings::setValues() const
{
    std::vector<std::pair<Parameter*, float>> result;
    for (auto* parameter : table.all())
    {
        if (isSet(*parameter))
            result.emplace_back(parameter, valueOf(*parameter));
    }
    return result;
}

// A value set explicitly to the default is left out, so the result is empty when nothing differs;
// printSummary relies on that.
juce::String ParameterSettings::describeChanges() const
{
    juce::StringArray changes;
    for (const auto& [parameter, value] : setValues())
    {
        if (value != parameter->defaultValue)
            changes.add(ParameterTable::name(*parameter) + " " + ParameterTable::text(*parameter, value));
    }
    return changes.joinIntoString(", ");
}

} // namespace BrimvaleRender
