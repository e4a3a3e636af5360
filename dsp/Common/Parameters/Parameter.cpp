/*
 * Holds one parameter's range, unit, flags and optional list of allowed values, and converts among
 * the ramped DSP value, list indices and display text. List parameters map values to indices by a
 * nearest-entry search seeded with the last index found, and map back by rounding and table
 * lookup. Text is built by stringFromValue, and stringToIntValue inverts it for whole numbers.
 */
#include "Common/Parameters/Parameter.h"

#include "Common/Math/Clamp.h"
#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// No output buffer here (size 0). value is told whether NoRamp is absent and whether the unit is
// Integer; it reads the flags member, which needs flags declared before value.
Parameter::Parameter(int entryIndex, std::string entryName, float minimum, float maximum, float defaultVal,
                     ParameterUnit parameterUnit, std::vector<ParameterFlags> flagList, float scaleFactor)
    : ParameterBase(entryIndex, std::move(entryName), 0), min(minimum), max(maximum),
      defaultValue(defaultVal), unit(parameterUnit), flags(combineFlags(flagList)), scale(scaleFactor),
      value((flags & NoRamp) == 0, parameterUnit == ParameterUnit::Integer)
{
}

// The template is taken by value and its lists are moved in. Integer treatment is off whenever a
// value list exists, which is read from the moved-in values member.
Parameter::Parameter(int entryIndex, std::string entryName, ParameterTemplate tmpl, float defaultVal,
                     unsigned long entryOutputSize)
    : ParameterBase(entryIndex, std::move(entryName), static_cast<uint32_t>(entryOutputSize)), min(tmpl.min),
      max(tmpl.max), defaultValue(defaultVal), unit(tmpl.unit), flags(tmpl.flags), scale(tmpl.scale),
      values(std::move(tmpl.values)), valueNames(std::move(tmpl.valueNames)), modulations(tmpl.modulations),
      fromNormalised(tmpl.fromNormalised), toNormalised(tmpl.toNormalised),
      indexToString(std::move(tmpl.indexToString)),
      value((tmpl.flags & NoRamp) == 0, tmpl.unit == ParameterUnit::Integer && values.empty())
{
}

void Parameter::setValue(float x, unsigned long rampLength)
{
    value.set(x, rampLength);
}

float Parameter::getDSPValue()
{
    return value.get();
}

float Parameter::getUIValue()
{
    const float v = getDSPValue();
    return values.empty() ? v : valueToIndex(v, 0.0f);
}

float Parameter::convertValueForUI(float v) const
{
    if (!values.empty())
    {
        return valueToIndex(v, 0.0f);
    }
    return clampOrHigh(v / scale, min, max);
}

float Parameter::valueToIndex(float v, float hint) const
{
    if (values.empty())
    {
        return 0.0f;
    }
    // The hint is cast to an index and checked first, so it must lie in 0 ... values.size() - 1;
    // at() throws std::out_of_range otherwise.
    const auto hintIndex = static_cast<std::size_t>(hint);
    if (values.at(hintIndex) == v)
    {
        return hint;
    }
    // Stops at the first local minimum of the distance: the nearest entry of a sorted list,
    // the earlier one on a tie.
    float bestDistance = std::numeric_limits<float>::infinity();
    std::size_t bestIndex = 0;
    // For values {0, 1, 2, 4} and v = 2.6, the distances 2.6, 1.6 and 0.6 shrink, then 1.4 does
    // not, giving index 2.
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const float d = v - values[i];
        if (d == 0.0f)
        {
            return static_cast<float>(i);
        }
        const float distance = std::fabs(d);
        if (distance >= bestDistance)
        {
            return static_cast<float>(bestIndex);
        }
        bestDistance = distance;
        bestIndex = i;
    }
    // The distances shrank through the whole list, so the last entry is nearest.
    return static_cast<float>(values.size() - 1);
}

void Parameter::valueToIndex(float* buffer, unsigned long n)
{
    // lastIndex carries the previous block's final index, and each result seeds the next search,
    // so a held value returns at the hint check.
    float hint = lastIndex;
    for (unsigned long i = 0; i < n; ++i)
    {
        hint = valueToIndex(buffer[i], hint);
        buffer[i] = hint;
    }
    lastIndex = hint;
}

void Parameter::indexToValue(float* buffer, unsigned long n) const
{
    if (values.empty())
    {
        return;
    }
    const auto count = static_cast<unsigned long>(values.size());
    // Each index is clipped and rounded to a whole entry, so tableRead's interpolation lands
    // exactly on one listed value: for {0.25, 0.5, 1}, an index of 1.6 gives 1.
    SignalProcessing::clip(buffer, 0.0f, static_cast<float>(count - 1), buffer, n);
    SignalProcessing::roundToInt(buffer, buffer, n);
    SignalProcessing::tableRead(buffer, values.data(), count, buffer, n);
}

