/*
 * Copies the host's per-bus input and output buffer pointers into the kernel, reusing the vectors'
 * storage from block to block.
 */
#include "Common/FilterDSPKernel.h"

void FilterDSPKernel::setBuffers(const std::vector<BufferList*>& inputBuses,
                                 const std::vector<BufferList*>& outputBuses)
{
    // Calling assign with a vector's own iterators is undefined, so the kernel's own vector is
    // left as it is.
    if (&inputBuses != &inputs)
    {
        inputs.assign(inputBuses.begin(), inputBuses.end());
    }
    if (&outputBuses != &outputs)
    {
        outputs.assign(outputBuses.begin(), outputBuses.end());
    }
}
