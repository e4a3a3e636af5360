#pragma once

#include "Common/Parameters/ParameterRamper.h"

#include <atomic>
#include <memory>

// The value state of one Parameter: a ramper, or a plain value when the parameter has NoRamp.
// Setting may happen on any thread; checkout runs on the audio thread (see ParameterRamper).
class ParameterValue
{
public:
    ParameterValue(bool withRamper, bool roundsToInteger);
    ParameterValue(const ParameterValue&) = delete;
    ParameterValue& operator=(const ParameterValue&) = delete;

    // With a ramper: a ramp to x over rampLength samples (rounded targets when roundToInteger);
    // without: the value becomes x at once, unrounded.
    void set(float x, unsigned long rampLength);
    // The value asked for (the ramper's target), not the current point of a running ramp.
    // The result is cached in `value`.
    float get();

    void prepare(unsigned long rampLength);
    // Null without a ramper. The caller clears *changed first.
    float* checkout(unsigned long n, bool* changed);
    // Jump to the target without ramping.
    void init();
    void reset();

    std::unique_ptr<ParameterRamper> ramper; // null with NoRamp
    std::atomic<float> value{0.0f};          // the value without a ramper; else a cache
    const bool roundToInteger;
};
