// How the processor cuts host blocks into slices for the kernel, and what it passes along.
#include "RecordingProcessor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace
{

// A MIDI message and the sample offset within the host block at which it is added to the
// MidiBuffer.
struct Event
{
    int position;
    juce::MidiMessage message;
};

// A note-on on channel 1, note 36. With velocity 0 the processor treats it as a note-off, and the
// velocity-0 case below expects it to cut a slice all the same.
juce::MidiMessage noteOn(int velocity = 100)
{
    return juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(velocity));
}

// A channel-1 controller message. The cases below expect the processor to pass it to the kernel
// without ever starting a new slice at its position.
juce::MidiMessage controller()
{
    return juce::MidiMessage::controllerEvent(1, 7, 64);
}

// One row of the parameterised test: the host block, the MIDI in it, and the kernel calls and MIDI
// timing the processor must produce.
struct SliceCase
{
    const char* what;
    int blockSize;
    std::vector<Event> events;
    std::vector<std::pair<unsigned long, unsigned long>> slices; // (offset, frames) handed to the kernel
    // Counted in slices, not calls. For notes at 100 and 300, the first note arrives after slice
    // {0,100}, so it gets 1, and the second after {100,200}, so it gets 2.
    std::vector<size_t> midiBeforeSlice;                         // per event: slices rendered before it
};

// Names each case by its description in test output (and in ctest's test list).
void PrintTo(const SliceCase& c, std::ostream* os)
{
    *os << c.what;
}

class ProcessorSlicing : public testing::TestWithParam<SliceCase>
{
};

} // namespace

TEST_P(ProcessorSlicing, CutsBlocksAtNoteEventsAndAtTheKernelBufferLength)
{
    const auto& c = GetParam();
    RecordingProcessor processor;
    // std::max keeps the zero-length case from preparing with a maximum block size of 0; the
    // buffer itself still has 0 samples.
    processor.prepareToPlay(48000.0, std::max(c.blockSize, 1));
    auto& recorder = processor.recorder();

    // Four channels: main input/output on 0 and 1, and Output 2 on 2 and 3, as the pointer test
    // further down checks.
    juce::AudioBuffer<float> buffer(4, c.blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    for (const auto& event : c.events)
        midi.addEvent(event.message, event.position);

    processor.processBlock(buffer, midi);

    // Every slice is rendered for bus 0, then bus 1.
    ASSERT_EQ(recorder.calls.size(), 2 * c.slices.size());
    // Each slice is recorded as two calls, so slice i sits at calls 2*i (bus 0) and 2*i+1 (bus 1),
    // with the same offset and frames on both.
    for (size_t i = 0; i < c.slices.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& main = recorder.calls[2 * i];
        const auto& second = recorder.calls[2 * i + 1];
        EXPECT_EQ(main.offset, c.slices[i].first);
        EXPECT_EQ(main.frames, c.slices[i].second);
        EXPECT_EQ(main.bus, 0);
        EXPECT_EQ(second.offset, c.slices[i].first);
        EXPECT_EQ(second.frames, c.slices[i].second);
        EXPECT_EQ(second.bus, 1);
    }

    ASSERT_EQ(recorder.midi.size(), c.midiBeforeSlice.size());
    for (size_t i = 0; i < c.midiBeforeSlice.size(); ++i)
    {
        // Only the status byte is compared, and in listed order. Events added at the same position
        // keep the order in which they were added.
        EXPECT_EQ(recorder.midi[i].status, c.events[i].message.getRawData()[0]);
        // callsBefore counts process calls, two per slice, so the expected slice count is doubled.
        EXPECT_EQ(recorder.midi[i].callsBefore, 2 * c.midiBeforeSlice[i]) << "event " << i;
    }

    EXPECT_TRUE(midi.isEmpty()) << "the host's MIDI is consumed";
}

// Long blocks are cut at most every 4096 frames, and a note restarts that count. With a note at
// 5000 in 10000 frames: 0–5000 gives {0,4096} and {4096,904}, then 5000–10000 gives {5000,4096}
// and {9096,904}. Positions 512 and 900 in a 512-frame block are both clamped to 511, leaving a
// one-frame last slice.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ProcessorSlicing,
    testing::Values(
        SliceCase{"no events: one slice", 512, {}, {{0, 512}}, {}},
        SliceCase{"note at sample 0 joins the first slice", 512, {{0, noteOn()}}, {{0, 512}}, {0}},
        SliceCase{"controllers never cut, and arrive before the slice's audio",
                  512,
                  {{300, controller()}},
                  {{0, 512}},
                  {0}},
        SliceCase{"notes at 100 and 300 give three slices",
                  512,
                  {{100, noteOn()}, {300, noteOn()}},
                  {{0, 100}, {100, 200}, {300, 212}},
                  {1, 2}},
        SliceCase{"a second note at the slice start joins it",
                  512,
                  {{100, noteOn()}, {100, noteOn(50)}, {200, controller()}},
                  {{0, 100}, {100, 412}},
                  {1, 1, 1}},
        SliceCase{"a note-on with velocity 0 is a note-off and cuts too",
                  512,
                  {{256, noteOn(0)}},
                  {{0, 256}, {256, 256}},
                  {1}},
        SliceCase{
            "a long block is cut at 4096 samples", 10000, {}, {{0, 4096}, {4096, 4096}, {8192, 1808}}, {}},
        SliceCase{"a long slice after a note is cut as well",
                  10000,
                  {{5000, noteOn()}},
                  {{0, 4096}, {4096, 904}, {5000, 4096}, {9096, 904}},
                  {2}},
        SliceCase{"events past the end are clamped onto the last sample",
                  512,
                  {{512, noteOn()}, {900, noteOn()}},
                  {{0, 511}, {511, 1}},
                  {1, 1}},
        SliceCase{
            "an empty block renders nothing but still delivers its MIDI", 0, {{0, noteOn()}}, {}, {0}}));

