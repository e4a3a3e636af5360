#include "AnalogKick.h"
#include "Envelope.h"
#include "LegacyOscillator.h"

#include "Common/Math/VectorClones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr unsigned long kSlice = 64;
constexpr double kPi = 3.14159265358979323846;

// Semitone number of a frequency, the way the engine hands KickTune over.
float pitchOf(double hertz)
{
    return static_cast<float>(12.0 * std::log2(hertz / 8.175799));
}

// ---------------------------------------------------------------------------------------------
// Envelope

// Runs an envelope over a whole trigger/peak signal in slices and returns its output.
std::vector<float> runEnvelope(Envelope& envelope, const std::vector<float>& triggers,
                               const std::vector<float>& peaks, float attackMs, float decayMs,
                               unsigned long slice = kSlice)
{
    std::vector<float> out(triggers.size(), -1.0f);
    for (unsigned long pos = 0; pos < triggers.size(); pos += slice)
    {
        const unsigned long n = std::min(slice, triggers.size() - pos);
        envelope.process(out.data() + pos, triggers.data() + pos, peaks.data() + pos, n, &attackMs, &decayMs,
                         Envelope::Curve::Linear);
    }
    return out;
}

TEST(EnvelopeTest, RisesOverAttackFallsOverDecayAndRendersTheSquare)
{
    Envelope envelope;
    envelope.init(1, kRate);
    std::vector<float> triggers(16000, 0.0f);
    std::vector<float> peaks(16000, 1.0f);
    triggers[0] = 1.0f;

    const auto out = runEnvelope(envelope, triggers, peaks, 8.0f, 300.0f);

    // 8 ms at 48 kHz: the line reaches the peak on the 384th sample.
    for (unsigned long i = 0; i < 383; ++i)
    {
        ASSERT_NEAR(std::sqrt(out[i]), (i + 1) / 384.0, 2e-5) << "attack sample " << i;
    }
    const unsigned long top =
        static_cast<unsigned long>(std::max_element(out.begin(), out.end()) - out.begin());
    EXPECT_GE(top, 383u);
    EXPECT_LE(top, 384u);
    EXPECT_NEAR(out[top], 1.0f, 1e-6);

    // 300 ms = 14400 samples from the peak down to 0, as a straight line before squaring.
    for (unsigned long i = top + 1; i < top + 14390; ++i)
    {
        const double line = 1.0 - static_cast<double>(i - top) / 14400.0;
        ASSERT_NEAR(std::sqrt(out[i]), line, 1e-4) << "decay sample " << i;
    }
    for (unsigned long i = top + 14405; i < out.size(); ++i)
    {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    }
    EXPECT_EQ(envelope.getLevel(), 0.0f);
    EXPECT_TRUE(envelope.isIdle());
}

// The kick renders its four envelopes together; that must be sample for sample what rendering them
// one by one gives, through attacks, retriggers in a decay, falls that end in a slice and slices of
// any length.
TEST(EnvelopeTest, RenderingTogetherMatchesOneByOne)
{
    // One more than run side by side: the fifth is rendered on its own.
    constexpr int kCount = static_cast<int>(Envelope::kMostTogether) + 1;
    const float attacks[kCount] = {8.0f, 8.0f, 1.0f, 1.0f, 2.0f};
    const float decays[kCount] = {80.0f, 300.0f, 55.0f, 0.0f, 120.0f};
    std::vector<float> triggers(30000, 0.0f);
    std::vector<float> peaks(30000, 1.0f);
    for (const unsigned long at : {0ul, 3000ul, 3001ul, 9000ul, 21000ul})
    {
        triggers[at] = 1.0f;
        peaks[at] = at == 9000 ? 0.4f : 0.9f;
    }

    for (const unsigned long slice : {1ul, 64ul, 333ul})
    {
        Envelope alone[kCount];
        Envelope together[kCount];
        std::vector<std::vector<float>> expected(kCount, std::vector<float>(triggers.size()));
        std::vector<std::vector<float>> actual(kCount, std::vector<float>(triggers.size()));
        for (int k = 0; k < kCount; ++k)
        {
            alone[k].init(1, kRate);
            together[k].init(1, kRate);
        }
        for (unsigned long pos = 0; pos < triggers.size(); pos += slice)
        {
            const unsigned long n = std::min(slice, triggers.size() - pos);
            Envelope::Call calls[kCount];
            for (int k = 0; k < kCount; ++k)
            {
                alone[k].process(expected[k].data() + pos, triggers.data() + pos, peaks.data() + pos, n,
                                 &attacks[k], &decays[k], Envelope::Curve::Linear);
                calls[k] = {&together[k], actual[k].data() + pos, peaks.data() + pos, attacks[k], decays[k]};
            }
            Envelope::processTogether(calls, kCount, triggers.data() + pos, n);
        }
        for (int k = 0; k < kCount; ++k)
        {
            EXPECT_EQ(actual[k], expected[k]) << "envelope " << k << ", slices of " << slice;
            EXPECT_EQ(together[k].getLevel(), alone[k].getLevel());
        }
    }
}

