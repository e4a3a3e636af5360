#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <string>

// A control's link to one parameter of the tree: it keeps the control listening for as long as
// the binding lives, writes the control's values to the host parameter and opens the undo
// transaction of a gesture.
//
// Declare it as the last member of its control, so that it stops listening before anything the
// listener callback touches is destroyed (callbacks may arrive on the audio thread).
class ParameterBinding
{
public:
    ParameterBinding() = default;
    ~ParameterBinding();
    ParameterBinding(const ParameterBinding&) = delete;
    ParameterBinding& operator=(const ParameterBinding&) = delete;

    // Starts listening to the parameter `id`. With `announceCurrentValue` the listener receives the
    // current value once, right away, so that the control starts in step with the tree. Binding to
    // an id the tree does not know leaves the binding unbound.
    void bind(juce::AudioProcessorValueTreeState& tree, const std::string& id,
              juce::AudioProcessorValueTreeState::Listener& listener, bool announceCurrentValue);

    juce::RangedAudioParameter* getHostParameter() const { return host; }
    bool isBound() const { return host != nullptr; }
    // The parameter's value in its own units (0 when unbound).
    float getValue() const;
    // Writes a value in the parameter's own units and tells the host; does nothing when unbound.
    // Call it inside a gesture (below): a host recording in touch or latch mode only takes values
    // that arrive between the gesture's begin and end.
    void write(float value) const;
    // A change made in one step (a click, a menu choice): begin, write, end.
    void writeAsGesture(float value);
    // A change that lasts (a drag): the host holds the parameter from begin to end. Begin while a
    // gesture is open and end without one do nothing, so the host always sees pairs; a gesture
    // still open when the binding goes is ended then.
    void beginGesture();
    void endGesture();
    // Opens a new undo transaction, so that the writes that follow undo as one step.
    void beginUndoTransaction() const;
    // The same for a gesture over several parameters: opened through the first binding that is
    // bound, so that a missing parameter does not merge the others' writes into the previous step.
    static void beginUndoTransactionOfAny(std::initializer_list<const ParameterBinding*> bindings);

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::AudioProcessorValueTreeState::Listener* listener = nullptr;
    juce::String parameterId;
    juce::RangedAudioParameter* host = nullptr;
    bool inGesture = false;
};
