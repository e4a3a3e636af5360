#include "Ducker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr unsigned long kChunk = 64;

// Applied gain for L = 1 against a -10 dB threshold at ratio 30: the linear gain
// ((1 - T) / 30 + T) / 1 with T = 10^(-10 / 20), squared.
constexpr double kLinearGain = 0.3390200;
constexpr double kAppliedGain = kLinearGain * kLinearGain; // about -18.8 dB

class DuckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ducker.init(2, kRate);
        ducker.setDetectorMode(Ducker::kDetectorPeak);
    }

    // One chunk of a unit signal ducked by `detector`; returns the applied gain per sample.
    std::vector<float> chunk(const std::vector<float>& detector, float attack, float release, float threshold,
                             float ratio, unsigned long channel = 0)
    {
        const std::vector<float> audio(detector.size(), 1.0f);
        std::vector<float> out(detector.size(), -1.0f);
        LegacyCompressorParameters p;
        p.attack = &attack;
        p.release = &release;
        p.threshold = &threshold;
        p.ratio = &ratio;
        ducker.process(detector.data(), audio.data(), out.data(), detector.size(), channel, p);
        return out;
    }

    std::vector<float> chunk(float detectorLevel, float attack, float release, float threshold, float ratio,
                             unsigned long channel = 0)
    {
        return chunk(std::vector<float>(kChunk, detectorLevel), attack, release, threshold, ratio, channel);
    }

    // Opens the channel fully: a zero release jumps to the silent detector's gain of 1.
    void open(unsigned long channel = 0)
    {
        chunk(0.0f, 10.0f, 0.0f, -10.0f, 30.0f, channel);
        ASSERT_EQ(ducker.getGain(channel), 1.0f);
    }

    Ducker ducker;
};

TEST_F(DuckerTest, StartsClosedAndReleasesTowardsUnityOnSilence)
{
    // Silent detector: target 1. From the initial 0 the gain rises at the release speed, 100 ms =
    // 4800 samples per unit of distance, and the applied gain is its square.
    auto out = chunk(0.0f, 10.0f, 100.0f, -10.0f, 30.0f);
    for (unsigned long i = 0; i < kChunk; ++i)
    {
        const double gain = i / 4800.0;
        ASSERT_NEAR(out[i], gain * gain, 1e-7) << "sample " << i;
    }
    EXPECT_NEAR(ducker.getGain(0), 64.0 / 4800.0, 1e-7);

    // Each further chunk closes 64 / 4800 of the remaining distance.
    for (int k = 2; k <= 40; ++k)
    {
        chunk(0.0f, 10.0f, 100.0f, -10.0f, 30.0f);
        ASSERT_NEAR(ducker.getGain(0), 1.0 - std::pow(1.0 - 64.0 / 4800.0, k), 1e-5) << "chunk " << k;
    }
    // The other channel has not moved.
    EXPECT_EQ(ducker.getGain(1), 0.0f);

    // The ducker's own meter follows the applied gain curve (0 ... 100 scale, 100 = unity): its
    // window's peak is the last sample of the last chunk.
    const double before = 1.0 - std::pow(1.0 - 64.0 / 4800.0, 39);
    const double lastApplied = std::pow(before + 63.0 * (1.0 - before) / 4800.0, 2.0);
    EXPECT_NEAR(ducker.getMeter().getReading(0), 20.0 * std::log10(lastApplied) + 100.0, 1e-3);
}