TEST(EnvelopeTest, VelocityScalesThePeakButNotTheTimes)
{
    Envelope envelope;
    envelope.init(1, kRate);
    const float velocity = 64.0f / 127.0f;
    std::vector<float> triggers(15000, 0.0f);
    std::vector<float> peaks(15000, velocity);
    triggers[0] = 1.0f;

    const auto out = runEnvelope(envelope, triggers, peaks, 8.0f, 300.0f);

    EXPECT_NEAR(std::sqrt(out[191]), velocity * 0.5, 1e-5);
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), velocity * velocity, 1e-6);
    EXPECT_NEAR(std::sqrt(out[383 + 7200]), velocity * 0.5, 1e-4);
    EXPECT_EQ(out[383 + 14410], 0.0f);
}

TEST(EnvelopeTest, RetriggerDuringDecay)
{
    // A trigger at sample 0 with peak 1 (8 ms attack, 100 ms decay = 4800 samples), then a second
    // trigger at sample 2783, where the line has fallen to 0.5.
    struct Case
    {
        const char* name;
        float secondPeak;
        // The line k + 1 samples after the second trigger, from the level just before it.
        std::function<double(double, unsigned long)> lineAfter;
    };
    const Case cases[] = {
        // Higher peak: the attack restarts from the current level, it never drops to 0 first.
        {"higher peak restarts the attack from the level", 1.0f,
         [](double level, unsigned long k) { return level + (k + 1) / 384.0; }},
        // Lower peak: no attack, the decay carries on with the new peak's slope.
        {"lower peak keeps decaying at its own slope", 0.25f,
         [](double level, unsigned long k) { return level - (k + 1) * 0.25 / 4800.0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Envelope envelope;
        envelope.init(1, kRate);
        std::vector<float> triggers(3000, 0.0f);
        std::vector<float> peaks(3000, 1.0f);
        triggers[0] = 1.0f;
        triggers[2783] = 1.0f;
        std::fill(peaks.begin() + 2783, peaks.end(), c.secondPeak);

        const auto out = runEnvelope(envelope, triggers, peaks, 8.0f, 100.0f);

        const double level = std::sqrt(out[2782]);
        EXPECT_NEAR(level, 0.5 + 1.0 / 4800.0, 1e-4);
        // 150 samples: short of the higher peak, which the restarted attack reaches after 191.
        for (unsigned long k = 0; k < 150; ++k)
        {
            ASSERT_NEAR(std::sqrt(out[2783 + k]), c.lineAfter(level, k), 1e-4) << "sample " << 2783 + k;
        }
    }
}

TEST(EnvelopeTest, EdgesTimesAndClear)
{
    Envelope envelope;
    envelope.init(1, kRate);
    std::vector<float> high(200, 1.0f);
    std::vector<float> peaks(200, 0.8f);

    // A trigger held high starts one attack only: with a zero attack it jumps to the peak at once
    // and then decays without restarting.
    auto out = runEnvelope(envelope, high, peaks, 0.0f, 10.0f);
    EXPECT_NEAR(out[0], 0.64f, 1e-6);
    EXPECT_NEAR(std::sqrt(out[1]), 0.8 - 0.8 / 480.0, 1e-6);
    EXPECT_LT(out[199], out[100]);

    // Zero decay: gone on the first decaying sample (the gate must open again for a new edge).
    std::vector<float> low(10, 0.0f);
    runEnvelope(envelope, low, peaks, 0.0f, 0.0f);
    EXPECT_EQ(envelope.getLevel(), 0.0f);
    out =
        runEnvelope(envelope, std::vector<float>{1.0f, 0.0f, 0.0f}, std::vector<float>(3, 0.8f), 0.0f, 0.0f);
    EXPECT_NEAR(out[0], 0.64f, 1e-6);
    EXPECT_EQ(out[1], 0.0f);

    // clear() silences a sounding envelope; init() does too.
    out = runEnvelope(envelope, std::vector<float>{0.0f, 1.0f}, std::vector<float>(2, 1.0f), 8.0f, 100.0f);
    EXPECT_GT(envelope.getLevel(), 0.0f);
    envelope.clear();
    EXPECT_EQ(envelope.getLevel(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Oscillator

TEST(LegacyOscillatorTest, WaveformsFollowThePhase)
{
    // 480 Hz at 48 kHz: the phase of sample i is i / 100, one cycle per 100 samples.
    const auto cosine = [](double phase, double) { return std::cos(2.0 * kPi * phase); };
    const auto tri = [](double phase, double) { return 1.0 - 4.0 * std::min(phase, 1.0 - phase); };
    const auto morph = [&](double phase, double w)
    { return cosine(phase, w) * (1.0 - w) * (1.0 - w) + tri(phase, w) * w * w; };
    struct Case
    {
        int waveform;
        float morph;
        std::function<double(double, double)> expected;
    };
    const Case cases[] = {
        {0, 0.0f, [](double phase, double) { return std::sin(2.0 * kPi * phase); }},
        {1, 0.0f, cosine},
        {2, 0.0f, tri},
        {3, 0.0f, [](double phase, double) { return 2.0 * phase - 1.0; }},
        {4, 0.0f, [](double phase, double) { return phase >= 0.5 ? 1.0 : -1.0; }},
        {5, 0.0f, morph}, // pure cosine
        {5, 0.5f, morph}, // a quarter of each
        {5, 1.0f, morph}, // pure triangle
        {9, 0.0f, [](double phase, double) { return phase; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "waveform " << c.waveform << ", morph " << c.morph);
        LegacyOscillator oscillator;
        oscillator.init(1, kRate);
        oscillator.setWaveform(c.waveform);
        std::vector<float> frequency(kSlice, 480.0f);
        std::vector<float> w(kSlice, c.morph);
        LegacyOscillator::OscParameters p;
        p.frequencyBuffer = frequency.data();
        p.useFrequencyBuffer = true;
        p.morph = w.data();

        std::vector<float> out(3 * kSlice);
        for (unsigned long pos = 0; pos < out.size(); pos += kSlice)
        {
            // The oscillator is mono: any channel renders the same phase.
            oscillator.process(out.data() + pos, kSlice, 1, p);
        }
        for (unsigned long i = 0; i < out.size(); ++i)
        {
            const double phase = (i % 100) / 100.0;
            if (c.waveform == 4 && (i % 50) == 0)
            {
                continue; // the square's edges sit exactly on a rounding boundary
            }
            ASSERT_NEAR(out[i], c.expected(phase, c.morph), 2e-5) << "sample " << i;
        }
    }

    // The morph's squared weights: at w = 0.5 phase 0 (cosine 1, triangle 1) gives 0.5.
    LegacyOscillator oscillator;
    oscillator.init(1, kRate);
    oscillator.setWaveform(LegacyOscillator::CosineTriangleMorph);
    std::vector<float> w(4, 0.5f);
    LegacyOscillator::OscParameters p;
    p.frequency = 480.0f;
    p.morph = w.data();
    float out[4];
    oscillator.process(out, 4, 0, p);
    EXPECT_NEAR(out[0], 0.5f, 1e-7);
}

// ---------------------------------------------------------------------------------------------
// Kick voice

// Inputs of one kick run, per sample for the whole run.
struct KickInputs
{
    explicit KickInputs(unsigned long length)
        : triggers(length, 0.0f), velocities(length, 1.0f), punch(length, 50.0f * 0.36f + 12.0f),
          waveform(length, 0.0f), hardness(length, 0.0f), tune(length, pitchOf(37.0)), body(length, -15.0f),
          impact(length, -3.0f), volume(length, 0.0f)
    {
    }

    unsigned long size() const { return triggers.size(); }

    void trigger(unsigned long at, float velocity)
    {
        triggers[at] = 1.0f;
        std::fill(velocities.begin() + static_cast<long>(at), velocities.end(), velocity);
    }

    std::vector<float> triggers, velocities, punch, waveform, hardness, tune, body, impact, volume;
    float punchDecayMs = 80.0f;
    float decayMs = 300.0f;
};

std::vector<float> renderKick(AnalogKick& kick, const KickInputs& in, unsigned long slice,
                              const std::function<void(unsigned long)>& afterSlice = {})
{
    std::vector<float> out(in.size(), 0.0f);
    for (unsigned long pos = 0; pos < in.size(); pos += slice)
    {
        const unsigned long n = std::min(slice, in.size() - pos);
        AnalogKick::Inputs at;
        at.triggers = in.triggers.data() + pos;
        at.velocities = in.velocities.data() + pos;
        at.punchAmount = in.punch.data() + pos;
        at.waveform = in.waveform.data() + pos;
        at.hardness = in.hardness.data() + pos;
        at.tune = in.tune.data() + pos;
        at.body = in.body.data() + pos;
        at.impact = in.impact.data() + pos;
        at.volume = in.volume.data() + pos;
        at.punchDecayMs = in.punchDecayMs;
        at.decayMs = in.decayMs;
        at.impactTune = in.tune[pos];
        kick.render(out.data() + pos, at, n);
        if (afterSlice)
        {
            afterSlice(pos + n);
        }
    }
    return out;
}

// An independent model of the voice written from the signal-flow description, in double
// precision where the voice's figures allow it: oscillators as plain phase accumulators, gains as
// 10^(dB / 20). Only the envelope's line is kept in float, because the sample on which a line
// meets its peak is a matter of float rounding.
class ReferenceKick
{
public:
    std::vector<double> render(const KickInputs& in, unsigned long slice)
    {
        std::vector<double> out(in.size(), 0.0);
        for (unsigned long pos = 0; pos < in.size(); pos += slice)
        {
            const unsigned long n = std::min(slice, in.size() - pos);
            renderSlice(in, pos, n, out);
        }
        return out;
    }

private:
    struct Line
    {
        float level = 0.0f;
        bool gate = false;
        float peak = 0.0f;
        bool attack = false;
        float upper = 1.0f;

        double next(float trigger, float newPeak, double attackMs, double decayMs)
        {
            const bool high = trigger > 0.0f;
            if (high && !gate)
            {
                attack = true;
                peak = newPeak;
            }
            double step = 0.0;
            if (attack && peak > level)
            {
                step = peak * 1000.0 / (kRate * attackMs);
                upper = peak;
            }
            else
            {
                attack = false;
                step = level == 0.0f ? 0.0 : -peak * 1000.0 / (kRate * decayMs);
            }
            gate = high;
            level = std::clamp(static_cast<float>(level + static_cast<float>(step)), 0.0f, upper);
            return static_cast<double>(level) * level;
        }
    };

    static double hertz(double note) { return 8.175799 * std::pow(2.0, note / 12.0); }
    static double decibels(double db) { return std::pow(10.0, db / 20.0); }

    void renderSlice(const KickInputs& in, unsigned long pos, unsigned long n, std::vector<double>& out)
    {
        if (amplitude.level == 0.0f)
        {
            bool restart = false;
            for (unsigned long i = pos; i < pos + n; ++i)
            {
                const bool high = in.triggers[i] > 0.0f;
                restart = restart || (high && !gate);
                gate = high;
            }
            if (restart)
            {
                bodyPhase = octavePhase = impactPhase = 0.0;
            }
        }
        for (Line* line : {&pitch, &amplitude, &click, &impact})
        {
            line->upper = 1.0f;
        }
        const double impactBase = 3.0 * hertz(in.tune[pos]) / (kRate / 2.0);

        for (unsigned long i = pos; i < pos + n; ++i)
        {
            const float t = in.triggers[i];
            const float v = in.velocities[i];
            const double w = in.waveform[i];
            const double note = in.tune[i] + pitch.next(t, 1.0f, 8.0, in.punchDecayMs) * in.punch[i];
            const double drive = 1.0 + 50.0 * std::pow(in.hardness[i] / 100.0, 2.0);

            const double bodyWave = morph(bodyPhase, w);
            const double octaveWave = morph(octavePhase, w) * decibels(in.body[i]);
            bodyPhase = wrap(bodyPhase + hertz(note) / kRate);
            octavePhase = wrap(octavePhase + hertz(note + 12.0) / kRate);
            const double body =
                std::tanh((bodyWave + octaveWave) * drive) * amplitude.next(t, v, 8.0, in.decayMs);

            const double clickSemitones = 36.0 * click.next(t, v, 1.0, 55.0);
            const double impactWave = std::tanh(std::cos(2.0 * kPi * impactPhase) * drive);
            impactPhase = wrap(impactPhase + impactBase * std::pow(2.0, clickSemitones / 12.0) / kRate);
            const double impactLayer = impactWave * impact.next(t, v, 1.0, 190.0) * decibels(in.impact[i]);

            out[i] = (body + impactLayer) * decibels(in.volume[i]) * 0.767359;
        }
    }

    static double wrap(double phase) { return phase - std::floor(phase); }
    static double morph(double phase, double w)
    {
        const double tri = 1.0 - 4.0 * std::min(phase, 1.0 - phase);
        return std::cos(2.0 * kPi * phase) * (1.0 - w) * (1.0 - w) + tri * w * w;
    }

    Line pitch, amplitude, click, impact;
    double bodyPhase = 0.0, octavePhase = 0.0, impactPhase = 0.0;
    bool gate = false;
};

class KickVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { kick.init(1, kRate); }
    AnalogKick kick;
};

TEST_F(KickVoiceTest, MatchesTheSignalFlowModel)
{
    struct Case
    {
        const char* name;
        unsigned long length;
        unsigned long slice;
        std::function<void(KickInputs&)> setup;
    };
    const auto ramp = [](std::vector<float>& v, float from, float to)
    {
        for (unsigned long i = 0; i < v.size(); ++i)
        {
            v[i] = from + (to - from) * static_cast<float>(i) / static_cast<float>(v.size());
        }
    };
    const Case cases[] = {
        {"defaults, velocity 1", 20000, 64, [](KickInputs& in) { in.trigger(0, 1.0f); }},
        {"hard, triangle, velocity 64/127, odd slices", 20000, 37,
         [](KickInputs& in)
         {
             std::fill(in.hardness.begin(), in.hardness.end(), 100.0f);
             std::fill(in.waveform.begin(), in.waveform.end(), 1.0f);
             in.trigger(5, 64.0f / 127.0f);
         }},
        {"half morph, no punch, trigger mid-slice", 12000, 64,
         [](KickInputs& in)
         {
             std::fill(in.waveform.begin(), in.waveform.end(), 0.5f);
             std::fill(in.punch.begin(), in.punch.end(), 12.0f);
             std::fill(in.hardness.begin(), in.hardness.end(), 40.0f);
             in.trigger(40, 1.0f);
         }},
        {"retrigger in the tail, then from silence", 26000, 64,
         [](KickInputs& in)
         {
             in.decayMs = 200.0f;
             in.punchDecayMs = 500.0f;
             in.trigger(0, 1.0f);
             in.trigger(4000, 0.7f);  // amplitude still up: phases run on
             in.trigger(15010, 0.9f); // body and impact at rest, pitch line still falling
         }},
        {"long body outlasting the impact, retriggered", 50000, 64,
         [](KickInputs& in)
         {
             // A high tune and a loud impact make the impact layer's slow phase visible: it has
             // to keep moving while only the body sounds.
             in.decayMs = 1000.0f;
             std::fill(in.tune.begin(), in.tune.end(), pitchOf(100.0));
             std::fill(in.impact.begin(), in.impact.end(), 0.0f);
             in.trigger(0, 1.0f);
             in.trigger(43200, 1.0f);
         }},
        {"parameters moving within slices", 16000, 64,
         [&](KickInputs& in)
         {
             ramp(in.body, -18.0f, 0.0f);
             ramp(in.impact, -36.0f, 0.0f);
             ramp(in.volume, -6.0f, 6.0f);
             ramp(in.hardness, 0.0f, 100.0f);
             ramp(in.tune, pitchOf(30.0), pitchOf(90.0));
             ramp(in.punch, 12.0f, 48.0f);
             in.trigger(0, 1.0f);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KickInputs in(c.length);
        c.setup(in);
        AnalogKick voice;
        voice.init(1, kRate);
        const auto out = renderKick(voice, in, c.slice);
        ReferenceKick model;
        const auto expected = model.render(in, c.slice);

        double worst = 0.0;
        unsigned long worstAt = 0;
        double loudest = 0.0;
        for (unsigned long i = 0; i < out.size(); ++i)
        {
            const double error = std::abs(out[i] - expected[i]);
            if (error > worst)
            {
                worst = error;
                worstAt = i;
            }
            loudest = std::max(loudest, std::abs(expected[i]));
        }
        EXPECT_GT(loudest, 0.2);
        EXPECT_LT(worst, 2e-4) << "at sample " << worstAt << ": " << out[worstAt] << " vs "
                               << expected[worstAt];
    }
}

TEST_F(KickVoiceTest, AmplitudeEnvelopeShapeAndVelocity)
{
    KickInputs in(16000);
    in.trigger(0, 64.0f / 127.0f);
    std::vector<float> amplitude(in.size()), click(in.size()), impact(in.size());
    renderKick(kick, in, 1,
               [&](unsigned long end)
               {
                   amplitude[end - 1] = kick.getAmplitudeEnvelope().getLevel();
                   click[end - 1] = kick.getClickEnvelope().getLevel();
                   impact[end - 1] = kick.getImpactEnvelope().getLevel();
               });
    const float velocity = 64.0f / 127.0f;
    // The velocity sets the peak of the amplitude, click and impact lines; the pitch line ignores it.
    EXPECT_NEAR(*std::max_element(amplitude.begin(), amplitude.end()), velocity, 1e-6);
    EXPECT_NEAR(*std::max_element(click.begin(), click.end()), velocity, 1e-6);
    EXPECT_NEAR(*std::max_element(impact.begin(), impact.end()), velocity, 1e-6);
    EXPECT_NEAR(amplitude[191], velocity * 0.5f, 1e-5); // 8 ms attack
    EXPECT_NEAR(click[23], velocity * 0.5f, 1e-5);      // 1 ms attack
    EXPECT_NEAR(amplitude[383 + 7200], velocity * 0.5f, 1e-4);
    EXPECT_EQ(amplitude[383 + 14410], 0.0f);
    EXPECT_NEAR(kick.getPitchEnvelope().getPeak(), 1.0f, 0.0f);
}

TEST_F(KickVoiceTest, PunchSetsTheSweepHeight)
{
    // At the top of the 8 ms pitch attack the body sits KickPunch * 0.36 + 12 semitones above the
    // tune and the octave oscillator another 12 above; afterwards both fall back to the tune.
    for (const float punch : {0.0f, 50.0f, 100.0f})
    {
        SCOPED_TRACE(::testing::Message() << "KickPunch " << punch);
        AnalogKick voice;
        voice.init(1, kRate);
        KickInputs in(384 + 9000);
        std::fill(in.punch.begin(), in.punch.end(), punch * 0.36f + 12.0f);
        in.trigger(0, 1.0f);
        std::vector<float> body, octave;
        renderKick(voice, in, 1,
                   [&](unsigned long)
                   {
                       body.push_back(voice.getBodyFrequency()[0]);
                       octave.push_back(voice.getOctaveFrequency()[0]);
                   });
        const auto top = std::max_element(body.begin(), body.end()) - body.begin();
        EXPECT_GE(top, 383);
        EXPECT_LE(top, 384);
        const double semitones = 12.0 * std::log2(body[top] / 37.0);
        EXPECT_NEAR(semitones, punch * 0.36 + 12.0, 1e-3);
        EXPECT_NEAR(octave[top] / body[top], 2.0, 1e-5);
        // 80 ms punch decay.
        EXPECT_NEAR(body.back(), 37.0, 1e-3);
    }
}

TEST_F(KickVoiceTest, AKickFromSilenceRestartsThePhases)
{
    // Two kicks from silence, the second in a later slice: the second repeats the first exactly.
    // The phases restart from the start of the slice, so both notes sit at the same place in theirs.
    constexpr unsigned long kSecond = 480 * kSlice;
    KickInputs in(kSecond + 10000);
    in.decayMs = 200.0f;
    in.trigger(10, 1.0f);
    in.trigger(kSecond + 10, 1.0f);
    const auto out = renderKick(kick, in, kSlice);
    for (unsigned long i = 0; i < 10000; ++i)
    {
        ASSERT_EQ(out[kSecond + i], out[i]) << "sample " << i;
    }
    // (A retrigger while the amplitude line is still up must not restart them: see the model's
    // retrigger cases above.)
}

TEST_F(KickVoiceTest, StaysSilentWithoutTriggers)
{
    KickInputs in(4096);
    const auto out = renderKick(kick, in, kSlice);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
    EXPECT_TRUE(kick.getAmplitudeEnvelope().isIdle());
}
} // namespace

// The kick's passes have a build per vector level, picked by the machine's level. The exact
// arithmetic's must give the same bits at every level this machine runs, and the fast one's stay
// within its bound of the exact render with the kick on the same sample, as on the machine the sound
// was made on.
TEST(KickVectorLevels, EveryLevelKeepsTheExactBitsAndTheFastBound)
{
    KickInputs in(24000);
    std::fill(in.hardness.begin(), in.hardness.end(), 100.0f);
    std::fill(in.waveform.begin(), in.waveform.end(), 0.3f);
    in.trigger(5, 1.0f);
    in.trigger(15000, 0.6f);
    auto render = [&](AnalogKick::Arithmetic arithmetic, VectorClones::Level level)
    {
        VectorClones::use(level);
        AnalogKick::setArithmetic(arithmetic);
        AnalogKick voice;
        voice.init(1, kRate);
        return renderKick(voice, in, 64);
    };
    const auto restoreArithmetic = AnalogKick::getArithmetic();
    const auto exact = render(AnalogKick::Arithmetic::Exact, VectorClones::Level::Baseline);
    for (auto level : {VectorClones::Level::Baseline, VectorClones::Level::Avx2,
                       VectorClones::Level::X86_64_V3, VectorClones::Level::X86_64_V4})
    {
        if (level > VectorClones::supported())
            break;
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_EQ(render(AnalogKick::Arithmetic::Exact, level), exact);
        const auto fast = render(AnalogKick::Arithmetic::Fast, level);
        float worst = 0.0f;
        for (size_t i = 0; i < fast.size(); ++i)
            worst = std::max(worst, std::abs(fast[i] - exact[i]));
        EXPECT_LT(worst, 3.2e-5f);
        EXPECT_EQ(std::find_if(fast.begin(), fast.end(), [](float x) { return x != 0.0f; }) - fast.begin(),
                  std::find_if(exact.begin(), exact.end(), [](float x) { return x != 0.0f; }) -
                      exact.begin());
    }
    VectorClones::use(VectorClones::supported());
    AnalogKick::setArithmetic(restoreArithmetic);
}
