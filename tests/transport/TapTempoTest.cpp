// The tempo of a player's taps, as the Standalone's Tap button reads it.
#include "TapTempo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(TapTempo, AveragesTheLastTapsAndRestartsAfterAPause)
{
    struct Case
    {
        const char* what;
        std::vector<double> intervals; // seconds between taps
        std::optional<double> bpm;     // after the last tap
    };
    // Expected tempos are 60 over the interval: 0.5 s gives 120, 0.6 s after the pause gives 100,
    // and 0.05 s gives 1200, held to 300. In the eight-tap case the last seven intervals are all
    // 0.5 s, so the three 1.0 s intervals before them must drop out.
    const std::vector<Case> cases{
        {"a single tap tells nothing", {}, std::nullopt},
        {"two taps", {0.5}, 120.0},
        {"uneven taps average out", {0.5, 0.45, 0.55, 0.5}, 120.0},
        {"only the last eight taps count", {1.0, 1.0, 1.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 120.0},
        {"a pause over two seconds starts a new count", {0.4, 0.4, 2.5}, std::nullopt},
        {"and the new count is its own", {0.4, 0.4, 2.5, 0.6}, 100.0},
        {"a pause of two seconds still counts", {2.0}, 30.0},
        {"too fast is clamped", {0.05}, 300.0},
    };
    for (const auto& c : cases)
    {
        TapTempo tapper;
        double now = 10.0;
        // The first tap's result is kept, so a case with no intervals checks that one tap yields
        // nothing.
        auto bpm = tapper.tap(now);
        for (const double interval : c.intervals)
            bpm = tapper.tap(now += interval);
        // A mismatch returns from the test, so both values below are dereferenced only when both
        // are present.
        ASSERT_EQ(bpm.has_value(), c.bpm.has_value()) << c.what;
        if (bpm)
        {
            EXPECT_NEAR(*bpm, *c.bpm, 1.0e-9) << c.what;
        }
    }
}
