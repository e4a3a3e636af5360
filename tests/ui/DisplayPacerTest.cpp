#include "Basics/DisplayPacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Pacing
{
    const char* what;
    double displayHz;
    // Each refresh comes this many milliseconds late or early, in turn.
    double jitterMs;
    int rate;
    int expectedPerSecond;
};

// Ticks a pacer at `rate` gives over `seconds` of display refreshes.
int ticksOver(const Pacing& pacing, double seconds)
{
    juce::Component window;
    int ticks = 0;
    DisplayPacer pacer(window, [&ticks] { ++ticks; });
    pacer.setRate(pacing.rate);
    const double period = 1000.0 / pacing.displayHz;
    const int refreshes = static_cast<int>(std::lround(seconds * pacing.displayHz));
    for (int i = 0; i < refreshes; ++i)
        pacer.onDisplayRefresh(5000.0 + i * period + (i % 2 == 0 ? pacing.jitterMs : -pacing.jitterMs));
    return ticks;
}
} // namespace

// The rate holds over displays whose refresh does not divide it (JUCE's fallback of 100 Hz), over
// a display of the same rate whose refreshes jitter (a late one must not halve the rate), and never
// goes above the display's.
TEST(DisplayPacer, HoldsItsRateOnTheDisplaysRefreshes)
{
    const Pacing cases[] = {
        {"60 Hz on 100 Hz", 100.0, 0.0, 60, 60}, {"30 Hz on 100 Hz", 100.0, 0.0, 30, 30},
        {"10 Hz on 100 Hz", 100.0, 0.0, 10, 10}, {"60 Hz on a jittering 60 Hz display", 60.0, 1.5, 60, 60},
        {"60 Hz on 144 Hz", 144.0, 0.0, 60, 60}, {"60 Hz on 30 Hz: every refresh", 30.0, 0.0, 60, 30},
        {"stopped", 100.0, 0.0, 0, 0},
    };
    for (const auto& pacing : cases)
    {
        const int ticks = ticksOver(pacing, 10.0);
        EXPECT_NEAR(ticks / 10.0, pacing.expectedPerSecond, 0.2) << pacing.what;
    }
}

// After a gap in the refreshes (the window was away), the pacer starts afresh instead of catching
// up with a burst, and a change of rate takes effect at the next refresh.
TEST(DisplayPacer, StartsAfreshAfterAGapAndOnANewRate)
{
    juce::Component window;
    int ticks = 0;
    DisplayPacer pacer(window, [&ticks] { ++ticks; });
    pacer.setRate(10);
    pacer.onDisplayRefresh(1000.0);
    EXPECT_EQ(ticks, 1);
    for (double t = 3000.0; t < 3050.0; t += 10.0)
        pacer.onDisplayRefresh(t);
    EXPECT_EQ(ticks, 2);

    pacer.setRate(100);
    EXPECT_EQ(pacer.getRate(), 100);
    pacer.onDisplayRefresh(3051.0);
    EXPECT_EQ(ticks, 3);
}
