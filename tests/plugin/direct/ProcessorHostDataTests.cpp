// What the processor copies from the host into the kernel: transport and parameter values.
#include "RecordingProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Returns the same info on every call, or nothing while available is false. Tests edit info
// between blocks to stand in for a host whose transport moves.
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!available)
            return {};
        return info;
    }

    PositionInfo info;
    bool available = true;
};

// Four cleared channels and no MIDI: only the block's side effects on the kernel are examined.
void processOneBlock(juce::AudioProcessor& processor, int numSamples = 64)
{
    juce::AudioBuffer<float> buffer(4, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}

} // namespace

TEST(ProcessorTransport, CopiesEveryFieldThePlayHeadReports)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    FixedPlayHead playHead;
    playHead.info.setBpm(97.5);
    playHead.info.setPpqPosition(12.25);
    playHead.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{7, 8});
    playHead.info.setIsPlaying(true);
    playHead.info.setTimeInSamples(123456);
    playHead.info.setLoopPoints(juce::AudioPlayHead::LoopPoints{4.0, 20.0});
    processor.setPlayHead(&playHead);

    processOneBlock(processor);

    const auto* kernel = processor.getKernel();
    EXPECT_EQ(kernel->musicalContext.tempo, 97.5);
    EXPECT_EQ(kernel->musicalContext.positionInQuarterNotes, 12.25);
    // The numerator is compared as a double and the denominator as an integer, matching how the
    // kernel holds them.
    EXPECT_EQ(kernel->musicalContext.timeSignatureNumerator, 7.0);
    EXPECT_EQ(kernel->musicalContext.timeSignatureDenominator, 8);
    EXPECT_TRUE(kernel->transportState.playing);
    // The host's integer sample time arrives in the kernel as a double.
    EXPECT_EQ(kernel->transportState.samplePosition, 123456.0);
    EXPECT_EQ(kernel->transportState.loopStartInQuarterNotes, 4.0);
    EXPECT_EQ(kernel->transportState.loopEndInQuarterNotes, 20.0);
    processor.setPlayHead(nullptr);
}

TEST(ProcessorTransport, MissingFieldsKeepTheirValuesButThePlayingFlagIsAlwaysWritten)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    FixedPlayHead playHead;
    playHead.info.setBpm(140.0);
    playHead.info.setIsPlaying(true);
    processor.setPlayHead(&playHead);
    processOneBlock(processor);

    // A default PositionInfo has none of its optional fields set and isPlaying false.
    playHead.info = {}; // no tempo, no position, not playing
    processOneBlock(processor);

    const auto* kernel = processor.getKernel();
    // Tempo 140 survives from the first block because the empty report carries none. The numerator
    // is still 4, its starting value, because no report ever set it.
    EXPECT_EQ(kernel->musicalContext.tempo, 140.0);
    EXPECT_EQ(kernel->musicalContext.timeSignatureNumerator, 4.0);
    EXPECT_FALSE(kernel->transportState.playing);
    processor.setPlayHead(nullptr);
}

TEST(ProcessorTransport, NoPlayHeadOrNoPositionChangesNothing)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    FixedPlayHead playHead;
    playHead.info.setBpm(90.0);
    playHead.info.setIsPlaying(true);
    processor.setPlayHead(&playHead);
    processOneBlock(processor);

    // First the play head returns no position, then there is no play head at all; neither case
    // changes the kernel.
    playHead.available = false;
    processOneBlock(processor);
    processor.setPlayHead(nullptr);
    processOneBlock(processor);

    EXPECT_EQ(processor.getKernel()->musicalContext.tempo, 90.0);
    EXPECT_TRUE(processor.getKernel()->transportState.playing);
}

TEST(ProcessorTransport, AHostReportInsideTheBlockCutsItThere)
{
    // An LV2 host reports its transport start, then a tempo change at its own sample (700) inside
    // the next block, with neither carrying a quarter-note position.
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    FixedPlayHead playHead;
    playHead.info.setBpm(120.0);
    playHead.info.setBarCount(0);
    playHead.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    playHead.info.setTimeInSamples(0);
    playHead.info.setIsPlaying(true);
    processor.setPlayHead(&playHead);
    // The first block sets the timeline at sample 0 and 120 bpm.
    processOneBlock(processor, 512);

    playHead.info.setBpm(140.0);
    // The report at sample 700 falls inside the second block, which covers samples 512 to 1023, at
    // 700 - 512 = 188 frames in. The block is therefore cut into parts of 188 and 324 frames.
    playHead.info.setTimeInSamples(700);
    auto& calls = processor.recorder().calls;
    calls.clear();
    processOneBlock(processor, 512);
    processor.setPlayHead(nullptr);

    // Both buses, for each part, in order; the second part continues the timeline at the new tempo.
    // (A timeline inferred from such reports runs half a sample late, so that the clock fires on the
    // sample nearest each step.)
    ASSERT_EQ(calls.size(), 4u);
    // The change point in quarter notes: 700 × 120 / 60 / 48000 ≈ 0.0291667.
    const double atChange = 700.0 * 120.0 / 60.0 / 48000.0;
    // The calls are ordered part by part, so calls 0 and 1 are the first part's two buses and
    // calls 2 and 3 the second part's.
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(calls[i].offset, 0u);
        EXPECT_EQ(calls[i].frames, 188u);
        EXPECT_EQ(calls[i].tempo, 120.0);
        EXPECT_DOUBLE_EQ(calls[i].positionInQuarterNotes, 511.5 * 120.0 / 60.0 / 48000.0);
        EXPECT_EQ(calls[i + 2].offset, 188u);
        EXPECT_EQ(calls[i + 2].frames, 324u);
        EXPECT_EQ(calls[i + 2].tempo, 140.0);
        // Adding 188.5 samples' worth of 140 bpm to the second part's position must land on the
        // change point.
        EXPECT_NEAR(calls[i + 2].positionInQuarterNotes + 188.5 * 140.0 / 60.0 / 48000.0, atChange, 1e-12);
    }
}

