#pragma once

#include "Common/Parameters/ParameterTemplate.h"

#include <string>

namespace Brimvale
{

// Display text of the StepsPerBeat values 0 ... 4 ("8th", "8th T.", "16th", "16th T.", "32th").
// Callers pass only indices inside the parameter's range.
std::string sequencerStepsPerBeatIndexToString(int index);

// The templates the engine's parameter table is built from. Members 0 ... 22 are a general set
// shared with the library's other products (only four of them are used here); members 23 ... 36
// describe one parameter each. The record is discarded once the table is built: every parameter
// keeps its own copy.
struct ParameterTemplates
{
    ParameterTemplates();

    // General set.
    ParameterTemplate onOff;       // ramped switch (GhostMode)
    ParameterTemplate onOffNoRamp; // immediate switch (Trigger, MidiNotes)
    ParameterTemplate zeroToOne;   // KickWaveform
    ParameterTemplate zeroToOneNoRamp;
    ParameterTemplate minusOneToOne;
    ParameterTemplate minusOneToOneNoRamp;
    ParameterTemplate percent; // KickHardness, KickPunch
    ParameterTemplate percentNoRamp;
    ParameterTemplate bipolarPercent;
    ParameterTemplate percentScaled;        // 0 ... 100 % read as 0 ... 1
    ParameterTemplate bipolarPercentScaled; // -100 ... 100 % read as -1 ... 1
    ParameterTemplate bipolarPercentNoRamp;
    ParameterTemplate minusHalfToHalf;
    ParameterTemplate octaveShift;        // -2 ... 2
    ParameterTemplate semitoneShift;      // -12 ... 12
    ParameterTemplate halfBipolarPercent; // -50 ... 50 %
    ParameterTemplate unitInterior;       // 0.01 ... 0.99
    ParameterTemplate degrees;            // -180 ... 180
    ParameterTemplate linearFrequency;    // 20 ... 20000 Hz, cube law
    ParameterTemplate feedbackDecibels;   // -24 ... 24 dB
    ParameterTemplate rate;               // 0.0625 ... 40 Hz, cube law
    ParameterTemplate pitchFrequency;     // 20 ... 20000 Hz, pitch law
    ParameterTemplate longMilliseconds;   // 0 ... 16000 ms, cube law

    // One per parameter.
    ParameterTemplate sequenceLength;
    ParameterTemplate stepsPerBeat;
    ParameterTemplate groove;
    ParameterTemplate kickTune;
    ParameterTemplate kickBody;
    ParameterTemplate kickImpact;
    ParameterTemplate kickVolume;
    ParameterTemplate kickPunchDecay;
    ParameterTemplate kickDecay;
    ParameterTemplate compressorAttack;
    ParameterTemplate compressorRelease;
    ParameterTemplate compressorThreshold;
    ParameterTemplate compressorMakeUp;
    ParameterTemplate compressorRatio;
};

} // namespace Brimvale
