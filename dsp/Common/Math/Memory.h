#pragma once

class Memory
{
public:
    // Copies n floats; the arrays must not overlap.
    static void copy(const float* source, float* destination, unsigned long n);
};
