#pragma once

#include "Common/Math/Buffer.h"

#include <atomic>
#include <cstdint>

// Linear smoothing of one parameter, read by the audio thread as a buffer of per-sample values.
//
// Threading: startRamp, requestSnap and reset may be called from any thread (host automation,
// editor gestures). They only publish a numbered request in atomics; the audio thread applies the
// newest request when it next calls prepare or getAndStep, so the ramp state itself is touched by
// one thread only. Requests made between two blocks behave as if each had been applied at once:
// the newest wins, and a ramp starts from the value of any jump (n = 0) requested before it.
// getTarget reads the published request and is therefore current at once, even before any block
// has been processed.
class ParameterRamper
{
public:
    static constexpr unsigned long kBufferSize = Buffer<float>::kMaxSamples;
    // Longest ramp a request can carry; longer requests are shortened to this.
    static constexpr unsigned long kMaxRampLength = 0x7fffffff;

    ParameterRamper() = default;
    ParameterRamper(const ParameterRamper&) = delete;
    ParameterRamper& operator=(const ParameterRamper&) = delete;

    // --- any thread ---

    // Asks for a ramp to x over n samples, starting from wherever the running ramp stands when
    // the audio thread picks the request up. With roundToInteger the ramp ends at roundf(x),
    // while getTarget still reports x. n = 0 jumps straight to the (rounded) value.
    void startRamp(float x, unsigned long n, bool roundToInteger);

    // Asks for the value to jump to the current target without ramping; the next checkout
    // refills the buffer.
    void requestSnap();

    // The value last asked for (rounded only when it was asked for with n = 0 and rounding).
    float getTarget() const;

    // Clears the re-ramp latch: handledCount = 0, then changeCount is exchanged with 0.
    void reset();

    // Raises the re-ramp latch so that the next prepare restarts a ramp to the target.
    void markChanged() { changeCount.fetch_add(1, std::memory_order_relaxed); }

    // --- audio thread ---

    // Applies a pending request; then, if the re-ramp latch was raised, restarts a ramp to the
    // target over rampLength samples (without rounding).
    void prepare(unsigned long rampLength);

    // Applies a pending request, then fills the first n samples (n <= kBufferSize) of the buffer
    // with this block's values and advances the ramp by n. `changed` is set when the buffer was
    // rewritten and left alone otherwise.
    float* getAndStep(unsigned long n, bool& changed);

    // Whether prepare would do nothing: no request since the last one applied and no re-ramp latch
    // raised. Inline, so that a block with no parameter change costs a load or two per parameter.
    bool isPrepared() const
    {
        return static_cast<uint32_t>(request.load(std::memory_order_acquire) >> 32) == appliedSequence &&
               changeCount.load(std::memory_order_relaxed) == handledCount.load(std::memory_order_relaxed);
    }

    // Whether getAndStep(n) would hand back the buffer as it is: no request pending, no ramp
    // running, and the buffer already holds n copies of the value.
    bool holdsConstant(unsigned long n) const
    {
        return remaining == 0 && bufferIsConstant && filledLength == n &&
               static_cast<uint32_t>(request.load(std::memory_order_acquire) >> 32) == appliedSequence;
    }

    // Audio-thread view of the ramp, as of the last applied request (for diagnostics and tests).
    float getEndValue() const { return endValue; }
    float getStep() const { return step; }
    uint64_t getRemaining() const { return remaining; }

private:
    void applyPendingRequest();
    void applyRamp(float x, unsigned long n, bool roundToInteger);

    // Requests are numbered from 1. Each word holds a sequence number in its upper 32 bits.
    // request: the target's float bits. requestShape: ramp length (31 bits) and the rounding bit.
    // lastJump: the float bits of the newest jump. Writers store lastJump and requestShape before
    // request, so a reader that sees a request also sees its shape (or a newer one).
    std::atomic<uint32_t> nextSequence{1};
    std::atomic<uint64_t> request{0};
    std::atomic<uint64_t> requestShape{0};
    std::atomic<uint64_t> lastJump{0};

    // Audio-thread state.
    uint32_t appliedSequence = 0;
    float endValue = 0.0f;
    float step = 0.0f; // per-sample decrement: value = endValue + remaining * step
    uint64_t remaining = 0;
    std::atomic<int32_t> changeCount{0};
    std::atomic<int32_t> handledCount{0};
    bool bufferIsConstant = false;
    uint64_t filledLength = 0;
    Buffer<float> buffer{kBufferSize};
};
