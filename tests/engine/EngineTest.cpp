#include "AllocationCounter.h"
#include "KorvenBrimvaleDSPKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Brimvale;

namespace
{

// Plays the kernel the way the processor does: the host buffer is shared by input and main
// output, the host position is copied in before every block, and every slice is processed for
// bus 0 and then bus 1.
class Host
{
public:
    explicit Host(KorvenBrimvaleDSPKernel& k, int channelCount = 2, double rate = 48000.0)
        : kernel(k), channels(channelCount), sampleRate(rate)
    {
        kernel.init(channels, sampleRate);
        kernel.setup();
    }

    // Renders `total` samples in host blocks of `block` samples; each block may be cut into
    // slices at the given offsets. Input comes from `input(sampleIndex)`.
    void render(unsigned long total, unsigned long block, std::vector<unsigned long> cuts = {})
    {
        for (unsigned long done = 0; done < total; done += block)
        {
            const unsigned long n = std::min(block, total - done);
            mainL.assign(n, 0.0f);
            mainR.assign(n, 0.0f);
            secondL.assign(n, 0.0f);
            secondR.assign(n, 0.0f);
            for (unsigned long i = 0; i < n; ++i)
            {
                mainL[i] = mainR[i] = input ? input(position + i) : 0.0f;
            }
            inputLog.insert(inputLog.end(), mainL.begin(), mainL.end());

            BufferList mainBus{mainL.data(), channels > 1 ? mainR.data() : nullptr};
            BufferList secondBus{secondL.data(), channels > 1 && secondBusStereo ? secondR.data() : nullptr};
            kernel.setBuffers({&mainBus}, {&mainBus, &secondBus});
            kernel.musicalContext.tempo = tempo;
            kernel.musicalContext.positionInQuarterNotes =
                startQuarterNotes + static_cast<double>(position) * tempo / 60.0 / sampleRate;
            kernel.transportState.playing = playing;
            kernel.transportState.samplePosition = static_cast<double>(position);

            unsigned long start = 0;
            std::vector<unsigned long> edges = cuts;
            edges.push_back(n);
            for (unsigned long end : edges)
            {
                end = std::min(end, n);
                if (end <= start)
                {
                    continue;
                }
                if (beforeSlice)
                {
                    beforeSlice(position + start);
                }
                kernel.process(end - start, start, 0);
                kernel.process(end - start, start, 1);
                start = end;
            }
            mainLog.insert(mainLog.end(), mainL.begin(), mainL.end());
            mainRightLog.insert(mainRightLog.end(), mainR.begin(), mainR.end());
            kickLog.insert(kickLog.end(), secondL.begin(), secondL.end());
            kickRightLog.insert(kickRightLog.end(), secondR.begin(), secondR.end());
            position += n;
        }
    }

    KorvenBrimvaleDSPKernel& kernel;
    int channels;
    double sampleRate;
    double tempo = 120.0;
    double startQuarterNotes = 0.0;
    bool playing = true;
    bool secondBusStereo = true;
    unsigned long position = 0;
    std::function<float(unsigned long)> input;
    std::function<void(unsigned long)> beforeSlice;

    std::vector<float> mainL, mainR, secondL, secondR;
    std::vector<float> inputLog, mainLog, mainRightLog, kickLog, kickRightLog;
};

// Sample indices where a kick starts: a non-zero sample after silence.
std::vector<unsigned long> onsets(const std::vector<float>& signal)
{
    std::vector<unsigned long> found;
    for (unsigned long i = 0; i < signal.size(); ++i)
    {
        if (signal[i] != 0.0f && (i == 0 || signal[i - 1] == 0.0f))
        {
            found.push_back(i);
        }
    }
    return found;
}

float peakOf(const std::vector<float>& signal, unsigned long from, unsigned long to)
{
    float peak = 0.0f;
    for (unsigned long i = from; i < std::min(to, static_cast<unsigned long>(signal.size())); ++i)
    {
        peak = std::max(peak, std::fabs(signal[i]));
    }
    return peak;
}

void setAllSteps(KorvenBrimvaleDSPKernel& kernel, float value)
{
    for (unsigned long step = Step01; step <= Step16; ++step)
    {
        kernel.setParameter(step, value);
    }
}

constexpr unsigned long kBeat = 24000; // samples per beat at 120 BPM, 48 kHz

} // namespace

