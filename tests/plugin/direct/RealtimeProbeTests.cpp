// The probe that the real-time tests rely on must see what it is meant to catch.
#include "RealtimeProbe.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

TEST(RealtimeProbe, SeesAllocationsFreesAndLocksOfTheWatchedThread)
{
    RealtimeProbe::Counts counts;
    {
        RealtimeProbe::Scope probe(counts);
        auto block = std::make_unique<int[]>(64);
        juce::HeapBlock<char> heap(256); // JUCE allocates with malloc
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
        // Keep the optimiser from eliding the allocations.
        asm volatile("" : : "g"(block.get()), "g"(heap.get()) : "memory");
    }
    // Both are released before the scope closes; malloc itself is seen only where it is interposed.
    const int64_t expected = RealtimeProbe::countsMallocAndMutexes() ? 2 : 1;
    EXPECT_GE(counts.allocations, expected);
    EXPECT_GE(counts.frees, expected);
    if (RealtimeProbe::countsMallocAndMutexes())
    {
        EXPECT_GE(counts.mutexLocks, 1);
    }

    RealtimeProbe::Counts quiet;
    {
        RealtimeProbe::Scope probe(quiet);
        volatile int sum = 0;
        for (int i = 0; i < 100; ++i)
            sum = sum + i;
    }
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_EQ(quiet.frees, 0);
    EXPECT_EQ(quiet.mutexLocks, 0);
}
