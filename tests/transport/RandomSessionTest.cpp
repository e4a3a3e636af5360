// Random sessions, seeded and reproducible: tempo maps with steps and ramps either way, meters from
// 2/4 to 12/8 and changes between them, every common sample rate, fixed block sizes from 1 to 8192
// and sizes that change with every call, loops, locates, stops, bypasses, frozen positions, pre-rolls
// and count-ins, on every kind of host. Every step of the host's grid must fire exactly one kick
// within a sample of where the host's map puts it, and no kick may fire elsewhere; the tracker may
// not allocate. The one exception: right after a start or a jump, a host whose reports are rounded
// or sparse may not yet pin the grid down; there a kick may be off by what its reports so far allow
// (worked out by the simulated host from its own reports, not from the tracker).
//
// The test command plays `sessionCount()` sessions from `firstSeed()`; by hand, the program takes
// --sessions N and --seed S (see TransportTestMain.cpp). A failing seed prints its session in words.
#include "RandomSessions.h"
#include "SimulatedHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

TEST(TransportTracker, RandomSessionsKeepEveryStepOnTheHostsGrid)
{
    const uint64_t first = randomsessions::firstSeed();
    const uint64_t count = randomsessions::sessionCount();
    const auto kinds = randomsessions::hostKinds();
    const auto started = std::chrono::steady_clock::now();
    int failures = 0;
    uint64_t steps = 0;
    std::map<std::string, int> failuresByHost;
    for (uint64_t seed = first; seed < first + count; ++seed)
    {
        const auto generated = randomsessions::generate(seed, kinds);
        simulated::SimulatedHost host(generated.host, generated.session);
        host.run();
        steps += host.stepCount();
        const auto faults = host.faults();
        if (faults.empty())
            continue;
        ++failuresByHost[simulated::nameOf(generated.host.kind)];
        if (++failures <= 10)
            ADD_FAILURE() << "seed " << seed << ", " << simulated::describe(generated.session, generated.host)
                          << "  " << host.stepCount() << " steps, " << host.onsetCount() << " kicks:\n"
                          << faults << (randomsessions::traceSetting() ? host.trace() : std::string());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%llu sessions from seed %llu (%llu steps) in %.1f s, %d failed\n",
                static_cast<unsigned long long>(count), static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(steps), seconds, failures);
    for (const auto& [hostName, failed] : failuresByHost)
        std::printf("  %d failed on a %s host\n", failed, hostName.c_str());
    EXPECT_EQ(failures, 0);
}
