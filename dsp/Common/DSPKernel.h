#pragma once

#include "Common/Math/RandomSource.h"
#include "Common/MusicalContextStruct.h"
#include "Common/Parameters/Parameter.h"
#include "Common/Parameters/ParameterBufferList.h"
#include "Common/Parameters/ParameterList.h"
#include "Common/TransportStateStruct.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Base class of every audio engine. It owns the engine's ParameterList, turns host (UI) values
// into engine values and ramps, holds the host's musical context and transport state, knows the
// sample rate and channel count, and gives the editor one value slot and one change flag per
// parameter index.
//
// Construction contract: a product kernel's constructor builds its modules, then calls
// allocParameters(list) and then initParameters(). init() refuses a kernel that missed either.
//
// Threads: setParameter / startRamp run on whichever thread changes a host parameter (they only
// publish ramp requests, and call updateParameter for NoRamp parameters on that thread); process
// runs on the audio thread; init and setup run while audio is stopped. Value slots and change
// flags are atomics, written by the audio thread and read by the editor.
class DSPKernel
{
public:
    DSPKernel() = default;
    virtual ~DSPKernel();

    DSPKernel(const DSPKernel&) = delete;
    DSPKernel& operator=(const DSPKernel&) = delete;

    // --- hooks for the product ---

    // Lets a product adjust a random value given the values already chosen in the same
    // randomisation (keyed by parameter index). Returns value unchanged.
    virtual float getFineTunedRandomize(std::map<int, float> chosen, int index, float value);
    // Maps a modulation destination's name to a parameter name. Returns name unchanged.
    virtual std::string destinationNameToParameter(std::string name);
    // Initialises the product's modules; called after init.
    virtual void setup() {}
    virtual void midiPanic() {}
    // The base version prepares the parameters for the next slice. A product's process calls it
    // first, then checks out its parameter buffers and renders frameCount samples from
    // bufferOffset of the host channels for output bus busIndex.
    virtual void process(unsigned long frameCount, unsigned long bufferOffset, long busIndex);
    virtual void handleMIDIEvent(unsigned char* /*bytes*/, long long /*timeStamp*/) {}
    // Receives the values of NoRamp parameters, at once, on the setting thread.
    virtual void updateParameter(unsigned long index, float value) = 0;
    // Resets the engine's audio state.
    virtual void clear() = 0;
    // Turns a UI value into the engine value of parameter `index`: NoRamp parameters are set at
    // once (clamped) and the value goes on to updateParameter; the others ramp to the mapped
    // value over max(rampLength, rampSamples) samples. Entries that are not parameters are
    // ignored.
    virtual void startRamp(unsigned long index, float value, unsigned long rampLength);

    // --- construction ---

    // Takes the list, sizes the value slots and change flags and resolves modulation targets. A
    // second call is ignored (its list is dropped).
    void allocParameters(std::unique_ptr<ParameterList> list);
    // Applies every default through startRamp and snaps it (no ramp). Runs once; needs
    // allocParameters first.
    void initParameters();

    // --- host side ---

    // Called when the host prepares: checks the construction contract, seeds the instance's random
    // generators afresh (seedRandom), stores the channel count and sample rate, derives the
    // Nyquist values and the 20 ms ramp length. False, and nothing changes, when the constructor
    // missed allocParameters() or initParameters(): such a kernel must not process.
    bool init(int channelCount, double rate);
    // Restarts the instance's random generators: the randomiser's here, and those of the product's
    // modules in an override (which calls this one). Kernels seeded alike draw alike, whatever
    // other instances or the C library's rand() draw. Call it while audio is stopped.
    virtual void seedRandom(std::uint64_t seed);
    // A host parameter change (UI value): startRamp(index, value, rampSamples).
    void setParameter(unsigned long index, float value);
    // The host-facing (UI) value of parameter `index`; 0 for entries that are not parameters.
    float getParameter(unsigned long index);
    ParameterList* getParameters() const { return parameterList.get(); }
    // Picks random UI values for every randomisable engine parameter, in registration order.
    // Draws from the instance's own generator (see seedRandom). Calls clear() first; the kernel's own values
    // change only when the caller applies the result as host parameter changes.
    std::vector<std::pair<Parameter*, float>> randomize();
    // Publishes modulated values for display (when modulation feedback is enabled).
    void fillModulationFeedbacks(ParameterBufferList* buffers, std::vector<ParameterElement> elements);
    // Clears the re-ramp latch of every engine parameter.
    void reset();
    // Has every engine parameter jump to its target at the next slice, without a ramp. Any thread.
    void snapParameters();

    // --- value slots and change flags (audio thread writes, editor reads) ---

    // Number of parameter indices (slots and flags are indexed like the parameter list).
    unsigned long getSlotCount() const { return static_cast<unsigned long>(valueSlotSizes.size()); }
    bool hasValueSlot(unsigned long index) const { return getValueSlotSize(index) > 0; }
    // Floats in the slot of `index` (its entry's outputSize); 0 when it has none.
    unsigned long getValueSlotSize(unsigned long index) const;
    // Float k of the slot of `index`; 0 when there is no such float.
    float getValueSlot(unsigned long index, unsigned long k = 0) const;
    // Writes float k of the slot of `index`; ignored when there is no such float.
    void setValueSlot(unsigned long index, float value, unsigned long k = 0);
    bool getChangeFlag(unsigned long index) const;
    void setChangeFlag(unsigned long index, bool raised);
    // Reads and lowers the flag in one step.
    bool takeChangeFlag(unsigned long index);

    MusicalContextStruct musicalContext;
    TransportStateStruct transportState;
    float inverseNyquist = 0.0f;
    float nyquist = 0.0f;
    int channels = 2;
    // Parameter ramp length in samples (20 ms), set by init.
    uint64_t rampSamples = 0;
    double sampleRate = 44100.0;
    // Set by the editor while it is open.
    std::atomic<bool> modulationFeedbackEnabled{true};

protected:
    bool areParametersAllocated() const { return parametersAllocated; }
    bool areParametersInitialised() const { return parametersInitialised; }

private:
    static_assert(std::atomic<float>::is_always_lock_free, "value slots must be lock-free");

    std::vector<std::unique_ptr<std::atomic<float>[]>> valueSlots;
    std::vector<unsigned long> valueSlotSizes;
    std::unique_ptr<std::atomic<bool>[]> changeFlags;
    std::unique_ptr<ParameterList> parameterList;
    RandomSource randomiser;
    bool parametersAllocated = false;
    bool parametersInitialised = false;
};