void Parameter::prepare(unsigned long rampLength)
{
    value.prepare(rampLength);
}

float* Parameter::checkoutValue(unsigned long n, bool* changed)
{
    return value.checkout(n, changed);
}

void Parameter::init()
{
    value.init();
}

void Parameter::reset()
{
    value.reset();
}

std::string Parameter::stringWithDecimals(float x, int decimals) const
{
    // Ranges inside (-1, 1) always get two decimals, whatever the caller asked for.
    const bool insideUnitRange = std::fabs(min) < 1.0f && std::fabs(max) < 1.0f;
    if (insideUnitRange)
    {
        decimals = 2;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(x));
    std::string result(text);
    if (insideUnitRange && result.size() > 1)
    {
        // Drop the leading zero: ".25", "-.25".
        result.erase(x < 0.0f ? 1 : 0, 1);
    }
    return result;
}

std::string Parameter::stringFromValue(float x)
{
    // Names, index texts and list entries are chosen by the rounded value, kept inside the table;
    // compared as floats, so that NaN (every comparison false) gives the first entry and no value
    // is converted to an int it does not fit.
    auto roundedWithin = [r = std::round(x)](int low, int high) {
        return r >= static_cast<float>(high) ? high
                                             : (r > static_cast<float>(low) ? static_cast<int>(r) : low);
    };
    auto entry = [&roundedWithin](std::size_t size)
    { return static_cast<std::size_t>(roundedWithin(0, static_cast<int>(size) - 1)); };
    if (!valueNames.empty())
    {
        return valueNames[entry(valueNames.size())];
    }
    if (indexToString)
    {
        return indexToString(roundedWithin(static_cast<int>(min), static_cast<int>(max)));
    }
    if (!values.empty())
    {
        // As many decimals as the entry needs: 0.25 not 0.250000, 2 not 2.000000.
        const float listed = values[entry(values.size())];
        const std::string full = stringWithDecimals(listed, 6);
        int decimals = 0;
        const std::size_t point = full.find('.');
        if (point != std::string::npos)
        {
            // With the full text 2.000000, the last non-zero character is the point itself, so no
            // decimals are kept; 0.250000 gives two.
            const std::size_t lastNonZero = full.find_last_not_of('0');
            if (lastNonZero != std::string::npos && lastNonZero > point)
            {
                decimals = static_cast<int>(lastNonZero - point);
            }
        }
        return stringWithDecimals(listed, decimals);
    }

    // Below one second as whole milliseconds, from one second on as seconds.
    auto milliseconds = [this](double ms)
    {
        if (ms >= 1000.0)
        {
            return stringWithDecimals(static_cast<float>(ms / 1000.0), 1) + "s";
        }
        return stringWithDecimals(static_cast<float>(ms), 0) + "ms";
    };

    switch (unit)
    {
    case ParameterUnit::Integer:
        return stringWithDecimals(x, 0);
    case ParameterUnit::OnOff:
        // Only a value that rounds to exactly 1 reads On; 2 reads Off.
        return std::round(x) == 1.0f ? "On" : "Off";
    case ParameterUnit::Percent:
        return stringWithDecimals(x, 0) + "%";
    case ParameterUnit::Seconds:
        return stringWithDecimals(x, 1) + "s";
    case ParameterUnit::Milliseconds:
        // The test uses the unrounded value: 1500 gives 1.5s, while 999.6 gives 1000ms.
        if (x >= 1000.0f)
        {
            return stringWithDecimals(x / 1000.0f, 1) + "s";
        }
        return stringWithDecimals(x, 0) + "ms";
    case ParameterUnit::Degrees:
        return stringWithDecimals(x, 0) + "\u00b0";
    case ParameterUnit::Rate:
        if (hasFlag(RateAsFrequency))
        {
            return stringWithDecimals(x, 2) + "Hz";
        }
        // Rate is shown as a period: 4 gives 250ms, and 0.5 gives 2000 ms, which is shown as 2.0s.
        return milliseconds((1.0 / static_cast<double>(x)) * 1000.0);
    case ParameterUnit::Frequency:
        return stringWithDecimals(x, (x >= 10.0f || x <= -10.0f) ? 0 : 1) + "Hz";
    case ParameterUnit::Decibels:
        return stringWithDecimals(x, 0) + "dB";
    case ParameterUnit::Generic:
    case ParameterUnit::Semitones:
    case ParameterUnit::Angle:
    case ParameterUnit::Ratio:
    case ParameterUnit::Plain:
        break;
    }
    return stringWithDecimals(x, 1);
}

float Parameter::stringToIntValue(const char* text)
{
    // Tries each whole number from trunc(min) up to max and returns the first whose text matches
    // exactly, so for On/Off over 0..1, "On" gives 1. No match gives 0.
    for (float v = std::trunc(min); v <= max; v += 1.0f)
    {
        if (stringFromValue(v) == text)
        {
            return v;
        }
    }
    return 0.0f;
}
