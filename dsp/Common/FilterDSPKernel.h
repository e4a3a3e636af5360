#pragma once

#include "Common/BufferList.h"
#include "Common/DSPKernel.h"

#include <vector>

// Kernel base for effects: also receives the host's input and output channel pointers, one
// BufferList per bus, pointing at sample 0 of the host buffers.
class FilterDSPKernel : public DSPKernel
{
public:
    FilterDSPKernel() = default;
    ~FilterDSPKernel() override = default;

    // Copies both vectors (a vector that is the kernel's own is left as it is). Reuses the
    // vectors' storage, so calling it per block with the same bus counts does not allocate.
    void setBuffers(const std::vector<BufferList*>& inputBuses, const std::vector<BufferList*>& outputBuses);

    std::vector<BufferList*> inputs;
    std::vector<BufferList*> outputs;
};