TEST(Engine, DefaultStepsFireOnEveryBeatAndReachBothOutputs)
{
    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    host.render(4 * kBeat - 100, 512);

    // The clock advances its position before it looks at it, so a tick lands on the sample whose
    // following position reaches the step boundary; only the very first step, where the clock
    // has no previous tick, fires on sample 0.
    EXPECT_EQ(onsets(host.kickLog), (std::vector<unsigned long>{0, kBeat - 1, 2 * kBeat - 1, 3 * kBeat - 1}));

    // Silent input: the main output is the kick alone, on both channels and both buses.
    EXPECT_EQ(host.mainLog, host.kickLog);
    EXPECT_EQ(host.mainRightLog, host.kickLog);
    EXPECT_EQ(host.kickRightLog, host.kickLog);
    EXPECT_GT(peakOf(host.kickLog, 0, kBeat), 0.1f);
}

TEST(Engine, SilentInputWithoutStepsIsExactlySilent)
{
    KorvenBrimvaleDSPKernel kernel;
    setAllSteps(kernel, 0.0f);
    Host host(kernel);
    host.render(2 * kBeat, 480);
    EXPECT_EQ(peakOf(host.mainLog, 0, host.mainLog.size()), 0.0f);
    EXPECT_EQ(peakOf(host.kickLog, 0, host.kickLog.size()), 0.0f);
}

TEST(Engine, StoppedTransportFiresNoStep)
{
    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    host.playing = false;
    host.render(2 * kBeat, 512);
    EXPECT_TRUE(onsets(host.kickLog).empty());
}

TEST(Engine, TriggerParameterFiresOncePerPressAtTheNextSlice)
{
    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    host.playing = false;

    host.render(1024, 512);
    kernel.setParameter(Trigger, 1.0f);
    host.render(kBeat, 512);
    kernel.setParameter(Trigger, 1.0f); // still held: no new trigger
    host.render(kBeat, 512);
    kernel.setParameter(Trigger, 0.0f);
    kernel.setParameter(Trigger, 1.0f);
    host.render(kBeat, 512);

    EXPECT_EQ(onsets(host.kickLog), (std::vector<unsigned long>{1024, 1024 + 2 * kBeat}));
}

TEST(Engine, MidiNotesFireWithTheirVelocityOnlyWhenEnabled)
{
    unsigned char loud[3] = {0x90, 36, 127};
    unsigned char soft[3] = {0x93, 100, 64}; // any channel and pitch
    unsigned char noteOff[3] = {0x90, 36, 0};

    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    host.playing = false;

    kernel.handleMIDIEvent(loud, 0); // MidiNotes is off by default
    host.render(kBeat, 512);
    kernel.setParameter(MidiNotes, 1.0f);
    kernel.handleMIDIEvent(noteOff, 0);
    host.render(kBeat, 512);
    kernel.handleMIDIEvent(loud, 0);
    host.render(kBeat, 512);
    kernel.handleMIDIEvent(soft, 0);
    host.render(kBeat, 512);

    ASSERT_EQ(onsets(host.kickLog), (std::vector<unsigned long>{2 * kBeat, 3 * kBeat}));

    // Envelope peaks follow the velocity and the level follows its square.
    const float loudPeak = peakOf(host.kickLog, 2 * kBeat, 3 * kBeat);
    const float softPeak = peakOf(host.kickLog, 3 * kBeat, 4 * kBeat);
    const float expected = (64.0f / 127.0f) * (64.0f / 127.0f);
    EXPECT_NEAR(softPeak / loudPeak, expected, 2e-3f);
}

TEST(Engine, TriggerAndNoteBeforeOneSliceGiveOneKickWithTheLaterVelocity)
{
    unsigned char soft[3] = {0x90, 36, 64};
    KorvenBrimvaleDSPKernel reference;
    Host referenceHost(reference);
    referenceHost.playing = false;
    reference.setParameter(MidiNotes, 1.0f);
    reference.handleMIDIEvent(soft, 0);
    referenceHost.render(kBeat, 512);

    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    host.playing = false;
    kernel.setParameter(MidiNotes, 1.0f);
    kernel.setParameter(Trigger, 1.0f);
    kernel.handleMIDIEvent(soft, 0);
    host.render(kBeat, 512);

    EXPECT_EQ(host.kickLog, referenceHost.kickLog);
}

