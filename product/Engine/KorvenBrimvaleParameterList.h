#pragma once

#include "Common/Parameters/ParameterList.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Brimvale
{

// Index of every entry of the table. The names of the entries are the host parameter IDs,
// the preset keys and the editor's lookup keys.
enum ParameterIndex : unsigned long
{
    Trigger = 0,
    Step01 = 1, // Step01 ... Step16 are 1 ... 16
    Step16 = 16,
    StepsPerBeat = 17,
    SequenceLength = 18,
    Groove = 19,
    KickWaveform = 20,
    KickHardness = 21,
    KickTune = 22,
    KickBody = 23,
    KickImpact = 24,
    KickPunch = 25,
    KickPunchDecay = 26,
    KickDecay = 27,
    KickVolume = 28,
    GhostMode = 29,
    CompressorAttack = 30,
    CompressorRelease = 31,
    CompressorThreshold = 32,
    CompressorRatio = 33,
    CompressorMakeUp = 34,
    MidiNotes = 35,
    KickPeak = 36,   // editor-only meter slot
    SourcePeak = 37, // editor-only meter slot
    ParameterCount = 38
};

constexpr int kStepCount = 16;

// Steps per beat of each StepsPerBeat value 0 ... 4: 8ths, 8th triplets, 16ths, 16th triplets, 32nds.
inline constexpr std::array<int, 5> kStepsPerBeatChoices{2, 3, 4, 6, 8};

// Steps per beat for a StepsPerBeat value as it reaches the engine or the editor: rounded into the
// table, values beyond either end (and NaN) clamped to its ends.
int stepsPerBeatFor(float value);

} // namespace Brimvale

// The engine's whole vocabulary of settings: 36 engine parameters and the two meter slots.
class KorvenBrimvaleParameterList : public ParameterList
{
public:
    KorvenBrimvaleParameterList();

    // KickTune, KickPunch, KickDecay and CompressorThreshold.
    std::vector<uint64_t> getFavourites() override;
    // KickVolume, GhostMode, MidiNotes and Trigger: the randomiser leaves them alone.
    std::vector<uint64_t> getUnrandomizable() override;
};
