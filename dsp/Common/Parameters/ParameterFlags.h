#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Behaviour bits of a parameter. Unscoped on purpose: `flags` is a plain 32-bit mask and
// callers test it with `parameter->flags & NoRamp`.
enum ParameterFlags : uint32_t
{
    // No ramper: a new value applies at once and the kernel hands it to updateParameter.
    NoRamp = 2,
    // A Frequency parameter keeps its engine value in Hz (times scale) instead of semitones.
    LinearFrequency = 4,
    // A Rate parameter is shown in Hz instead of as a period.
    RateAsFrequency = 16,
    // Presets may store the value as its display text (read back with stringToIntValue).
    SavedAsText = 32,
    // The modulation display writes the value in UI units instead of normalised to 0..1.
    FeedbackAsValue = 128,
    // The modulation display raises the entry's change flag when it writes the value.
    FeedbackNotifies = 256
};

// ORs a list of flags into one mask.
inline uint32_t combineFlags(const std::vector<ParameterFlags>& flags)
{
    uint32_t mask = 0;
    for (ParameterFlags flag : flags)
    {
        mask |= static_cast<uint32_t>(flag);
    }
    return mask;
}

inline uint32_t combineFlags(std::initializer_list<ParameterFlags> flags)
{
    uint32_t mask = 0;
    for (ParameterFlags flag : flags)
    {
        mask |= static_cast<uint32_t>(flag);
    }
    return mask;
}