TEST(Engine, GrooveDelaysOddSteps)
{
    struct Case
    {
        float groove;
        double expectedOnset;
    };
    // Only step 2 is active; it starts 6000 samples into the bar. Groove 75 delays odd steps
    // by half a step.
    for (const Case& c : {Case{50.0f, 6000.0}, Case{75.0f, 9000.0}})
    {
        KorvenBrimvaleDSPKernel kernel;
        setAllSteps(kernel, 0.0f);
        kernel.setParameter(Step01 + 1, 127.0f);
        kernel.setParameter(Groove, c.groove);
        Host host(kernel);
        host.render(kBeat, 512);
        const std::vector<unsigned long> kicks = onsets(host.kickLog);
        ASSERT_EQ(kicks.size(), 1u) << c.groove;
        EXPECT_NEAR(static_cast<double>(kicks[0]), c.expectedOnset, 1.0) << c.groove;
    }
}

TEST(Engine, GhostModeKeepsTheKickOnlyOnTheSecondOutput)
{
    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel);
    kernel.setParameter(GhostMode, 1.0f);
    host.playing = false;
    host.render(2048, 512); // let the 20 ms ramp finish
    host.playing = true;
    host.position = 0;
    host.mainLog.clear();
    host.kickLog.clear();
    host.inputLog.clear();
    host.input = [](unsigned long i) { return 0.5f * std::sin(0.01f * static_cast<float>(i)); };
    host.render(2 * kBeat - 100, 512);

    EXPECT_EQ(onsets(host.kickLog).size(), 2u);
    // The main output is the ducked input: never louder than the input, and clearly pulled down
    // while the kick sounds.
    for (unsigned long i = 0; i < host.mainLog.size(); ++i)
    {
        ASSERT_LE(std::fabs(host.mainLog[i]), std::fabs(host.inputLog[i]) + 1e-6f) << i;
    }
    EXPECT_LT(peakOf(host.mainLog, 1000, 3000), 0.3f * peakOf(host.inputLog, 1000, 3000));
}

TEST(Engine, DucksTheInputAndMixesTheKickIn)
{
    KorvenBrimvaleDSPKernel kernel;
    setAllSteps(kernel, 0.0f);
    kernel.setParameter(Step01, 127.0f);
    Host host(kernel);
    host.input = [](unsigned long) { return 0.25f; };
    host.render(4 * kBeat - 100, 256);

    // The ducker starts fully ducked and releases (100 ms) while the kick holds it down; once the
    // kick has faded the input comes back whole.
    EXPECT_NEAR(host.mainLog.back() - host.kickLog.back(), 0.25f, 1e-4f);
    const std::vector<float>& out = host.mainLog;
    float deepest = 1.0f;
    for (unsigned long i = 2000; i < 6000; ++i)
    {
        deepest = std::min(deepest, (out[i] - host.kickLog[i]) / 0.25f);
    }
    EXPECT_LT(deepest, 0.2f);
}

TEST(Engine, MonoLayoutAndNarrowSecondBus)
{
    KorvenBrimvaleDSPKernel kernel;
    Host host(kernel, 1);
    host.secondBusStereo = false;
    host.render(kBeat - 100, 512);
    EXPECT_EQ(onsets(host.kickLog), (std::vector<unsigned long>{0}));
    EXPECT_EQ(host.mainLog, host.kickLog);
    // Right channels are not touched.
    EXPECT_EQ(peakOf(host.mainRightLog, 0, kBeat), 0.0f);
    EXPECT_EQ(peakOf(host.kickRightLog, 0, kBeat), 0.0f);
}

TEST(Engine, SlicesCutInsideABlockRenderLikeWholeBlocks)
{
    // Every slice's parameter buffers are filled from index 0, wherever the slice starts in the
    // host block; reading them at the block offset would pick up stale ramp values.
    struct Render
    {
        std::vector<float> main, kick;
    };
    const auto run = [](std::vector<unsigned long> cuts)
    {
        KorvenBrimvaleDSPKernel kernel;
        Host host(kernel);
        host.input = [](unsigned long i) { return 0.3f * std::sin(0.003f * static_cast<float>(i)); };
        host.beforeSlice = [&kernel](unsigned long at)
        {
            if (at == 4096)
            {
                kernel.setParameter(KickVolume, -20.0f);
                kernel.setParameter(CompressorMakeUp, 6.0f);
            }
        };
        // One kick, which starts at sample 0 in both renders: a kick restarts its phases from
        // the start of the slice it fires in, so a later kick would differ by where its slice begins.
        host.render(kBeat - 1000, 512, std::move(cuts));
        return Render{host.mainLog, host.kickLog};
    };
    const Render whole = run({});
    const Render cut = run({100, 300, 301});
    ASSERT_EQ(whole.main.size(), cut.main.size());
    for (unsigned long i = 0; i < whole.main.size(); ++i)
    {
        ASSERT_NEAR(whole.kick[i], cut.kick[i], 1e-5f) << i;
        // The ducker measures in chunks that restart with every slice, which moves its gain by a
        // hair; a misread make-up ramp would be off by decibels.
        ASSERT_NEAR(whole.main[i], cut.main[i], 2e-3f) << i;
    }
}

