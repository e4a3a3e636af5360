/*
 * Holds the editor records' constructors and the rules that decide which controls are enabled or
 * shown. A parameter listener feeds a new value to ParameterGroup::takeValue, which stores it as a
 * whole number in the matching condition and raises needsUpdate. The editor's timer then asks
 * isEnabled, which tests each condition through holds. MutableGroup reads its shared currentValue
 * to pick the one control set to show.
 */
#include "UIDescription.h"

#include <algorithm>
#include <cmath>

ParameterUISettings::ParameterUISettings(std::string title, int typeCode, std::vector<int> extraParameters,
                                         std::vector<std::string> texts, std::vector<bool> lines,
                                         std::vector<juce::Colour> colourList)
    : name(std::move(title)), type(typeCode), parameters(std::move(extraParameters)), names(std::move(texts)),
      sideLines(std::move(lines)), colours(std::move(colourList))
{
}

// Forwards to the numeric form, so a design written in code and one read from data store the same
// int type code.
ParameterUISettings::ParameterUISettings(std::string title, UIType kind, std::vector<int> extraParameters,
                                         std::vector<std::string> texts, std::vector<bool> lines,
                                         std::vector<juce::Colour> colourList)
    : ParameterUISettings(std::move(title), static_cast<int>(kind), std::move(extraParameters),
                          std::move(texts), std::move(lines), std::move(colourList))
{
}

ControlParameter::ControlParameter(juce::String label, Parameter* engineParameter)
    : name(std::move(label)), parameter(engineParameter)
{
}

ControlParameter::ControlParameter(juce::String label, Parameter* engineParameter, float defaultDisplayValue,
                                   juce::String unitText, float minimumValue, float maximumValue,
                                   Converter toNormalisedFunction, Converter fromNormalisedFunction)
    : name(std::move(label)), parameter(engineParameter), hasCustomRange(true),
      defaultValue(defaultDisplayValue), unit(std::move(unitText)), minimum(minimumValue),
      maximum(maximumValue), toNormalised(toNormalisedFunction), fromNormalised(fromNormalisedFunction)
{
}

namespace
{
// A switch condition (no values) holds for any positive value; otherwise the current value must be
// listed, e.g. current 2 with values {1, 3} does not hold.
bool holds(const ParameterGroup::StateParameter& condition)
{
    const int current = condition.currentValue;
    if (condition.values.empty())
        return current > 0;
    return std::find(condition.values.begin(), condition.values.end(), current) != condition.values.end();
}
} // namespace

bool ParameterGroup::isEnabled() const
{
    if (matchAny)
        return std::any_of(conditions.begin(), conditions.end(), holds);
    return std::all_of(conditions.begin(), conditions.end(), holds);
}

bool ParameterGroup::takeValue(int id, float value)
{
    for (auto& condition : conditions)
    {
        if (condition.parameterId == id)
        {
            // Truncation goes towards zero before the cast: 2.9 gives 2 and -1.7 gives -1.
            condition.currentValue = static_cast<int>(std::trunc(value));
            needsUpdate = true;
            return true;
        }
    }
    return false;
}

std::vector<int> MutableGroup::getAllControls() const
{
    std::vector<int> all;
    for (const auto& set : controlSets)
        all.insert(all.end(), set.begin(), set.end());
    return all;
}

std::vector<int> MutableGroup::getVisibleControls() const
{
    // Read once, so the bounds check and the index below use the same value even if the listener
    // writes currentValue in between.
    const int current = currentValue;
    // With three sets, any value outside 0..2 (for example 3 or -1) shows nothing.
    if (current < 0 || current >= static_cast<int>(controlSets.size()))
        return {};
    return controlSets[static_cast<size_t>(current)];
}
