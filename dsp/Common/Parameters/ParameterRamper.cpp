#include "Common/Parameters/ParameterRamper.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace
{
constexpr uint64_t kRoundBit = 1ull << 31;

uint64_t withSequence(uint32_t low, uint32_t sequence)
{
    return static_cast<uint64_t>(low) | (uint64_t{sequence} << 32);
}
uint32_t sequenceOf(uint64_t word)
{
    return static_cast<uint32_t>(word >> 32);
}
float valueOf(uint64_t word)
{
    return std::bit_cast<float>(static_cast<uint32_t>(word));
}
uint32_t bitsOf(float x)
{
    return std::bit_cast<uint32_t>(x);
}

// Sequence a came after b (wrap-around safe).
bool isAfter(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) > 0;
}
} // namespace

void ParameterRamper::startRamp(float x, unsigned long n, bool roundToInteger)
{
    const uint32_t sequence = nextSequence.fetch_add(1, std::memory_order_relaxed);
    // A jump stores the rounded value as the target; a ramp keeps the value asked for.
    const float published = roundToInteger && n == 0 ? std::round(x) : x;
    if (n == 0)
    {
        lastJump.store(withSequence(bitsOf(published), sequence), std::memory_order_relaxed);
    }
    const auto length = static_cast<uint32_t>(std::min<unsigned long>(n, kMaxRampLength));
    requestShape.store(withSequence(length | (roundToInteger ? kRoundBit : 0), sequence),
                       std::memory_order_relaxed);
    request.store(withSequence(bitsOf(published), sequence), std::memory_order_release);
}

void ParameterRamper::requestSnap()
{
    startRamp(getTarget(), 0, false);
}

float ParameterRamper::getTarget() const
{
    return valueOf(request.load(std::memory_order_acquire));
}

void ParameterRamper::reset()
{
    handledCount.store(0, std::memory_order_relaxed);
    changeCount.exchange(0);
}

void ParameterRamper::applyPendingRequest()
{
    const uint64_t word = request.load(std::memory_order_acquire);
    const uint32_t sequence = sequenceOf(word);
    if (sequence == appliedSequence)
    {
        return;
    }
    const uint64_t shape = requestShape.load(std::memory_order_relaxed);
    if (sequenceOf(shape) != sequence)
    {
        return; // a newer request is being published right now: take it at the next block
    }
    const auto length = static_cast<unsigned long>(shape & ParameterRamper::kMaxRampLength);
    const bool rounds = (shape & kRoundBit) != 0;
    if (length > 0)
    {
        // A jump requested since the last block moves the start of this ramp, as it would have
        // had it been applied at once.
        const uint64_t jump = lastJump.load(std::memory_order_relaxed);
        const uint32_t jumpSequence = sequenceOf(jump);
        if (isAfter(jumpSequence, appliedSequence) && isAfter(sequence, jumpSequence))
        {
            applyRamp(valueOf(jump), 0, false);
        }
    }
    applyRamp(valueOf(word), length, rounds);
    appliedSequence = sequence;
}

void ParameterRamper::applyRamp(float x, unsigned long n, bool roundToInteger)
{
    if (roundToInteger)
    {
        x = std::round(x); // halves away from zero
    }
    if (n == 0)
    {
        endValue = x;
        step = 0.0f;
        remaining = 0;
        bufferIsConstant = false;
        return;
    }
    // Start from where the running ramp stands, so a change in mid-ramp never jumps.
    const float current = static_cast<float>(remaining) * step + endValue;
    step = (current - x) / static_cast<float>(n);
    remaining = n;
    endValue = x;
}

void ParameterRamper::prepare(unsigned long rampLength)
{
    applyPendingRequest();
    const int32_t changes = changeCount.load(std::memory_order_relaxed);
    if (changes != handledCount.load(std::memory_order_relaxed))
    {
        handledCount.store(changes, std::memory_order_relaxed);
        applyRamp(getTarget(), rampLength, false);
    }
}

float* ParameterRamper::getAndStep(unsigned long n, bool& changed)
{
    assert(n <= kBufferSize);
    applyPendingRequest();
    float* data = buffer.get();
    if (remaining > 0)
    {
        // Element i is the ramp's value i samples into the block; clipping to the span between
        // the start and endValue holds endValue for the samples past the end of the ramp.
        const float start = static_cast<float>(remaining) * step + endValue;
        SignalProcessing::ramp(start, -step, data, n);
        SignalProcessing::clip(data, std::min(start, endValue), std::max(start, endValue), data, n);
        changed = true;
        remaining = n > remaining ? 0 : remaining - n;
        bufferIsConstant = false;
    }
    else if (!bufferIsConstant || filledLength != n)
    {
        SignalProcessing::fill(data, endValue, n);
        bufferIsConstant = true;
        filledLength = n;
        changed = true;
    }
    return data;
}