TEST(Engine, MetersPublishKickAndSourcePeaks)
{
    // The source meter reads the ducked input before the make-up gain: its reading is that of the
    // main output with the make-up taken off again.
    for (const float makeUp : {0.0f, 12.0f, -6.0f})
    {
        SCOPED_TRACE(::testing::Message() << "make-up " << makeUp << " dB");
        KorvenBrimvaleDSPKernel kernel;
        Host host(kernel);
        kernel.setParameter(GhostMode, 1.0f);
        kernel.setParameter(CompressorMakeUp, makeUp);
        host.input = [](unsigned long) { return 0.5f; };
        host.render(4096, 512); // both 20 ms ramps end long before the meters' last 1024 samples

        const auto reading = [](float peak)
        { return std::max(20.0f * std::log10(std::max(peak, 1e-6f)) + 100.0f, 0.0f); };
        const unsigned long end = host.kickLog.size();
        const float kickReading = reading(peakOf(host.kickLog, end - 1024, end));
        const float sourceReading = reading(peakOf(host.mainLog, end - 1024, end)) - makeUp;
        EXPECT_NEAR(kernel.getValueSlot(KickPeak), (kickReading - 60.0f) / 40.0f, 1e-3f);
        EXPECT_NEAR(kernel.getValueSlot(SourcePeak), sourceReading, 1e-2f);
        EXPECT_GT(kernel.getValueSlot(SourcePeak), 50.0f);
    }
}

TEST(Engine, HiddenMetersShowTheAudioSinceTheyWereShownAgain)
{
    // Two kernels play the same session; one keeps its meters shown, the other hides them while the
    // transport stops after a loud kick, and shows them again a second later. Shown again, it must
    // not show that kick: its first reading is of the audio since, and from a full window (1024
    // samples) on both read the same.
    KorvenBrimvaleDSPKernel shownKernel;
    KorvenBrimvaleDSPKernel hiddenKernel;
    Host shown(shownKernel);
    Host hidden(hiddenKernel);
    for (Host* host : {&shown, &hidden})
    {
        host->input = [](unsigned long i) { return (i / 7) % 2 == 0 ? 0.5f : -0.5f; };
        host->render(kBeat + 1024, 64); // ends just after the second beat's kick
        host->playing = false;
    }
    hiddenKernel.modulationFeedbackEnabled = false;
    shown.render(48000, 64);
    hidden.render(48000, 64);
    ASSERT_GT(peakOf(shown.kickLog, kBeat, kBeat + 1024), 0.1f);
    ASSERT_EQ(peakOf(shown.kickLog, shown.kickLog.size() - 1024, shown.kickLog.size()), 0.0f);

    hiddenKernel.modulationFeedbackEnabled = true;
    for (unsigned long done = 0; done < 2048; done += 64)
    {
        SCOPED_TRACE(::testing::Message() << done << " samples after showing");
        shown.render(64, 64);
        hidden.render(64, 64);
        EXPECT_EQ(hiddenKernel.getValueSlot(KickPeak), shownKernel.getValueSlot(KickPeak));
        if (done + 64 >= 1024)
            EXPECT_EQ(hiddenKernel.getValueSlot(SourcePeak), shownKernel.getValueSlot(SourcePeak));
        else
            EXPECT_NEAR(hiddenKernel.getValueSlot(SourcePeak), 20.0f * std::log10(0.5f) + 100.0f, 1e-3f);
    }
    EXPECT_EQ(shown.mainLog, hidden.mainLog);
    EXPECT_EQ(shown.kickLog, hidden.kickLog);
}