TEST(ProcessorSlicingEdges, EventsBeforeTheBlockAreClampedToItsStart)
{
    // JUCE's MidiBuffer keeps negative positions, which some hosts produce.
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(4, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // The -20 note is clamped to position 0, where it joins the first slice without cutting. The
    // note at 64 splits the block into {0,64} and {64,448}.
    midi.addEvent(noteOn(), -20);
    midi.addEvent(noteOn(), 64);

    processor.processBlock(buffer, midi);

    auto& calls = processor.recorder().calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].offset, 0u);
    EXPECT_EQ(calls[0].frames, 64u);
    // calls[2] is the bus-0 call of the second slice; calls[1] and calls[3] are the bus-1 repeats.
    EXPECT_EQ(calls[2].offset, 64u);
    EXPECT_EQ(calls[2].frames, 448u);
    // The clamped note reaches the kernel before any process call.
    EXPECT_EQ(processor.recorder().midi.front().callsBefore, 0u);
}

TEST(ProcessorBuffers, HandsTheKernelPointersToSampleZeroOfEachBus)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(4, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(), 100);

    processor.processBlock(buffer, midi);

    for (const auto& call : processor.recorder().calls)
    {
        // The pointers stay at sample zero for every slice and only the offset moves, so the
        // kernel must add the offset itself. The main input and main output share channel 0
        // because processing happens in place.
        EXPECT_EQ(call.mainInputLeft, buffer.getWritePointer(0));
        EXPECT_EQ(call.mainOutputLeft, buffer.getWritePointer(0));
        EXPECT_EQ(call.secondOutputLeft, buffer.getWritePointer(2));
        EXPECT_EQ(call.secondOutputRight, buffer.getWritePointer(3));
    }
}

TEST(ProcessorBuffers, TheKernelRunsWithDenormalsFlushed)
{
    RecordingProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(4, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(), 200);

    // If denormals were already disabled on entry, the check after the block could not tell
    // restoring apart from never changing.
    ASSERT_FALSE(juce::FloatVectorOperations::areDenormalsDisabled());
    processor.processBlock(buffer, midi);

    EXPECT_EQ(processor.recorder().calls.size(), 4u);
    // The recorder clears this flag if any single process call ran with denormals enabled.
    EXPECT_TRUE(processor.recorder().denormalsFlushed);
    EXPECT_FALSE(juce::FloatVectorOperations::areDenormalsDisabled()) << "restored after the block";
}

TEST(ProcessorBuffers, ADisabledSecondOutputGetsNullPointersButIsStillCalled)
{
    RecordingProcessor processor;
    auto layout = processor.getBusesLayout();
    // With Output 2 disabled, the host buffer carries only the main bus's two channels.
    layout.outputBuses.getReference(1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    const auto& calls = processor.recorder().calls;
    // One slice still gives two calls: bus 1 is rendered even though it has no channels.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].bus, 1);
    EXPECT_EQ(calls[1].secondOutputLeft, nullptr);
    EXPECT_EQ(calls[1].secondOutputRight, nullptr);
}

TEST(ProcessorLayouts, PrepareToPlayGivesTheKernelTheMainOutputChannelCount)
{
    RecordingProcessor processor;
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE(processor.setBusesLayout(layout));

    processor.prepareToPlay(44100.0, 256);

    // The kernel's channel count follows the main output bus, here mono.
    EXPECT_EQ(processor.getKernel()->channels, 1);
    EXPECT_EQ(processor.getKernel()->rampSamples, 881u);
}

TEST(ProcessorLayouts, ALayoutWithoutAnInputOrWithAnUnmatchedOutputIsRefused)
{
    RecordingProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input;
        Set main;
        bool accepted;
    };
    // Accepted only when the input matches the main output and is mono or stereo. 5.1 is refused
    // even when matched. Output 2 is stereo in every case.
    for (const auto& c :
         {Case{Set::stereo(), Set::stereo(), true}, Case{Set::mono(), Set::mono(), true},
          Case{Set::disabled(), Set::stereo(), false}, Case{Set::disabled(), Set::mono(), false},
          Case{Set::stereo(), Set::mono(), false}, Case{Set::create5point1(), Set::create5point1(), false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.main);
        layout.outputBuses.add(Set::stereo());
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted)
            << c.input.getDescription() << " -> " << c.main.getDescription();
    }
}

// A kernel whose constructor broke its construction contract refuses to prepare: the processor
// then never runs it and its blocks come out silent, rather than the host's process being stopped.
TEST(ProcessorBuffers, AKernelThatRefusesToPrepareIsNeverRun)
{
    // Passing false makes RecordingKernel skip initParameters, so the kernel is left incomplete.
    RecordingProcessor processor(RecordingProcessor::defaultBuses(), false);
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(4, 512);
    // The buffer is filled with 0.5 so that the zero magnitude checked below shows the processor
    // cleared the output instead of passing the input through.
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 0.5f, 512);
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(), 100);

    processor.processBlock(buffer, midi);

    EXPECT_TRUE(processor.recorder().calls.empty());
    EXPECT_TRUE(processor.recorder().midi.empty());
    // getMagnitude(0, 512) takes the peak over all four channels.
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
}
