/*
 * Forwards each of the controls' value queries straight to the wrapped kernel, adding no caching
 * or checks of its own.
 */
#include "KernelValues.h"

#include "Common/DSPKernel.h"

unsigned long KernelValues::getValueSlotSize(unsigned long index) const
{
    return kernel.getValueSlotSize(index);
}

float KernelValues::getValueSlot(unsigned long index, unsigned long k) const
{
    return kernel.getValueSlot(index, k);
}

bool KernelValues::getChangeFlag(unsigned long index) const
{
    return kernel.getChangeFlag(index);
}
