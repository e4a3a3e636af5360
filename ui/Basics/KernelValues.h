#pragma once

#include "UI/Controls/EngineValues.h"

class DSPKernel;

// The processor's kernel as the values its controls read: the editor hands one to every control it
// attaches. The kernel must outlive it (the processor outlives its editor).
class KernelValues final : public EngineValues
{
public:
    explicit KernelValues(const DSPKernel& engine) : kernel(engine) {}

    unsigned long getValueSlotSize(unsigned long index) const override;
    float getValueSlot(unsigned long index, unsigned long k) const override;
    bool getChangeFlag(unsigned long index) const override;
    using EngineValues::getValueSlot;

private:
    const DSPKernel& kernel;
};
