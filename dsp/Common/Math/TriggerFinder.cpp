/*
 * Turns each block of a control signal into an ascending list of trigger positions, using the
 * maxima walk or the 0.5-crossing scan that method picks. The scan keeps its last shifted sample
 * in previousWork across pieces and blocks. isIndexTriggered reads the list that the latest call
 * left.
 */
#include "Common/Math/TriggerFinder.h"

#include "Common/Math/SignalProcessing.h"

#include <algorithm>

TriggerFinder::TriggerFinder(FinderMethod finderMethod) : method(finderMethod)
{
    // At most one index is pushed per sample, so blocks of up to kMaxSamples stay within this
    // reservation.
    indices.reserve(Buffer<float>::kMaxSamples);
}

const std::vector<unsigned long>& TriggerFinder::processTriggerIndices(const float* signal, unsigned long n)
{
    indices.clear();
    if (signal == nullptr)
        return indices;
    if (method == ZeroCrossings)
        findCrossings(signal, n);
    else
        findMaxima(signal, n);
    return indices;
}

bool TriggerFinder::isIndexTriggered(unsigned long index) const
{
    return std::binary_search(indices.begin(), indices.end(), index);
}

void TriggerFinder::findMaxima(const float* signal, unsigned long n)
{
    // For the gate 0, 1, 1, 0 this finds 1, then 2 from start 2, then stops on the remaining 0.
    // Start grows by at least one on each pass.
    for (unsigned long start = 0; start < n;)
    {
        float largest = 0.0f;
        unsigned long at = 0;
        SignalProcessing::max_index(signal + start, largest, at, n - start);
        if (!(largest > 0.0f))
            break;
        indices.push_back(start + at);
        start += at + 1;
    }
}

void TriggerFinder::findCrossings(const float* signal, unsigned long n)
{
    if (n == 0)
        return;
    float* shifted = work.get();
    // Longer blocks are scanned in work-buffer pieces; each piece continues from the previous one's end.
    for (unsigned long start = 0; start < n; start += work.size())
    {
        const unsigned long count = std::min(work.size(), n - start);
        SignalProcessing::add_s(signal + start, -0.5f, shifted, count);
        if (start == 0)
        {
            if ((shifted[0] < 0.0f) != (previousWork < 0.0f))
                indices.push_back(0);
        }
        else if (previousWork < 0.0f && shifted[0] > 0.0f)
        {
            indices.push_back(start);
        }
        for (unsigned long i = 1; i < count; ++i)
        {
            // Both tests are strict, so 0.4, 0.5, 0.6 gives no trigger.
            if (shifted[i - 1] < 0.0f && shifted[i] > 0.0f)
                indices.push_back(start + i);
        }
        previousWork = shifted[count - 1];
    }
}