TEST(ProcessorTransport, AnUnusableTempoPlaysNoGridInsteadOfAGuessedOne)
{
    // A playing host that has never given a usable tempo: the kernel's transport stands, so the clock
    // fires nothing, and it never sees the bad value.
    for (const double tempo : {0.0, -120.0, 1.0e9, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()})
    {
        RecordingProcessor processor;
        processor.prepareToPlay(48000.0, 64);
        FixedPlayHead playHead;
        playHead.info.setBpm(tempo);
        playHead.info.setPpqPosition(1.0);
        playHead.info.setIsPlaying(true);
        processor.setPlayHead(&playHead);
        processOneBlock(processor);
        // The transport stays stopped even though the host reports playing.
        EXPECT_FALSE(processor.getKernel()->transportState.playing) << tempo;
        EXPECT_TRUE(std::isfinite(processor.getKernel()->musicalContext.tempo)) << tempo;
        processor.setPlayHead(nullptr);
    }
}

TEST(ProcessorParameters, HostChangesReachTheKernelAsUiValues)
{
    RecordingProcessor processor;
    auto& tree = processor.getValueTreeState();

    // Defaults are pushed at construction.
    EXPECT_EQ(processor.recorder().lastMode, 2.0f);
    EXPECT_FLOAT_EQ(processor.getKernel()->getParameter(0), 5.0f);

    auto* level = tree.getParameter("Level");
    auto* mode = tree.getParameter("Mode");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(mode, nullptr);
    // Set in UI units, the values reach the kernel as those same units (7.5 and 4), not as 0..1.
    level->setValueNotifyingHost(level->convertTo0to1(7.5f));
    mode->setValueNotifyingHost(mode->convertTo0to1(4.0f));

    EXPECT_FLOAT_EQ(processor.getKernel()->getParameter(0), 7.5f);
    EXPECT_EQ(processor.recorder().lastMode, 4.0f);

    // An identifier that names no parameter changes nothing.
    processor.parameterChanged("Meter", 3.0f);
    processor.parameterChanged("Nothing", 3.0f);
    EXPECT_FLOAT_EQ(processor.getKernel()->getParameter(0), 7.5f);
    EXPECT_EQ(processor.recorder().lastMode, 4.0f);
}

TEST(ProcessorParameters, OnlyEngineParametersBecomeHostParameters)
{
    RecordingProcessor processor;
    // Qualified to reach JUCE's host-parameter list, because the processor's own getParameters
    // returns its parameter list.
    const auto& parameters = processor.juce::AudioProcessor::getParameters();
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters[0]->getName(64), "Level");
    EXPECT_EQ(parameters[1]->getName(64), "Mode");
    // The list has three entries and the host sees two, so one parameter is not exposed to the
    // host.
    EXPECT_EQ(processor.getParameters()->parameters.size(), 3u);
}

TEST(ProcessorState, RestoringClearsTheEngineAtTheNextBlockNotOnTheCallingThread)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    juce::MemoryBlock state;
    processor.getStateInformation(state);

    // Restoring only flags a clear; nothing is cleared during the call itself.
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(processor.recorder().clears, 0);
    processOneBlock(processor);
    // The next block performs the clear once, and later blocks do not repeat it.
    EXPECT_EQ(processor.recorder().clears, 1);
    processOneBlock(processor);
    EXPECT_EQ(processor.recorder().clears, 1);
}

TEST(ProcessorState, IgnoresBlobsThatAreNotOurs)
{
    RecordingProcessor processor;
    auto* level = processor.getValueTreeState().getParameter("Level");
    level->setValueNotifyingHost(level->convertTo0to1(8.0f));

    juce::MemoryBlock foreign;
    // A well-formed blob whose root is PARAM rather than the expected root.
    juce::XmlElement other("PARAM");
    juce::AudioProcessor::copyXmlToBinary(other, foreign);
    processor.setStateInformation(foreign.getData(), static_cast<int>(foreign.getSize()));
    const char garbage[] = "not a state";
    processor.setStateInformation(garbage, sizeof(garbage));

    EXPECT_FLOAT_EQ(processor.getKernel()->getParameter(0), 8.0f);
    processOneBlock(processor);
    // Neither rejected blob flags a clear for the next block.
    EXPECT_EQ(processor.recorder().clears, 0);
}