TEST_F(DuckerTest, GainComputerSettlesOnLinearAmplitudes)
{
    std::vector<float> alternating(kChunk, 0.0f);
    for (unsigned long i = 0; i < kChunk; i += 2)
    {
        alternating[i] = 1.0f;
    }
    const double threshold = std::pow(10.0, -0.5);
    const double rms = std::sqrt(0.5);
    struct Case
    {
        const char* name;
        int mode;
        std::vector<float> detector;
        float thresholdDb;
        float ratio;
        double expectedGain; // linear, before squaring
    };
    const Case cases[] = {
        {"full scale, -10 dB, ratio 30", Ducker::kDetectorPeak, std::vector<float>(kChunk, 1.0f), -10.0f,
         30.0f, kLinearGain},
        {"level at the threshold", Ducker::kDetectorPeak, std::vector<float>(kChunk, float(threshold)),
         -10.0f, 30.0f, 1.0},
        {"below the threshold", Ducker::kDetectorPeak, std::vector<float>(kChunk, 0.1f), -10.0f, 30.0f, 1.0},
        {"ratio 1 never ducks", Ducker::kDetectorPeak, std::vector<float>(kChunk, 4.0f), -40.0f, 1.0f, 1.0},
        {"peak detector takes the largest magnitude", Ducker::kDetectorPeak, alternating, -10.0f, 30.0f,
         kLinearGain},
        {"RMS detector", Ducker::kDetectorRms, alternating, -10.0f, 30.0f,
         ((rms - threshold) / 30.0 + threshold) / rms},
        {"RMS of a negative signal", Ducker::kDetectorRms, std::vector<float>(kChunk, -1.0f), -10.0f, 4.0f,
         ((1.0 - threshold) / 4.0 + threshold)},
        {"unknown mode hears nothing", 7, std::vector<float>(kChunk, 1.0f), -10.0f, 30.0f, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ducker.init(1, kRate);
        ducker.setDetectorMode(c.mode);
        std::vector<float> out;
        for (int k = 0; k < 200; ++k)
        {
            out = chunk(c.detector, 10.0f, 10.0f, c.thresholdDb, c.ratio);
        }
        EXPECT_NEAR(ducker.getGain(0), c.expectedGain, 1e-5);
        EXPECT_NEAR(out[kChunk - 1], c.expectedGain * c.expectedGain, 1e-5);
    }
}

TEST_F(DuckerTest, AttackClosesItsFractionOfTheDistancePerChunk)
{
    open();
    // 10 ms at 48 kHz is 480 samples: each 64-sample chunk closes 64/480 of what remains, moving
    // linearly within the chunk.
    double state = 1.0;
    for (int k = 0; k < 6; ++k)
    {
        const auto out = chunk(1.0f, 10.0f, 100.0f, -10.0f, 30.0f);
        const double step = (kLinearGain - state) / 480.0;
        for (unsigned long i = 0; i < kChunk; ++i)
        {
            const double gain = state + i * step;
            ASSERT_NEAR(out[i], gain * gain, 2e-6) << "chunk " << k << ", sample " << i;
        }
        state += (kLinearGain - state) * 64.0 / 480.0;
        ASSERT_NEAR(ducker.getGain(0), state, 2e-6) << "chunk " << k;
    }

    // Once the kick stops, the release (100 ms) brings it back up, 64/4800 per chunk.
    chunk(0.0f, 10.0f, 100.0f, -10.0f, 30.0f);
    EXPECT_NEAR(ducker.getGain(0), state + (1.0 - state) * 64.0 / 4800.0, 2e-6);
}

TEST_F(DuckerTest, ZeroTimeMovesTheWholeDistancePerSampleUntilTheClip)
{
    open();
    // Zero attack: the gain passes the target on the second sample and keeps falling to 0.
    auto out = chunk(1.0f, 0.0f, 100.0f, -10.0f, 30.0f);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], kAppliedGain, 1e-6);
    for (unsigned long i = 2; i < kChunk; ++i)
    {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    }
    EXPECT_EQ(ducker.getGain(0), 0.0f);

    // Zero release from 0 towards the same target: 0, g, 2g, then clipped at 1.
    out = chunk(1.0f, 0.0f, 0.0f, -10.0f, 30.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], kAppliedGain, 1e-6);
    EXPECT_NEAR(out[2], 4.0 * kAppliedGain, 1e-5);
    EXPECT_EQ(out[3], 1.0f);
    EXPECT_EQ(ducker.getGain(0), 1.0f);
}

TEST_F(DuckerTest, ScalesTheAudioAndKeepsChannelsApart)
{
    open(0);
    open(1);
    std::vector<float> audio(kChunk);
    for (unsigned long i = 0; i < kChunk; ++i)
    {
        audio[i] = std::sin(0.3 * i);
    }
    const std::vector<float> loud(kChunk, 1.0f);
    float attack = 10.0f, release = 100.0f, threshold = -10.0f, ratio = 30.0f;
    const LegacyCompressor::LegacyCompressorParameters p{&attack, &release, &threshold, &ratio};

    std::vector<float> out(kChunk);
    ducker.process(loud.data(), audio.data(), out.data(), kChunk, 1, p);
    const double step = (kLinearGain - 1.0) / 480.0;
    for (unsigned long i = 0; i < kChunk; ++i)
    {
        const double gain = 1.0 + i * step;
        ASSERT_NEAR(out[i], audio[i] * gain * gain, 2e-6) << "sample " << i;
    }
    EXPECT_LT(ducker.getGain(1), 1.0f);
    EXPECT_EQ(ducker.getGain(0), 1.0f);

    ducker.clear();
    EXPECT_EQ(ducker.getGain(0), 0.0f);
    EXPECT_EQ(ducker.getGain(1), 0.0f);
}
} // namespace

TEST(Ducker, MeteringOffLeavesTheDuckingAsItWas)
{
    // The owner that reads no meter turns it off; the ducked audio and the gain must not notice,
    // whether the gain moves (a kick, the release) or rests (closed on a held kick, open at unity).
    Ducker metered;
    Ducker unmetered;
    for (Ducker* d : {&metered, &unmetered})
    {
        d->init(1, kRate);
        d->setDetectorMode(Ducker::kDetectorPeak);
    }
    unmetered.setMetering(false);
    float attack = 0.0f;
    float release = 1.0f; // opens within one chunk, ramping
    float threshold = -10.0f;
    float ratio = 30.0f;
    const LegacyCompressorParameters p{&attack, &release, &threshold, &ratio};
    std::vector<float> audio(kChunk);
    for (unsigned long i = 0; i < kChunk; ++i)
        audio[i] = std::sin(static_cast<float>(i)) * 0.7f;
    const float levels[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f, 0.0f};
    for (const float level : levels)
    {
        for (int repeat = 0; repeat < 10; ++repeat)
        {
            std::vector<float> expected(kChunk);
            std::vector<float> actual(kChunk);
            metered.duck(level, audio.data(), expected.data(), kChunk, 0, p);
            unmetered.duck(level, audio.data(), actual.data(), kChunk, 0, p);
            ASSERT_EQ(expected, actual) << "level " << level;
            ASSERT_EQ(metered.getGain(0), unmetered.getGain(0));
        }
    }
    // The release reached unity, where the settled shortcut runs.
    EXPECT_EQ(metered.getGain(0), 1.0f);
}
