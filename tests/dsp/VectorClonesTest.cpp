/*
 * Checks that each vector build of the signal passes gives the same results as the baseline build.
 * `VectorClones::use` sets one level that stays in force after a test ends. `LevelRestorer` puts
 * the supported level back so the next test starts from it. `runnableLevels` limits the comparison
 * to builds this CPU can execute. `inputs` supplies deterministic data that includes special
 * values.
 */
#include "Common/Math/VectorClones.h"
#include "Common/Math/SignalProcessing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using SP = SignalProcessing;
using Level = VectorClones::Level;
using Floats = std::vector<float>;

// Every level up to the one this machine runs.
std::vector<Level> runnableLevels()
{
    std::vector<Level> levels;
    // The levels are listed from lowest to highest, so the result keeps that order and always
    // starts with `Baseline`.
    for (Level level : {Level::Baseline, Level::Avx2, Level::X86_64_V3, Level::X86_64_V4})
    {
        // This relies on `Level` values being ordered, so every level at or below the machine's
        // own passes.
        if (level <= VectorClones::supported())
            levels.push_back(level);
    }
    return levels;
}

// Puts the supported level back however a test ends.
struct LevelRestorer
{
    // A destructor runs on every way out of a test, including a failed `ASSERT`, so later tests
    // still start at the supported level.
    ~LevelRestorer() { VectorClones::use(VectorClones::supported()); }
};

// 1000 values across the ranges the passes meet, with odd, negative, huge, tiny and special ones;
// the length leaves a scalar tail after every vector width.
Floats inputs(unsigned seed)
{
    Floats v;
    std::uint32_t x = seed;
    for (int i = 0; i < 1000; ++i)
    {
        // This is a linear congruential step, so the same seed always gives the same 1000 values.
        x = x * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
        const float unit = static_cast<float>(x >> 8) / 16777216.0f; // [0, 1)
        // The scale is 2^(k-8) with k from 0 to 23, so magnitudes run from 2^-9 up to 2^14; for
        // example, k = 8 gives values in [-0.5, 0.5).
        v.push_back((unit - 0.5f) * std::ldexp(1.0f, static_cast<int>(x % 24) - 8));
    }
    // These 9 extra values make 1009 in all, which leaves one element after any multiple of 4, 8
    // or 16.
    for (float special : {0.0f, -0.0f, 1e-30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.5f, 1.0f})
        v.push_back(special);
    return v;
}
} // namespace

TEST(VectorClones, TheLevelInUseNeverExceedsWhatTheMachineRuns)
{
    LevelRestorer restore;
    // This holds only if every earlier test restored the level.
    EXPECT_EQ(VectorClones::inUse(), VectorClones::supported());
    // Asking for more than the machine runs sets the supported level and returns that level.
    EXPECT_EQ(VectorClones::use(Level::X86_64_V4), VectorClones::supported());
    EXPECT_EQ(VectorClones::use(Level::Baseline), Level::Baseline);
    EXPECT_EQ(VectorClones::inUse(), Level::Baseline);
}

// The passes whose builds must agree to the bit: every build this machine runs gives the baseline's.
TEST(VectorClones, EveryBuildOfTheExactPassesGivesTheBaselinesBits)
{
    LevelRestorer restore;
    const Floats a = inputs(1), b = inputs(2);
    const auto n = static_cast<unsigned long>(a.size());
    // The in-place passes use the comma operator to copy `a` into `out` first, then transform
    // `out`.
    const std::pair<const char*, std::function<void(Floats&)>> passes[] = {
        {"add", [&](Floats& out) { SP::add(a.data(), b.data(), out.data(), n); }},
        {"mul", [&](Floats& out) { SP::mul(a.data(), b.data(), out.data(), n); }},
        {"mul_s", [&](Floats& out) { SP::mul_s(a.data(), 0.7f, out.data(), n); }},
        {"mul_s_add", [&](Floats& out) { SP::mul_s_add(a.data(), 1.3f, b.data(), out.data(), n); }},
        {"mul_s_add_s", [&](Floats& out) { SP::mul_s_add_s(a.data(), -2.1f, 0.3f, out.data(), n); }},
        {"powTwo", [&](Floats& out) { out = a, SP::powTwo(out.data(), n); }},
        {"frac", [&](Floats& out) { out = a, SP::frac(out.data(), n); }},
        {"cos", [&](Floats& out) { SP::cos(a.data(), out.data(), n); }},
        {"sin", [&](Floats& out) { SP::sin(a.data(), out.data(), n); }},
        {"tanh", [&](Floats& out) { SP::tanh(a.data(), out.data(), n); }},
    };
    for (const auto& [name, run] : passes)
    {
        // The reference is recomputed at `Baseline` for each pass before any other level runs.
        VectorClones::use(Level::Baseline);
        Floats baseline(n);
        run(baseline);
        // `Baseline` is in this list too, so a second baseline run must also reproduce its own
        // bits.
        for (Level level : runnableLevels())
        {
            VectorClones::use(level);
            // The prefill of 123 means an element a build never writes is unlikely to match the
            // baseline.
            Floats out(n, 123.0f);
            run(out);
            for (unsigned long i = 0; i < n; ++i)
            {
                // Comparing bit patterns makes NaN match only the same NaN, and keeps -0 and +0
                // apart.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]), std::bit_cast<std::uint32_t>(baseline[i]))
                    << name << " at level " << static_cast<int>(level) << ", element " << i << " of " << a[i];
            }
        }
    }
}
