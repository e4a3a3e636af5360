/*
 * Converts between frequencies and note numbers on a log scale, and places frequencies
 * proportionally between two ends on that scale. The floor-note cases keep 0 Hz and negative
 * values mapped to an end of a scale.
 */
#include "NoteScale.h"

#include <cmath>

namespace
{
const char* const noteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}

float NoteScale::noteFromFrequency(float frequency)
{
    if (frequency <= 0.0f)
        return floorNote;
    // For example, 440 Hz gives 17.31234 · ln(53.817) ≈ 69.0.
    return 17.31234f * std::log(frequency * 0.1223122f);
}

float NoteScale::frequencyFromNote(float note)
{
    // Notes at the floor or below give 0 Hz, so the floor note and 0 Hz convert back and forth.
    if (note <= floorNote)
        return 0.0f;
    return 8.175799f * std::exp(note * 0.057762265f);
}

float NoteScale::proportionOf(float frequency, float low, float high)
{
    const float lowNote = noteFromFrequency(low);
    const float span = noteFromFrequency(high) - lowNote;
    // Equal ends would divide by zero, so they give 0.
    if (span == 0.0f)
        return 0.0f;
    return (noteFromFrequency(frequency) - lowNote) / span;
}

float NoteScale::frequencyAt(float proportion, float low, float high)
{
    const float lowNote = noteFromFrequency(low);
    const float highNote = noteFromFrequency(high);
    return frequencyFromNote(lowNote + proportion * (highNote - lowNote));
}

NoteScale::NearestNote NoteScale::nearestNote(float frequency)
{
    const float note = noteFromFrequency(frequency);
    // The note becomes an int below: only finite notes of real frequencies have a name.
    if (!(frequency > 0.0f) || !std::isfinite(note))
        return {"", 0.0f};
    const float nearest = std::round(note);
    // The double modulo keeps negative notes in 0..11: note -1 gives (-1 + 12) % 12 = 11, "B", and
    // note 69 gives 9, "A".
    const int index = ((static_cast<int>(nearest) % 12) + 12) % 12;
    return {noteNames[index], note - nearest};
}
