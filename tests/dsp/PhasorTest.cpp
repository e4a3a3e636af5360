#include "Common/ProcessBlock/Oscillators/Phasor.h"
#include "Common/Math/TriggerFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Floats = std::vector<float>;

// Distance on the phase circle, so 0.9999999 and 0 count as neighbours.
double phaseDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::fmin(d, 1.0 - d);
}

void prepare(Phasor& phasor, int channels = 1)
{
    phasor.init(channels, 44100.0);
}

PhasorParameters constantFrequency(float hertz)
{
    PhasorParameters p;
    p.frequency = hertz;
    return p;
}

PhasorParameters frequencyBuffer(Floats& hertz)
{
    PhasorParameters p;
    p.frequencyBuffer = hertz.data();
    p.useFrequencyBuffer = true;
    return p;
}

// Runs `total` samples in calls of `chunk` samples.
Floats run(Phasor& phasor, PhasorParameters p, unsigned long total, unsigned long chunk,
           Floats* hertz = nullptr)
{
    Floats out(total);
    for (unsigned long pos = 0; pos < total; pos += chunk)
    {
        if (hertz != nullptr)
            p.frequencyBuffer = hertz->data() + pos;
        phasor.process(out.data() + pos, std::min(chunk, total - pos), 0, p);
    }
    return out;
}

TEST(PhasorTest, ConstantFrequencyRampsAndWraps)
{
    Phasor phasor;
    prepare(phasor);
    const Floats out = run(phasor, constantFrequency(100.0f), 1000, 1000);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 100.0f / 44100.0f);
    EXPECT_LT(phaseDistance(out[441], 0.0), 1e-5);
    EXPECT_LT(phaseDistance(out[882], 0.0), 1e-5);
    // In this mode the state is the phase itself.
    EXPECT_LT(phaseDistance(phasor.getState(0), 1000.0 * 100.0 / 44100.0 - 2.0), 1e-5);
}

// Both accumulation modes, in one call or in many, follow the exact phase 100 t / sr; with a buffer the
// state holds phase x sample rate.
TEST(PhasorTest, BufferAndConstantModesAgreeAcrossCalls)
{
    const unsigned long total = 4000;
    Floats hertz(total, 100.0f);
    for (unsigned long chunk : {4000ul, 64ul, 333ul})
    {
        Phasor constant;
        prepare(constant);
        Phasor buffered;
        prepare(buffered);
        const Floats a = run(constant, constantFrequency(100.0f), total, chunk);
        const Floats b = run(buffered, frequencyBuffer(hertz), total, chunk, &hertz);
        for (unsigned long i = 0; i < total; i += 97)
        {
            const double exact = std::fmod(100.0 * static_cast<double>(i) / 44100.0, 1.0);
            EXPECT_LT(phaseDistance(a[i], exact), 2e-5) << "constant, chunk " << chunk << ", sample " << i;
            EXPECT_LT(phaseDistance(b[i], exact), 2e-5) << "buffer, chunk " << chunk << ", sample " << i;
        }
        EXPECT_NEAR(buffered.getState(0), std::fmod(100.0 * total, 44100.0), 0.05) << chunk;
    }
}

// A varying frequency takes the running sum: the phase at sample i is the sum of the frequencies before it.
TEST(PhasorTest, VaryingFrequencyAccumulatesSampleBySample)
{
    Floats hertz(512);
    for (unsigned long i = 0; i < hertz.size(); ++i)
        hertz[i] = i % 2 == 0 ? 1000.0f : 3000.0f;
    Phasor phasor;
    prepare(phasor);
    const Floats out = run(phasor, frequencyBuffer(hertz), 512, 512, &hertz);
    double sum = 0.0;
    for (unsigned long i = 0; i < 512; ++i)
    {
        EXPECT_LT(phaseDistance(out[i], std::fmod(sum / 44100.0, 1.0)), 1e-5) << i;
        sum += hertz[i];
    }
}

TEST(PhasorTest, OffsetsAddToThePhaseAndWrap)
{
    Floats modulation(4, 0.5f);
    Floats channelOne(4, 0.125f);
    float* offsets[2] = {nullptr, channelOne.data()};
    PhasorParameters p = constantFrequency(0.0f);
    p.phaseModulation = modulation.data();
    p.phaseOffsets = offsets;

    Phasor phasor;
    prepare(phasor, 2);
    phasor.phaseOffset = 0.75f;
    Floats out(4);
    phasor.process(out.data(), 4, 0, p);
    EXPECT_EQ(out, Floats(4, 0.25f)); // 0.75 + 0.5, wrapped
    phasor.process(out.data(), 4, 1, p);
    EXPECT_EQ(out, Floats(4, 0.375f)); // plus channel 1's own offset
}

