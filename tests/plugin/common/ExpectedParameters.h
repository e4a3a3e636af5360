#pragma once

// The host's view of the parameter table, as every hosted format must show it: names in host
// order, default, minimum and maximum texts, and the defaults as normalised (0 ... 1) values.

#include <iterator>

struct ExpectedParameter
{
    const char* name;
    const char* defaultText;
    const char* minimumText; // text at normalised 0
    const char* maximumText; // text at normalised 1
    float defaultNormalised;
};

// The host order is the engine's registration order: SequenceLength comes before StepsPerBeat.
// CompressorRelease is on a cube law: its default 100 ms sits at (80 / 1980)^(1/3), quantised to 0.001.
inline constexpr ExpectedParameter kExpectedParameters[] = {
    {"Trigger", "Off", "Off", "On", 0.0f},
    {"Step01", "127.0", "0.0", "127.0", 1.0f},
    {"Step02", "0.0", "0.0", "127.0", 0.0f},
    {"Step03", "0.0", "0.0", "127.0", 0.0f},
    {"Step04", "0.0", "0.0", "127.0", 0.0f},
    {"Step05", "127.0", "0.0", "127.0", 1.0f},
    {"Step06", "0.0", "0.0", "127.0", 0.0f},
    {"Step07", "0.0", "0.0", "127.0", 0.0f},
    {"Step08", "0.0", "0.0", "127.0", 0.0f},
    {"Step09", "127.0", "0.0", "127.0", 1.0f},
    {"Step10", "0.0", "0.0", "127.0", 0.0f},
    {"Step11", "0.0", "0.0", "127.0", 0.0f},
    {"Step12", "0.0", "0.0", "127.0", 0.0f},
    {"Step13", "127.0", "0.0", "127.0", 1.0f},
    {"Step14", "0.0", "0.0", "127.0", 0.0f},
    {"Step15", "0.0", "0.0", "127.0", 0.0f},
    {"Step16", "0.0", "0.0", "127.0", 0.0f},
    {"SequenceLength", "16", "4", "16", 1.0f},
    {"StepsPerBeat", "16th", "8th", "32th", 0.5f},
    {"Groove", "50", "50", "75", 0.0f},
    {"KickWaveform", "0.0", "0.0", "1.0", 0.0f},
    {"KickHardness", "0%", "0%", "100%", 0.0f},
    {"KickTune", "37Hz", "20Hz", "100Hz", 17.0f / 80.0f},
    {"KickBody", "-15dB", "-18dB", "0dB", 3.0f / 18.0f},
    {"KickImpact", "-3dB", "-36dB", "0dB", 33.0f / 36.0f},
    {"KickPunch", "50%", "0%", "100%", 0.5f},
    {"KickPunchDecay", "80ms", "20ms", "500ms", 60.0f / 480.0f},
    {"KickDecay", "300ms", "200ms", "1.0s", 100.0f / 800.0f},
    {"KickVolume", "0dB", "-46dB", "6dB", 46.0f / 52.0f},
    {"GhostMode", "Off", "Off", "On", 0.0f},
    {"CompressorAttack", "10ms", "0ms", "100ms", 0.1f},
    {"CompressorRelease", "100ms", "20ms", "2.0s", 0.343f},
    {"CompressorThreshold", "-10dB", "-60dB", "10dB", 50.0f / 70.0f},
    {"CompressorRatio", "30.0", "1.0", "100.0", 29.0f / 99.0f},
    {"CompressorMakeUp", "0dB", "-6dB", "12dB", 6.0f / 18.0f},
    {"MidiNotes", "Off", "Off", "On", 0.0f},
};
