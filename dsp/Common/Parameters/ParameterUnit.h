#pragma once

#include <cstdint>

// How a parameter's value is shown: the number of decimals and the unit text that
// Parameter::stringFromValue appends. The numeric values are stable (stored state relies on them).
enum class ParameterUnit : int32_t
{
    Generic = 0,      // 1 decimal
    Integer = 1,      // 0 decimals; ramp targets are rounded
    OnOff = 2,        // "On" when roundf(x) == 1, else "Off"
    Percent = 3,      // 0 decimals, "%"
    Seconds = 4,      // 1 decimal, "s"
    Milliseconds = 5, // below 1000: 0 decimals, "ms"; from 1000: seconds with 1 decimal, "s"
    Degrees = 6,      // 0 decimals, "°"
    Rate = 7,         // a rate in Hz, shown as its period (or in Hz with RateAsFrequency)
    Frequency = 8,    // "Hz"; 1 decimal inside (-10, 10), else 0
    Semitones = 9,    // 1 decimal
    Decibels = 10,    // 0 decimals, "dB"
    Angle = 11,       // 1 decimal
    Ratio = 12,       // 1 decimal
    Plain = 13        // 1 decimal
};
