#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class DSPKernel;
class ParameterBase;

// The kernel of the processor `state` belongs to, when that processor is one of ours and its
// kernel publishes at least `floats` values in the value slot of `parameter`; null otherwise (no
// parameter, another kind of processor, no kernel, or too small a slot). Views that show what the
// engine publishes read from it on every editor refresh.
DSPKernel* findValueSlotKernel(juce::AudioProcessorValueTreeState& state, const ParameterBase* parameter,
                               unsigned long floats = 1);
