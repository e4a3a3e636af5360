#pragma once

#include "UI/Controls/ParameterBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

class ParameterBase;

// The parameters a drawing control shows: one binding per parameter, a change flag that any
// thread may raise (host automation arrives on the audio thread) and the message thread takes on
// its refresh. A null entry stays unbound and reads 0.
//
// Declare it as the last member of its control, so that it stops listening first.
class ParameterWatch : public juce::AudioProcessorValueTreeState::Listener
{
public:
    void watch(juce::AudioProcessorValueTreeState& tree, const std::vector<ParameterBase*>& parameters);
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // True once after one or more changes (message thread).
    bool takeChange() { return changed.exchange(false, std::memory_order_acq_rel); }
    size_t size() const { return bindings.size(); }
    // The parameter's value in its own units (0 when unbound or out of range).
    float value(size_t i) const;
    // The value mapped to 0..1 by the parameter's range (0 when unbound).
    float normalised(size_t i) const;
    // Writes a value given as 0..1 of the range, inside a gesture; nothing when unbound.
    void writeNormalised(size_t i, float proportion);
    ParameterBinding* binding(size_t i) const { return i < bindings.size() ? bindings[i].get() : nullptr; }

private:
    // Raised by watch(), so that the first refresh after attaching shows the current values.
    std::atomic<bool> changed{false};
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
};
