/*
 * Implements the parameter mappings as chains of in-place whole-array operations on the caller's
 * buffer, plus scalar conversions between frequency and note. The pitch mappings turn the range
 * ends into notes once, move linearly in note space, and cross back through exp or log. The cube
 * mappings read their exponent from constant arrays of kMaxSamples values, which bounds count.
 */
#include "Common/Parameters/GenericTemplates.h"

#include "Common/Math/Buffer.h"
#include "Common/Math/SignalProcessing.h"

#include <cmath>

namespace
{
constexpr float kSemitonesPerLog = 17.312340f;    // 12 / ln 2
constexpr float kInverseLowestNote = 0.12231220f; // 1 / 8.175799
constexpr float kLowestNote = 8.175799f;          // Hz at note 0
constexpr float kLogPerSemitone = 0.057762265f;   // ln 2 / 12

// Exponent operands of the vector power primitive, made at program start so the mappings never
// allocate.
const Buffer<float> three(Buffer<float>::kMaxSamples, 3.0f);
const Buffer<float> invertThree(Buffer<float>::kMaxSamples, 1.0f / 3.0f);
} // namespace

float GenericTemplates::frequencyToNote(float f)
{
    // 440 Hz gives ln(53.82) * 17.31 = 69. Zero, negative and NaN inputs all give -1500.
    return f > 0.0f ? kSemitonesPerLog * std::log(kInverseLowestNote * f) : -1500.0f;
}

float GenericTemplates::noteToFrequency(float note)
{
    return kLowestNote * std::exp(kLogPerSemitone * note);
}

void GenericTemplates::powThree(float min, float max, float* buffer, unsigned long count)
{
    SignalProcessing::clip(buffer, 0.0f, 1.0f, buffer, count);
    // pow takes the exponent before the base, so this cubes each clipped value in place.
    SignalProcessing::pow(buffer, three.get(), buffer, count);
    SignalProcessing::mul_s_add_s(buffer, max - min, min, buffer, count);
}

void GenericTemplates::invertPowThree(float min, float max, float* buffer, unsigned long count)
{
    // Clipping first keeps the base of the cube root within 0..1: for a range of 0..8, an input of
    // 1 gives 1/8, then 0.5.
    SignalProcessing::clip(buffer, min, max, buffer, count);
    SignalProcessing::add_s(buffer, -min, buffer, count);
    SignalProcessing::div_s(buffer, max - min, buffer, count);
    SignalProcessing::pow(buffer, invertThree.get(), buffer, count);
}

void GenericTemplates::ratioToFrequencies(float min, float max, float* buffer, unsigned long count)
{
    const float lowNote = frequencyToNote(min);
    const float highNote = frequencyToNote(max);
    SignalProcessing::clip(buffer, 0.0f, 1.0f, buffer, count);
    // For 20..20000 Hz the notes are about 15.49 and 135.08, so 0.5 maps to note 75.28, about 632
    // Hz, the geometric middle of the range.
    SignalProcessing::mul_s_add_s(buffer, highNote - lowNote, lowNote, buffer, count);
    SignalProcessing::mul_s(buffer, kLogPerSemitone, buffer, count);
    SignalProcessing::exp(buffer, buffer, count);
    SignalProcessing::mul_s(buffer, kLowestNote, buffer, count);
}

void GenericTemplates::frequenciesToRatio(float min, float max, float* buffer, unsigned long count)
{
    const float lowNote = frequencyToNote(min);
    const float highNote = frequencyToNote(max);
    SignalProcessing::clip(buffer, min, max, buffer, count);
    SignalProcessing::mul_s(buffer, kInverseLowestNote, buffer, count);
    SignalProcessing::log(buffer, buffer, count);
    SignalProcessing::mul_s(buffer, kSemitonesPerLog, buffer, count);
    SignalProcessing::add_s(buffer, -lowNote, buffer, count);
    SignalProcessing::div_s(buffer, highNote - lowNote, buffer, count);
}
