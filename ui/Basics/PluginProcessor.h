#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "Common/DSPKernel.h"
#include "Common/Math/Buffer.h"
#include "Preset/PresetManagerDelegate.h"
#include "ProductInfo.h"
#include "StandaloneTransport.h"
#include "TransportFeed.h"
#include "TransportTracker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ParameterList;
class PresetManager;

// The host-facing processor: owns the engine kernel, the host parameter tree, the undo manager, the
// preset manager and the per-user settings file. It publishes the kernel's engine parameters as host
// parameters, forwards every host change to the kernel, copies the host transport into the kernel
// before each block, cuts each block into slices at note events and hands each slice's MIDI and
// audio to the kernel. The preset manager reaches it through the delegate operations
// (replaceTreeState ... getCurrentTreeState), all on the message thread.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public PresetManagerDelegate
{
public:
    // One slice of a host block: the samples [start, end) and the MIDI messages delivered before
    // its audio. Note events start a new slice; every other message joins the slice it falls in.
    struct MidiEventBlock
    {
        MidiEventBlock(uint64_t sliceStart, uint64_t sliceEnd, const juce::MidiMessage& first);

        uint64_t start;
        uint64_t end;
        std::vector<juce::MidiMessage> messages;
    };

    // The kernel's buffers hold this many samples, so no slice handed to it is longer.
    static constexpr uint64_t maximumSliceLength = Buffer<float>::kMaxSamples;

    // The preset manager may be null (no presets). Builds the host parameters from the kernel's
    // engine parameters, pushes every default into it, starts the preset manager on those defaults
    // and opens the product's settings file.
    PluginProcessor(std::unique_ptr<DSPKernel> ownedKernel, ProductInfo productInfo,
                    std::unique_ptr<PresetManager> ownedPresetManager, const BusesProperties& buses);
    ~PluginProcessor() override;

    // --- juce::AudioProcessor ---
    // The product's name.
    const juce::String getName() const override;
    // An LV2 event input that takes MIDI gets no transport from some hosts (Ardour) unless a MIDI
    // stream feeds it, so the LV2 plug-in says it takes none; its MIDI-input variant declares MIDI in
    // its own description, and MIDI that arrives is handled the same either way.
    bool acceptsMidi() const override { return wrapperType != wrapperType_LV2; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // VST3 validators refuse a program without a name.
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    void releaseResources() override {}
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // Bypassed (a VST3 host's bypass, LV2's lv2:enabled at 0): the audio is JUCE's bypass, the input
    // passed through and no kick, but the host's transport is still read, so that the timeline runs
    // on through the bypass and the kicks are on the grid when it ends.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // --- operations this processor adds, in the order subclasses see them ---

    // Tree listener: routes a host value (a UI value) to the kernel. Any thread.
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    virtual bool hasKeyboard() { return false; }
    // New random values for every parameter the kernel allows, as one undo transaction.
    virtual void randomize();

    // --- PresetManagerDelegate (message thread) ---
    // The engine's clear waits for the start of the next block; the new values apply at once.
    void replaceTreeState(juce::ValueTree state) override;
    void saveFavoritePresets(juce::String favorites) override;
    void retrieveFavoritePresets() override;
    // The kernel's parameter list (hides juce::AudioProcessor's non-virtual host parameter array,
    // which the host wrappers reach through their AudioProcessor reference).
    ParameterList* getParameters() override;
    juce::ValueTree getCurrentTreeState() override;

    // (Re-)opens the per-user settings file that holds the favorites, shared by every instance.
    void setupAppProperties();
    juce::PropertiesFile* getAppProperties() { return appProperties.get(); }

    // Hands the messages of one slice to the kernel. Taken by reference, not by value, so that the
    // audio thread never copies a vector.
    virtual void handleMidiMessages(const std::vector<juce::MidiMessage>& messages);
    // Renders one slice of at most maximumSliceLength samples starting at `offset`.
    virtual void process(juce::AudioBuffer<float>& buffer, unsigned long frameCount,
                         unsigned long offset) = 0;
    virtual void midiPanic();
    // A product may add MIDI for the host here; the buffer arrives empty.
    virtual void checkOutMidiEvents(juce::MidiBuffer& midiOut);

    // Reads the host's tempo, position, time signature, play state and loop for the next block of
    // `numSamples` samples (the play head's `report`, none when the host gave no position, or the
    // format's timed reports) and copies the block's timeline into the kernel. Hosts that report
    // sparsely or round their position are carried onto a continuous timeline (TransportTracker).
    void checkTransport(const std::optional<HostPosition>& report, uint64_t numSamples);
    // The processor's own play head when it runs as the Standalone (no host gives it a transport
    // there); null in the plug-in formats.
    StandaloneTransport* getStandaloneTransport() { return standaloneTransport.get(); }
    bool undo();
    bool redo();

    DSPKernel* getKernel() const { return kernel.get(); }
    juce::AudioProcessorValueTreeState& getValueTreeState() { return parameters; }
    juce::UndoManager& getUndoManager() { return undoManager; }
    // The product's facts, for the editor, its header and the about panel.
    const ProductInfo& getProductInfo() const { return product; }
    // The preset manager the editor, its header and its preset browser work on; null when the
    // processor was made without one (the editor then shows the preset controls without a catalogue).
    virtual PresetManager* getPresetManager() { return presetManager.get(); }

    // Editor state kept while the editor window is closed.
    int currentPageIndex = 0;
    bool hasStoredSize = false;
    float storedWidth = -1.0f;
    float storedHeight = -1.0f;

protected:
    std::unique_ptr<DSPKernel> kernel;
    // Declared before the tree: the tree uses it while it is being built.
    juce::UndoManager undoManager{30000, 30};
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<PresetManager> presetManager;
    ProductInfo product;
    // Tenths of milliseconds at construction; MIDI time stamps count from here.
    double startStamp = 0.0;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    // Delivers the slice's MIDI, then its audio in pieces of at most maximumSliceLength samples,
    // cut where the host's timeline changes inside the block.
    void processSlice(juce::AudioBuffer<float>& buffer, const MidiEventBlock& slice);
    // One block (or, in the Standalone, one stretch of a block) on the transport `report` gives.
    void renderBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                     const std::optional<HostPosition>& report);
    void setKernelTimeline(const TransportTracker::Timeline& timeline);
    // The kernel's clear() resets audio state that the audio thread is using, so a clear asked
    // for on another thread waits for the start of the next block (or the next prepareToPlay).
    void requestClear();
    void applyPendingClear();
    // Writes pending host values into the tree, so that the undo manager records them now.
    void flushTreeState();
    // A host state blob's document, or null when the blob is not one of ours (wrong layout, magic,
    // length, text or root).
    std::unique_ptr<juce::XmlElement> readStateBlob(const void* data, int sizeInBytes);
    // The parameter state a blob's document may set: its known parameters with finite values,
    // clamped into their ranges.
    juce::ValueTree parameterStateFrom(const juce::XmlElement& xml);

    // The slice being built; its message vector keeps its capacity from block to block.
    MidiEventBlock slice{0, 0, juce::MidiMessage()};
    // Swapped with the MIDI buffer of each block (or Standalone stretch) it renders; reused. Its room
    // is reserved as the Standalone's stretch buffer's is, since they trade storage.
    juce::MidiBuffer midiOut;
    // The kernel's engine parameters by name (their host IDs), sorted by name: parameterChanged
    // finds an index without comparing every name and without allocating. Built once, before any
    // listener is added; read-only afterwards, so any thread may search it.
    std::vector<std::pair<std::string, unsigned long>> indexByName;
    std::atomic<bool> clearPending{false};
    // Set by prepareToPlay when the kernel refuses to prepare.
    bool kernelRefused = false;
    // Audio thread only (and prepareToPlay, while audio is stopped).
    TransportTracker transport;
    // The block's timed transport reports, when the format's wrapper gives them (LV2); null when the
    // play head is all there is. Owned by the wrapper, which outlives the processor.
    TransportFeed* transportFeed = nullptr;
    std::unique_ptr<StandaloneTransport> standaloneTransport;
    std::unique_ptr<juce::PropertiesFile> appProperties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