TEST(PhasorTest, ChannelsKeepTheirOwnStateAndCanBeReset)
{
    Phasor phasor;
    prepare(phasor, 2);
    Floats out(100);
    phasor.process(out.data(), 100, 0, constantFrequency(441.0f)); // one cycle per 100 samples
    phasor.process(out.data(), 50, 1, constantFrequency(441.0f));
    EXPECT_NEAR(phasor.getState(1), 0.5f, 1e-5f);
    EXPECT_LT(phaseDistance(phasor.getState(0), 0.0), 1e-5);

    phasor.resync(1);
    EXPECT_EQ(phasor.getState(1), 0.0f);
    phasor.process(out.data(), 30, 0, constantFrequency(441.0f));
    phasor.clear();
    EXPECT_EQ(phasor.getState(0), 0.0f);

    // A channel beyond init's count has no state: zeros, nothing written elsewhere.
    Floats beyond(8, -1.0f);
    phasor.process(beyond.data(), 8, 2, constantFrequency(441.0f));
    EXPECT_EQ(beyond, Floats(8, 0.0f));
    phasor.init(3, 44100.0);
    phasor.process(beyond.data(), 8, 2, constantFrequency(441.0f));
    EXPECT_NEAR(beyond[1], 0.01f, 1e-6f);
}

// In trigger mode a trigger restarts the accumulation from 0 at its sample.
TEST(PhasorTest, TriggerModeRestartsThePhase)
{
    Floats hertz(400, 441.0f);
    Floats trigger(400, 0.0f);
    trigger[150] = 1.0f;
    PhasorParameters p = frequencyBuffer(hertz);
    p.trigger = trigger.data();

    Phasor phasor;
    prepare(phasor);
    phasor.setTrigger(true);
    Floats out(400);
    phasor.process(out.data(), 150, 0, p); // leaves the phase at 0.5
    p.frequencyBuffer = hertz.data() + 150;
    p.trigger = trigger.data() + 150;
    phasor.process(out.data() + 150, 250, 0, p);
    EXPECT_NEAR(out[149], 0.49f, 1e-5f);
    EXPECT_EQ(out[150], 0.0f);
    EXPECT_NEAR(out[160], 0.1f, 1e-5f);

    // Without trigger mode the same buffer is ignored.
    Phasor free;
    prepare(free);
    const Floats plain = run(free, frequencyBuffer(hertz), 400, 400, &hertz);
    EXPECT_NEAR(plain[150], 0.5f, 1e-5f);
}

TEST(TriggerFinderTest, MaximumIndexFindsEachPositivePeakInOrder)
{
    TriggerFinder finder(TriggerFinder::MaximumIndex);
    const Floats gate = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    EXPECT_EQ(finder.processTriggerIndices(gate.data(), gate.size()), (std::vector<unsigned long>{1, 4, 5}));
    EXPECT_TRUE(finder.isIndexTriggered(4));
    EXPECT_FALSE(finder.isIndexTriggered(2));

    // A later, smaller peak after a larger one is still found; values of 0 and below never are.
    const Floats peaks = {0.0f, 0.2f, 0.9f, -1.0f, 0.4f, 0.0f};
    EXPECT_EQ(finder.processTriggerIndices(peaks.data(), peaks.size()), (std::vector<unsigned long>{2, 4}));

    EXPECT_TRUE(finder.processTriggerIndices(nullptr, 10).empty());
}

TEST(TriggerFinderTest, ZeroCrossingsFindRisesThroughOneHalfAcrossBlocks)
{
    TriggerFinder finder(TriggerFinder::ZeroCrossings);
    const Floats first = {0.0f, 0.2f, 0.8f, 0.9f, 0.1f, 0.7f, 1.0f};
    EXPECT_EQ(finder.processTriggerIndices(first.data(), first.size()), (std::vector<unsigned long>{2, 5}));

    // The previous block ended above 0.5: a block starting below it counts a change at index 0, a
    // block that stays above does not.
    const Floats falling = {0.0f, 0.0f, 0.6f};
    EXPECT_EQ(finder.processTriggerIndices(falling.data(), falling.size()),
              (std::vector<unsigned long>{0, 2}));
    const Floats high = {0.9f, 0.95f};
    EXPECT_TRUE(finder.processTriggerIndices(high.data(), high.size()).empty());
}
} // namespace
