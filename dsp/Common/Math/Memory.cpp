#include "Common/Math/Memory.h"

#include <cstring>

void Memory::copy(const float* source, float* destination, unsigned long n)
{
    // memcpy with a null pointer is undefined even for zero bytes.
    if (n == 0)
        return;
    std::memcpy(destination, source, n * sizeof(float));
}
