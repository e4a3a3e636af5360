#pragma once

#include "Common/Math/Buffer.h"
#include "Common/ProcessBlock/ProcessBlock.h"

#include <vector>

// Finds trigger positions in a control signal, block by block.
//
// MaximumIndex: repeatedly takes the first position of the largest value in the rest of the block,
// starting after the previous one found, while that value is above 0. A 0/1 gate gives every sample
// that is 1; a falling positive curve gives every sample.
// ZeroCrossings: treats the signal as crossing at 0.5. Index 0 is found when the first sample lies on
// the other side of 0.5 than the previous block's last sample (either direction); further indices are
// the samples where the signal has crossed upwards to above 0.5.
//
// No allocation while processing: the index list is reserved for a full buffer when constructed.
class TriggerFinder : public ProcessBlock
{
public:
    enum FinderMethod
    {
        MaximumIndex = 0,
        ZeroCrossings = 1
    };

    explicit TriggerFinder(FinderMethod finderMethod = MaximumIndex);

    // Empties the index list and, when signal is not null, fills it with the triggers of signal[0 ... n)
    // in ascending order. The returned list stays valid until the next call.
    const std::vector<unsigned long>& processTriggerIndices(const float* signal, unsigned long n);

    // Whether the latest call found a trigger at `index`.
    bool isIndexTriggered(unsigned long index) const;

    const std::vector<unsigned long>& getIndices() const { return indices; }

    FinderMethod method;

private:
    void findMaxima(const float* signal, unsigned long n);
    void findCrossings(const float* signal, unsigned long n);

    std::vector<unsigned long> indices;
    Buffer<float> work{Buffer<float>::kMaxSamples, 0.0f};
    // The previous block's last (signal - 0.5); a silent signal before the first block.
    float previousWork = -0.5f;
};
