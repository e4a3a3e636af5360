#include "Common/ProcessBlock/Analysis/PeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using Floats = std::vector<float>;

float feed(PeakMeter& meter, Floats samples, unsigned long channel = 0)
{
    meter.process(samples.data(), samples.size(), channel);
    return meter.getReading(channel);
}

// The engine's 64-sample chunks: a full-scale sample stays in the 1024-sample window for its own call
// and 15 more, and is gone after the 16th call of silence.
TEST(PeakMeterTest, PeakHoldsForTheWindowLengthOfChunks)
{
    PeakMeter meter(true);
    Floats chunk(64, 0.0f);
    chunk[63] = -1.0f;
    EXPECT_EQ(feed(meter, chunk), 100.0f);
    for (int call = 1; call <= 15; ++call)
        EXPECT_EQ(feed(meter, Floats(64, 0.0f)), 100.0f) << "silent call " << call;
    EXPECT_EQ(feed(meter, Floats(64, 0.0f)), 0.0f) << "silent call 16";
}

TEST(PeakMeterTest, ReadingsInDecibelsWithAndWithoutOffset)
{
    struct Case
    {
        float peak;
        float plain;  // dB, never below -120
        float offset; // dB + 100, never below 0
    };
    const Case cases[] = {{0.0f, -120.0f, 0.0f},      {1.0f, 0.0f, 100.0f},   {0.5f, -6.0206f, 93.9794f},
                          {2.0f, 6.0206f, 106.0206f}, {1e-4f, -80.0f, 20.0f}, {1e-6f, -120.0f, 0.0f}};
    for (const Case& c : cases)
    {
        PeakMeter plain(false);
        PeakMeter offset(true);
        Floats samples(100, 0.0f);
        samples[40] = c.peak;
        EXPECT_NEAR(feed(plain, samples), c.plain, 1e-3f) << c.peak;
        EXPECT_NEAR(feed(offset, samples), c.offset, 1e-3f) << c.peak;
    }
}

// Each 1024-sample piece is shifted in at the front; the last, shorter piece keeps the front of the
// previous window behind it.
TEST(PeakMeterTest, LongCallLeavesTheNewestPieceFollowedByOlderSamples)
{
    PeakMeter meter(false);
    Floats ramp(3000);
    for (unsigned long i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    meter.process(ramp.data(), ramp.size(), 1);

    const float* window = meter.getWindow(1);
    ASSERT_EQ(meter.getWindowLength(), 1024u);
    for (unsigned long i = 0; i < 952; ++i)
        ASSERT_EQ(window[i], static_cast<float>(2048 + i)) << i;
    for (unsigned long i = 952; i < 1024; ++i)
        ASSERT_EQ(window[i], static_cast<float>(1024 + i - 952)) << i;
    EXPECT_EQ(meter.getReading(0), 0.0f) << "the other channel is untouched";
}

// Calls of mixed lengths (shorter and longer than the window, dividing it or not): after every call
// the reading must be that of the loudest sample the window holds.
TEST(PeakMeterTest, ReadingFollowsTheWindowForAnyCallLengths)
{
    PeakMeter meter(false);
    std::srand(11);
    const unsigned long lengths[] = {64, 64, 1, 700, 3000, 5, 1024, 333, 64, 2047, 17, 900, 64, 1, 1, 1500};
    for (int round = 0; round < 3; ++round)
    {
        for (unsigned long n : lengths)
        {
            Floats samples(n);
            for (float& x : samples)
                x = static_cast<float>(std::rand() % 2001 - 1000) / 1000.0f;
            // An occasional loud sample that must show up until it leaves the window.
            samples[static_cast<unsigned long>(std::rand()) % n] = round == 1 ? 4.0f : -2.5f;
            meter.process(samples.data(), n, 0);

            const float* window = meter.getWindow(0);
            float loudest = 0.0f;
            for (unsigned long i = 0; i < meter.getWindowLength(); ++i)
                loudest = std::max(loudest, std::fabs(window[i]));
            ASSERT_FLOAT_EQ(meter.getReading(0), 20.0f * std::log10(std::max(loudest, 0.000001f)))
                << "round " << round << ", call of " << n;
        }
    }
}

TEST(PeakMeterTest, EmptyCallChangesNothingAndStateSurvivesInit)
{
    PeakMeter meter(true);
    feed(meter, {0.5f});
    meter.process(nullptr, 0, 0);
    EXPECT_NEAR(meter.getReading(0), 93.9794f, 1e-3f);
    EXPECT_EQ(meter.getWindow(0)[0], 0.5f);

    meter.init(2, 48000.0);
    meter.clear();
    EXPECT_NEAR(meter.getReading(0), 93.9794f, 1e-3f);
}

TEST(PeakMeterTest, PeakIsTheLoudestOfTheInitialisedChannels)
{
    PeakMeter meter(true);
    feed(meter, {0.1f}, 0);
    feed(meter, {0.9f}, 1);
    EXPECT_NEAR(meter.getPeak(), 100.0f + 20.0f * std::log10(0.9f), 1e-3f);
    meter.init(1, 44100.0);
    EXPECT_NEAR(meter.getPeak(), 80.0f, 1e-3f);
}
} // namespace
