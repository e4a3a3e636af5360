#pragma once

// Value mappings that parameter templates plug into fromNormalised / toNormalised, and the
// semitone scale shared with the kernel. Each mapping rewrites `count` values of `buffer` in place
// (count <= 4096); min and max are the parameter's range.
class GenericTemplates
{
public:
    // 0..1 to min..max with a cube law: min + (max - min) * u^3.
    static void powThree(float min, float max, float* buffer, unsigned long count);
    // Inverse of powThree: ((v - min) / (max - min))^(1/3), v clipped to the range first.
    static void invertPowThree(float min, float max, float* buffer, unsigned long count);
    // 0..1 to frequencies spaced evenly in pitch: min * (max / min)^u for a positive range.
    static void ratioToFrequencies(float min, float max, float* buffer, unsigned long count);
    // Inverse of ratioToFrequencies, f clipped to the range first.
    static void frequenciesToRatio(float min, float max, float* buffer, unsigned long count);

    // Pitch in semitones above 8.175799 Hz (MIDI note number): 17.312340 * ln(0.12231220 * f)
    // for f > 0, else -1500.
    static float frequencyToNote(float f);
    // 8.175799 * exp(0.057762265 * note).
    static float noteToFrequency(float note);
};
