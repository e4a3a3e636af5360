// The C library's rand() takes a lock in glibc and srand() re-seeds a generator that the whole host
// process shares. This program interposes both to prove that the engine uses neither: not while it
// processes, not when the host prepares it.
#include "Common/Math/RandomSource.h"
#include "Common/ProcessBlock/Sync/Clock.h"
#include "Common/ProcessBlock/Sync/Sequencer.h"
#include "KorvenBrimvaleDSPKernel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// Calls made by the watched thread, and srand calls by any thread.
thread_local bool watching = false;
thread_local long randCalls = 0;
std::atomic<long> srandCalls{0};

using RandFn = int (*)();
using SrandFn = void (*)(unsigned int);

template <typename Fn> Fn libraryFunction(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C"
{
    int rand() noexcept
    {
        static const auto real = libraryFunction<RandFn>("rand");
        if (watching)
            ++randCalls;
        return real();
    }

    void srand(unsigned int seed) noexcept
    {
        static const auto real = libraryFunction<SrandFn>("srand");
        srandCalls.fetch_add(1);
        real(seed);
    }
}

namespace
{
// Counts the current thread's rand() calls and everyone's srand() calls while it lives.
class Watch
{
public:
    Watch() : srandBefore(srandCalls.load())
    {
        randCalls = 0;
        watching = true;
    }
    ~Watch() { watching = false; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    long rands() const { return randCalls; }
    long srands() const { return srandCalls.load() - srandBefore; }

private:
    long srandBefore;
};

// A clock at 50 % probability driving a sequencer at 50 % humanise, through a playing host timeline
// at 8 steps per beat: every step both decides whether to fire and draws a deviation.
struct RandomisedSteps
{
    static constexpr unsigned long kSlice = 4096;

    Clock clock;
    Sequencer sequencer{16};
    std::vector<float> ticks = std::vector<float>(kSlice);
    std::vector<float> values = std::vector<float>(kSlice);
    double position = 0.0;

    explicit RandomisedSteps(std::uint64_t seed)
    {
        clock.init(1, 44100.0);
        sequencer.init(1, 44100.0);
        clock.setStepsPerBeat(8.0);
        sequencer.setStepsPerBeat(8.0);
        clock.setProbability(50.0);
        sequencer.setHumanise(50.0f);
        for (unsigned long i = 0; i < 16; ++i)
            sequencer.setStep(i, static_cast<float>(i + 1));
        clock.seedRandom(seed);
        sequencer.seedRandom(seed + 1);
    }

    // One slice; returns what the sequencer holds at each tick that fired.
    std::vector<float> slice()
    {
        MusicalContextStruct context;
        context.tempo = 120.0;
        context.positionInQuarterNotes = position;
        TransportStateStruct transport;
        transport.playing = true;
        clock.updateContext(context, transport);
        sequencer.updateContext(context, transport);
        clock.process(ticks.data(), kSlice, 0, nullptr);
        sequencer.process(ticks.data(), values.data(), kSlice, 0);
        position += static_cast<double>(kSlice) * 2.0 / 44100.0;
        std::vector<float> fired;
        for (unsigned long i = 0; i < kSlice; ++i)
            if (ticks[i] > 0.0f)
                fired.push_back(values[i]);
        return fired;
    }
};
} // namespace

TEST(LibraryRandom, TheProbeSeesRandAndSrand)
{
    Watch watch;
    (void)std::rand();
    std::srand(5);
    EXPECT_EQ(watch.rands(), 1);
    EXPECT_EQ(watch.srands(), 1);
}

TEST(LibraryRandom, NeitherPreparingNorProcessingCallsRandOrSrand)
{
    KorvenBrimvaleDSPKernel kernel;
    RandomisedSteps steps(1);
    Watch watch;
    kernel.init(2, 48000.0); // used to re-seed the process's generator
    kernel.setup();
    (void)kernel.randomize();
    std::size_t fired = 0;
    for (int k = 0; k < 20; ++k)
        fired += steps.slice().size();
    EXPECT_EQ(watch.rands(), 0);
    EXPECT_EQ(watch.srands(), 0);
    // 20 slices at 8 steps per beat hold about 30 step boundaries: at 50 % some fire, not all.
    EXPECT_GT(fired, 3u);
    EXPECT_LT(fired, 27u);
}

// Each instance owns its generator: two seeded alike decide alike, slice for slice, while they take
// turns and while another thread draws from the C library and from a third instance.
TEST(LibraryRandom, InstancesSeededAlikeDrawAlikeWhateverOthersDraw)
{
    std::atomic<bool> stop{false};
    std::thread other(
        [&stop]
        {
            RandomisedSteps third(1);
            unsigned int seed = 0;
            while (!stop.load())
            {
                std::srand(++seed);
                (void)std::rand();
                (void)third.slice();
            }
        });

    RandomisedSteps first(1);
    RandomisedSteps second(1);
    RandomisedSteps otherSeed(2);
    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> c;
    for (int k = 0; k < 100; ++k)
    {
        for (float v : first.slice())
            a.push_back(v);
        for (float v : second.slice())
            b.push_back(v);
        for (float v : otherSeed.slice())
            c.push_back(v);
    }
    stop.store(true);
    other.join();

    EXPECT_EQ(a, b);
    EXPECT_NE(a, c); // the decisions really are random

    KorvenBrimvaleDSPKernel kernelA;
    KorvenBrimvaleDSPKernel kernelB;
    kernelA.seedRandom(9);
    kernelB.seedRandom(9);
    for (int round = 0; round < 3; ++round)
    {
        const auto fromA = kernelA.randomize();
        std::srand(static_cast<unsigned int>(round));
        const auto fromB = kernelB.randomize();
        ASSERT_EQ(fromA.size(), fromB.size());
        for (std::size_t i = 0; i < fromA.size(); ++i)
            EXPECT_EQ(fromA[i].second, fromB[i].second) << fromA[i].first->name;
    }
}
