#pragma once

#include <string>

// The musical pitch scale the frequency controls share: note numbers are semitones above
// 8.175799 Hz (MIDI note numbers), so equal distances on a bar are equal musical intervals.
//
// Frequencies at or below 0 have no note; they map to the floor note -1500 (far below anything
// audible) and back to 0 Hz, so that a 0 Hz value still lands at one end of a scale.
class NoteScale
{
public:
    static constexpr float floorNote = -1500.0f;

    // 17.31234 * ln(f * 0.1223122); floorNote for f <= 0.
    static float noteFromFrequency(float frequency);
    // 8.175799 * exp(note * 0.057762265); 0 at or below floorNote.
    static float frequencyFromNote(float note);
    // Where a frequency lies between two others on the note scale (0 at `low`, 1 at `high`);
    // not clamped. 0 when the two ends coincide.
    static float proportionOf(float frequency, float low, float high);
    // The inverse: the frequency at a proportion between `low` and `high`.
    static float frequencyAt(float proportion, float low, float high);

    // The nearest note to a frequency: its name within the octave ("C" ... "B") and the signed
    // distance from it in semitones (-0.5 .. 0.5). A frequency without a note (0 or below, NaN,
    // infinite) gets an empty name and the distance 0.
    struct NearestNote
    {
        std::string name;
        float offset;
    };
    static NearestNote nearestNote(float frequency);
};
