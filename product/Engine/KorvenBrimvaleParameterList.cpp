/*
 * Builds the engine's parameter table and answers the settings questions around it. The
 * constructor registers every entry by its ParameterIndex, Step01 ... Step16 from a loop and the
 * rest from shared templates, then adds the two editor meter slots. stepsPerBeatFor maps a raw
 * StepsPerBeat value onto kStepsPerBeatChoices.
 */
#include "KorvenBrimvaleParameterList.h"

#include "Common/Parameters/Parameter.h"
#include "ParameterTemplates.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace Brimvale;

// Examples: 2.4 rounds to index 2, giving 4; 7 clamps to the last index, giving 8; -1 stays at
// index 0, giving 2.
int Brimvale::stepsPerBeatFor(float value)
{
    const int last = static_cast<int>(kStepsPerBeatChoices.size()) - 1;
    int index = 0; // also for NaN
    // NaN fails both comparisons and so keeps index 0, which gives 2 steps per beat.
    if (value > static_cast<float>(last))
        index = last;
    else if (value > 0.0f)
        index = static_cast<int>(std::lround(value));
    return kStepsPerBeatChoices[static_cast<std::size_t>(index)];
}

KorvenBrimvaleParameterList::KorvenBrimvaleParameterList() : ParameterList(ParameterCount)
{
    const ParameterTemplates t;

    addTemplate(Trigger, "Trigger", t.onOffNoRamp, 0.0f, 0);

    // Velocity 127 on every fourth step from the first: a plain four-on-the-floor.
    for (unsigned long step = 0; step < kStepCount; ++step)
    {
        char name[8];
        // Eight bytes hold "Step16" and its terminator, and step + 1 never exceeds 16, so the name
        // always has exactly two digits.
        std::snprintf(name, sizeof(name), "Step%02lu", step + 1);
        // Steps 0, 4, 8 and 12 (Step01, Step05, Step09, Step13) default to 127.
        const float defaultValue = step % 4 == 0 ? 127.0f : 0.0f;
        // Step01 + step gives indices 1 ... 16. The range 0 ... 127 is the velocity scale, and
        // NoRamp makes each change reach the kernel's updateParameter, which hands it to the
        // sequencer.
        addDSPParameter(std::make_unique<Parameter>(static_cast<int>(Step01 + step), name, 0.0f, 127.0f,
                                                    defaultValue, ParameterUnit::Generic,
                                                    std::vector<ParameterFlags>{NoRamp}, 1.0f));
    }

    // SequenceLength comes before StepsPerBeat: hosts and stored sessions see it in this order.
    addTemplate(SequenceLength, "SequenceLength", t.sequenceLength, 16.0f, 0);
    // Default 2 gives stepsPerBeatFor(2) = 4, which is sixteenths.
    addTemplate(StepsPerBeat, "StepsPerBeat", t.stepsPerBeat, 2.0f, 0);
    addTemplate(Groove, "Groove", t.groove, 50.0f, 0);
    addTemplate(KickWaveform, "KickWaveform", t.zeroToOne, 0.0f, 0);
    addTemplate(KickHardness, "KickHardness", t.percent, 0.0f, 0);
    addTemplate(KickTune, "KickTune", t.kickTune, 37.0f, 0);
    addTemplate(KickBody, "KickBody", t.kickBody, -15.0f, 0);
    addTemplate(KickImpact, "KickImpact", t.kickImpact, -3.0f, 0);
    addTemplate(KickPunch, "KickPunch", t.percent, 50.0f, 0);
    addTemplate(KickPunchDecay, "KickPunchDecay", t.kickPunchDecay, 80.0f, 0);
    addTemplate(KickDecay, "KickDecay", t.kickDecay, 300.0f, 0);
    addTemplate(KickVolume, "KickVolume", t.kickVolume, 0.0f, 0);
    addTemplate(GhostMode, "GhostMode", t.onOff, 0.0f, 0);
    addTemplate(CompressorAttack, "CompressorAttack", t.compressorAttack, 10.0f, 0);
    addTemplate(CompressorRelease, "CompressorRelease", t.compressorRelease, 100.0f, 0);
    addTemplate(CompressorThreshold, "CompressorThreshold", t.compressorThreshold, -10.0f, 0);
    addTemplate(CompressorRatio, "CompressorRatio", t.compressorRatio, 30.0f, 0);
    addTemplate(CompressorMakeUp, "CompressorMakeUp", t.compressorMakeUp, 0.0f, 0);
    addTemplate(MidiNotes, "MidiNotes", t.onOffNoRamp, 0.0f, 0);

    // The kernel writes these slots with setValueSlot while the meters are shown.
    addUI(KickPeak, "KickPeak", 1);
    addUI(SourcePeak, "SourcePeak", 1);
}

std::vector<uint64_t> KorvenBrimvaleParameterList::getFavourites()
{
    return {KickTune, KickPunch, KickDecay, CompressorThreshold};
}

std::vector<uint64_t> KorvenBrimvaleParameterList::getUnrandomizable()
{
    return {KickVolume, GhostMode, MidiNotes, Trigger};
}
