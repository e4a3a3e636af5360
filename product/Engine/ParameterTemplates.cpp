/*
 * Builds the engine's parameter templates. Each member is a range, unit, flag set and scale made
 * by make(), and some also get a pair of normalisation functions through withLaw. Two local
 * lambdas supply the cube-law and pitch-law pairs from GenericTemplates. StepsPerBeat is the only
 * template given a display function, which turns its integer index into text.
 */
#include "ParameterTemplates.h"

#include "Common/Parameters/GenericTemplates.h"

#include <array>

namespace Brimvale
{

std::string sequencerStepsPerBeatIndexToString(int index)
{
    // Five entries for the stepsPerBeat template's range of 0 ... 4: index 0 gives "8th" and index
    // 2 gives "16th".
    static const std::array<std::string, 5> texts{"8th", "8th T.", "16th", "16th T.", "32th"};
    return texts[static_cast<size_t>(index)];
}

namespace
{

// Flags default to 0 and scale to 1, so a plain call keeps the value as shown; percentScaled
// passes 0.01, so 50 % is read as 0.5.
ParameterTemplate make(float min, float max, ParameterUnit unit, uint32_t flags = 0, float scale = 1.0f)
{
    return ParameterTemplate{.min = min, .max = max, .unit = unit, .flags = flags, .scale = scale};
}

// Both directions are set in one place, so a template never gets one law without its inverse, such
// as powThree without invertPowThree.
ParameterTemplate withLaw(ParameterTemplate t, NormalisationFunction from, NormalisationFunction to)
{
    t.fromNormalised = from;
    t.toNormalised = to;
    return t;
}

} // namespace

ParameterTemplates::ParameterTemplates()
{
    using U = ParameterUnit;
    // Taken by value and moved into withLaw, so each call can wrap a fresh make() result.
    const auto cubeLaw = [](ParameterTemplate t)
    { return withLaw(std::move(t), &GenericTemplates::powThree, &GenericTemplates::invertPowThree); };
    const auto pitchLaw = [](ParameterTemplate t)
    {
        return withLaw(std::move(t), &GenericTemplates::ratioToFrequencies,
                       &GenericTemplates::frequenciesToRatio);
    };

    onOff = make(0, 1, U::OnOff);
    onOffNoRamp = make(0, 1, U::OnOff, NoRamp);
    zeroToOne = make(0, 1, U::Generic);
    zeroToOneNoRamp = make(0, 1, U::Generic, NoRamp);
    minusOneToOne = make(-1, 1, U::Generic);
    minusOneToOneNoRamp = make(-1, 1, U::Generic, NoRamp);
    percent = make(0, 100, U::Percent);
    percentNoRamp = make(0, 100, U::Percent, NoRamp);
    bipolarPercent = make(-100, 100, U::Percent);
    percentScaled = make(0, 100, U::Percent, 0, 0.01f);
    bipolarPercentScaled = make(-100, 100, U::Percent, 0, 0.01f);
    bipolarPercentNoRamp = make(-100, 100, U::Percent, NoRamp);
    minusHalfToHalf = make(-0.5f, 0.5f, U::Generic);
    octaveShift = make(-2, 2, U::Integer);
    semitoneShift = make(-12, 12, U::Integer);
    halfBipolarPercent = make(-50, 50, U::Percent);
    unitInterior = make(0.01f, 0.99f, U::Generic);
    degrees = make(-180, 180, U::Degrees);
    linearFrequency = cubeLaw(make(20, 20000, U::Frequency, LinearFrequency));
    feedbackDecibels = make(-24, 24, U::Decibels, FeedbackAsValue);
    rate = cubeLaw(make(0.0625f, 40, U::Rate));
    pitchFrequency = pitchLaw(make(20, 20000, U::Frequency, FeedbackAsValue));
    longMilliseconds = cubeLaw(make(0, 16000, U::Milliseconds));

    // Templates used by one parameter each; NoRamp marks those whose changes take effect at once.
    sequenceLength = make(4, 16, U::Integer, NoRamp);
    // An index from 0 to 4 rather than a count; the text for each index comes from
    // sequencerStepsPerBeatIndexToString.
    stepsPerBeat = make(0, 4, U::Integer, NoRamp);
    stepsPerBeat.indexToString = &sequencerStepsPerBeatIndexToString;
    groove = make(50, 75, U::Integer, NoRamp);
    kickTune = make(20, 100, U::Frequency);
    kickBody = make(-18, 0, U::Decibels);
    kickImpact = make(-36, 0, U::Decibels);
    kickVolume = make(-46, 6, U::Decibels);
    kickPunchDecay = make(20, 500, U::Milliseconds);
    kickDecay = make(200, 1000, U::Milliseconds);
    compressorAttack = make(0, 100, U::Milliseconds);
    compressorRelease = cubeLaw(make(20, 2000, U::Milliseconds));
    compressorThreshold = make(-60, 10, U::Decibels);
    compressorMakeUp = make(-6, 12, U::Decibels);
    compressorRatio = make(1, 100, U::Ratio);
}

} // namespace Brimvale
