#pragma once

// Counts global operator new calls made by the current thread while a scope is open, to prove
// that audio-path code does not allocate.
//
// Header-only. Exactly one source file of a test program must define the replacement operators:
//
//     #define BRIMVALE_ALLOCATION_COUNTER_DEFINE_OPERATORS
//     #include "AllocationCounter.h"
//
// (the DSP test program does this in tests/dsp/AllocationCounterOperators.cpp). Every other file
// just includes the header and uses AllocationCounter::Scope:
//
//     AllocationCounter::Scope scope;
//     runAudioPath();
//     EXPECT_EQ(scope.allocations(), 0u);

#include <cstddef>
#include <cstdlib>
#include <new>

namespace AllocationCounter
{
// Allocations by this thread since it started, and how many scopes are open on it.
inline thread_local unsigned long allocationCount = 0;
inline thread_local int openScopes = 0;

// Called by the replacement operators.
inline void noteAllocation()
{
    if (openScopes > 0)
    {
        ++allocationCount;
    }
}

class Scope
{
public:
    Scope() : start(allocationCount) { ++openScopes; }
    ~Scope() { --openScopes; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Allocations made by this thread since the scope opened.
    unsigned long allocations() const { return allocationCount - start; }

private:
    unsigned long start;
};

inline void* allocate(std::size_t size)
{
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace AllocationCounter

#ifdef BRIMVALE_ALLOCATION_COUNTER_DEFINE_OPERATORS
void* operator new(std::size_t size)
{
    if (void* p = AllocationCounter::allocate(size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = AllocationCounter::allocate(size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocationCounter::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocationCounter::allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
#endif
