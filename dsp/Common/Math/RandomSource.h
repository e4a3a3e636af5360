#pragma once

#include <cstdint>

// A random number generator owned by one object, in place of the C library's rand(): the same
// range (0 ... 2^31 - 1, so the formulas written for rand() keep their meaning), but no lock
// (glibc's rand() takes one) and no state shared with the host or other plug-ins in the process.
//
// Threads: an instance belongs to one thread at a time. Seed it while its owner is not running
// (e.g. when the host prepares), then draw on the owner's thread.
class RandomSource
{
public:
    // The largest value next() returns, as RAND_MAX with glibc.
    static constexpr std::int32_t kMax = 0x7fffffff;

    explicit RandomSource(std::uint64_t seed = 1) { setSeed(seed); }

    // Restarts the sequence: equal seeds give equal sequences.
    void setSeed(std::uint64_t seed) { state = seed; }

    // The next value, 0 ... kMax, uniformly distributed.
    std::int32_t next()
    {
        // splitmix64: a Weyl sequence through a strong 64-bit mix; every seed gives a good stream,
        // even neighbouring ones. The top 31 bits are the best mixed.
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<std::int32_t>(z >> 33);
    }

    // A seed that differs between calls, also between instances made within the same clock tick:
    // the wall-clock time mixed with a process-wide count. Not for the audio thread (it reads
    // the clock).
    static std::uint64_t freshSeed();

private:
    std::uint64_t state = 1;
};
