/*
 * Forwards each operation to the ramper when the parameter has one; otherwise the value lives in
 * one atomic float, checkout returns null, and prepare, init and reset do nothing.
 */
#include "Common/Parameters/ParameterValue.h"

ParameterValue::ParameterValue(bool withRamper, bool roundsToInteger)
    : ramper(withRamper ? std::make_unique<ParameterRamper>() : nullptr), roundToInteger(roundsToInteger)
{
}

void ParameterValue::set(float x, unsigned long rampLength)
{
    if (ramper)
    {
        ramper->startRamp(x, rampLength, roundToInteger);
    }
    else
    {
        value.store(x, std::memory_order_relaxed);
    }
}

float ParameterValue::get()
{
    if (ramper)
    {
        // The target is returned, not the point a running ramp has reached. Storing it keeps
        // `value` in step with the last request for code that reads the field directly.
        const float target = ramper->getTarget();
        value.store(target, std::memory_order_relaxed);
        return target;
    }
    return value.load(std::memory_order_relaxed);
}

void ParameterValue::prepare(unsigned long rampLength)
{
    if (ramper)
    {
        ramper->prepare(rampLength);
    }
}

float* ParameterValue::checkout(unsigned long n, bool* changed)
{
    if (!ramper)
    {
        return nullptr;
    }
    return ramper->getAndStep(n, *changed);
}

void ParameterValue::init()
{
    if (ramper)
    {
        ramper->requestSnap();
    }
}

void ParameterValue::reset()
{
    if (ramper)
    {
        ramper->reset();
    }
}
