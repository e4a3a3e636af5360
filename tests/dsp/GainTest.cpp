#include "Common/ProcessBlock/Mix/Gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Floats = std::vector<float>;

Floats applyConstant(float decibels, Floats audio)
{
    Gain gain;
    GainParameters p;
    p.gain = decibels;
    gain.process(audio.data(), audio.size(), p);
    return audio;
}

Floats applyBuffer(Floats decibels, Floats audio)
{
    Gain gain;
    gain.process(audio.data(), audio.size(), decibels.data());
    return audio;
}

TEST(GainTest, ConstantDecibelsBecomeAmplitudeFactors)
{
    const Floats unity = applyConstant(0.0f, {1.0f, -0.5f, 0.25f});
    EXPECT_EQ(unity, (Floats{1.0f, -0.5f, 0.25f})) << "0 dB is exactly 1";

    const Floats halved = applyConstant(-6.0f, {1.0f, -2.0f});
    EXPECT_NEAR(halved[0], 0.501187f, 1e-6f);
    EXPECT_NEAR(halved[1], -1.002374f, 2e-6f);

    const Floats boosted = applyConstant(20.0f, {0.5f});
    EXPECT_NEAR(boosted[0], 5.0f, 1e-5f);
}

// Each sample gets its own factor; the buffer holds decibels.
TEST(GainTest, BufferGivesOneFactorPerSample)
{
    const Floats out = applyBuffer({0.0f, -6.0f, 6.0f, -120.0f, 20.0f}, Floats(5, 1.0f));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], 0.501187f, 1e-6f);
    EXPECT_NEAR(out[2], 1.995262f, 2e-6f);
    EXPECT_NEAR(out[3], 1e-6f, 1e-11f);
    EXPECT_NEAR(out[4], 10.0f, 2e-5f);
}

// The single-precision round trip through +100 dB quantises the buffer values to the float grid near
// 100 (about 7.6e-6 dB), which shows on tiny gains: 1e-7 dB vanishes.
TEST(GainTest, BufferValuesAreQuantisedNearOneHundredDecibels)
{
    const Floats out = applyBuffer({1e-7f, 0.001f}, Floats(2, 1.0f));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], std::pow(10.0f, 0.001f / 20.0f), 1e-6f);
    EXPECT_NE(out[1], 1.0f);
}

// A flat buffer takes a shortcut (one factor for the slice); it must give exactly the factors of the
// per-sample path, which a buffer differing in its last sample takes.
TEST(GainTest, FlatBufferGivesTheSameFactorsAsVaryingOne)
{
    for (float decibels : {-6.0f, 0.3f, -47.11f, 12.0f})
    {
        Floats audio(64);
        for (unsigned long i = 0; i < audio.size(); ++i)
            audio[i] = 0.01f * static_cast<float>(i) - 0.3f;
        Floats varying(64, decibels);
        varying[63] = decibels + 1.0f;
        const Floats flat = applyBuffer(Floats(64, decibels), audio);
        const Floats perSample = applyBuffer(varying, audio);
        for (unsigned long i = 0; i < 63; ++i)
            ASSERT_EQ(flat[i], perSample[i]) << decibels << " dB, sample " << i;
    }

    Floats withNan(8, -6.0f);
    withNan[3] = std::nanf("");
    const Floats out = applyBuffer(withNan, Floats(8, 1.0f));
    EXPECT_TRUE(std::isnan(out[3]));
    EXPECT_NEAR(out[4], 0.501187f, 1e-6f);
}

TEST(GainTest, NullBufferLeavesAudioAndLongSlicesAreFullyProcessed)
{
    Gain gain;
    Floats audio = {0.3f, -0.7f};
    gain.process(audio.data(), audio.size(), static_cast<float*>(nullptr));
    EXPECT_EQ(audio, (Floats{0.3f, -0.7f}));

    // Longer than the scratch buffer: the tail must be scaled too.
    const unsigned long n = 4096 + 100;
    const Floats out = applyBuffer(Floats(n, -6.0f), Floats(n, 1.0f));
    EXPECT_NEAR(out[0], 0.501187f, 1e-6f);
    EXPECT_NEAR(out[n - 1], 0.501187f, 1e-6f);
}
} // namespace