TEST(Engine, StepsPerBeatTableSetsTheStepLength)
{
    // Only step 2 is on, so the one kick of the first beat starts one step into it: a beat divided
    // by the table's entry {2, 3, 4, 6, 8}, the triplet divisions included (to within the sample
    // the clock looks ahead, as in GrooveDelaysOddSteps).
    const unsigned long stepsPerBeat[] = {2, 3, 4, 6, 8};
    for (unsigned long index = 0; index < 5; ++index)
    {
        SCOPED_TRACE(::testing::Message() << "StepsPerBeat " << index);
        KorvenBrimvaleDSPKernel kernel;
        Host host(kernel);
        setAllSteps(kernel, 0.0f);
        kernel.setParameter(Step01 + 1, 127.0f);
        kernel.setParameter(StepsPerBeat, static_cast<float>(index));
        host.render(kBeat, 512);
        const std::vector<unsigned long> kicks = onsets(host.kickLog);
        ASSERT_EQ(kicks.size(), 1u);
        EXPECT_NEAR(static_cast<double>(kicks[0]), static_cast<double>(kBeat / stepsPerBeat[index]), 1.0);
    }
}

TEST(Engine, PunchSetsTheSweepHeightAboveTheTune)
{
    // KickPunch 0 ... 100 % sweeps the body from KickPunch * 0.36 + 12 semitones above the tune
    // back down to it. Rendered one sample per slice to follow the body's frequency.
    for (const float punch : {0.0f, 50.0f, 100.0f})
    {
        SCOPED_TRACE(::testing::Message() << "KickPunch " << punch);
        KorvenBrimvaleDSPKernel kernel;
        Host host(kernel);
        host.playing = false;
        setAllSteps(kernel, 0.0f);
        kernel.setParameter(KickPunch, punch);
        host.render(2048, 512); // the 20 ms ramp ends
        kernel.setParameter(Trigger, 1.0f);
        std::vector<float> body;
        for (int i = 0; i < 10000; ++i)
        {
            host.render(1, 1);
            body.push_back(kernel.getKick().getBodyFrequency()[0]);
        }
        const float top = *std::max_element(body.begin(), body.end());
        const float tune = body.back(); // the sweep has decayed
        EXPECT_NEAR(12.0 * std::log2(top / tune), punch * 0.36 + 12.0, 0.01);
    }
}

TEST(Engine, StepsPerBeatAndLengthAreClampedBeforeTheyIndexAnything)
{
    KorvenBrimvaleDSPKernel kernel;
    kernel.updateParameter(StepsPerBeat, 9.0f);
    EXPECT_EQ(kernel.getSequencer().getStepsPerBeat(), 8.0);
    kernel.updateParameter(StepsPerBeat, -3.0f);
    EXPECT_EQ(kernel.getSequencer().getStepsPerBeat(), 2.0);
    kernel.updateParameter(SequenceLength, 40.0f);
    EXPECT_EQ(kernel.getSequencer().getLength(), 16);
    kernel.updateParameter(SequenceLength, std::nanf(""));
    EXPECT_EQ(kernel.getSequencer().getLength(), 1);
    Host host(kernel);
    host.render(kBeat, 512); // must not read outside the steps
}

TEST(Engine, ProcessingAllocatesNothing)
{
    unsigned char note[3] = {0x90, 40, 90};
    KorvenBrimvaleDSPKernel kernel;
    kernel.setParameter(MidiNotes, 1.0f);
    Host host(kernel);
    host.render(512, 512); // first use of every parameter buffer entry

    // Pre-size the host's own logs so that only the kernel can allocate.
    std::vector<float> l(512), r(512), l2(512), r2(512);
    BufferList mainBus{l.data(), r.data()};
    BufferList secondBus{l2.data(), r2.data()};
    std::vector<BufferList*> ins{&mainBus};
    std::vector<BufferList*> outs{&mainBus, &secondBus};

    AllocationCounter::Scope scope;
    for (int block = 0; block < 2000; ++block)
    {
        kernel.setBuffers(ins, outs);
        kernel.musicalContext.tempo = block % 500 == 0 ? 90.0 + block / 100 : kernel.musicalContext.tempo;
        kernel.musicalContext.positionInQuarterNotes = block * 512.0 / 24000.0;
        kernel.transportState.playing = block % 300 < 250;
        if (block % 7 == 0)
        {
            kernel.setParameter(KickTune, 30.0f + static_cast<float>(block % 50));
            kernel.setParameter(CompressorRelease, 50.0f + static_cast<float>(block % 500));
            kernel.setParameter(Step01 + block % 16, static_cast<float>(block % 128));
        }
        if (block % 11 == 0)
        {
            kernel.handleMIDIEvent(note, block);
        }
        kernel.process(200, 0, 0);
        kernel.process(200, 0, 1);
        kernel.process(312, 200, 0);
        kernel.process(312, 200, 1);
    }
    EXPECT_EQ(scope.allocations(), 0u);
}
