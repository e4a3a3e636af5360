// The product's processor, made by the plug-in's creation function and called directly: undo,
// randomise, real-time safety and thread safety.
#include "Basics/PluginProcessor.h"
#include "ProcessorTestSupport.h"
#include "RealtimeProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace
{
using processortest::hostValues;
using processortest::makeProcessor;

// A play head the test drives by hand: processBlock reads the position through getPosition, and
// advance moves the time on after each block, so the processor sees a transport that runs without
// gaps.
class AdvancingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    void advance(int samples, double sampleRate)
    {
        // A stopped transport keeps its position, so playback resumes where it stopped when the
        // test toggles play back on.
        if (!info.getIsPlaying())
            return;
        const auto time = info.getTimeInSamples().orFallback(0) + samples;
        info.setTimeInSamples(time);
        // The PPQ position follows from the time as seconds times bpm divided by 60. For example,
        // 48000 samples at 48 kHz and 120 bpm give 1 s × 2 = 2.0 quarter notes. When no bpm is
        // set, 120 is assumed.
        info.setPpqPosition(static_cast<double>(time) / sampleRate * info.getBpm().orFallback(120.0) / 60.0);
    }

    PositionInfo info;
};

// randomize() must leave these four parameters alone. The randomise test checks that each keeps
// its value and that the other 32 of the 36 change.
const std::set<juce::String> kUnrandomizable{"KickVolume", "GhostMode", "MidiNotes", "Trigger"};

} // namespace

TEST(BrimvaleProcessor, IsTheGeneralProcessorWithTheProductsName)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->getName(), "KORVEN Brimvale");
    EXPECT_EQ(processor->getProgramName(0), "Default");
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_TRUE(processor->hasEditor());
    EXPECT_FALSE(processor->hasKeyboard());
    // 36 is the count the host sees: Trigger, the sixteen steps and nineteen further parameters,
    // as the shared table of expected parameters lists them.
    EXPECT_EQ(processor->juce::AudioProcessor::getParameters().size(), 36);
}

TEST(BrimvaleProcessor, RandomizeIsOneUndoTransactionThatRedoReapplies)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    // A by-name snapshot of every parameter's host value, used to compare whole states after undo
    // and redo.
    const auto defaults = hostValues(*processor);

    std::set<juce::String> everChanged;
    std::map<juce::String, float> randomised;
    // Discrete parameters can land on their old value by chance; over several rounds each moves.
    for (int round = 0; round < 8; ++round)
    {
        const auto before = hostValues(*processor);
        processor->randomize();
        randomised = hostValues(*processor);
        for (const auto& [name, value] : randomised)
        {
            if (kUnrandomizable.count(name) != 0)
                EXPECT_EQ(value, before.at(name)) << name << " must not be randomised";
            else if (value != before.at(name))
                everChanged.insert(name);
        }
    }
    // 36 parameters minus the 4 unrandomisable ones leaves 32, and each of them must have moved in
    // at least one of the eight rounds.
    EXPECT_EQ(everChanged.size(), 32u);

    // Each randomisation was one transaction: undo steps back through them one at a time.
    for (int round = 0; round < 7; ++round)
        ASSERT_TRUE(processor->undo());
    // After seven undos only the first randomisation remains, and redo must bring back exactly
    // this snapshot after the final undo.
    const auto afterFirst = hostValues(*processor);
    ASSERT_TRUE(processor->undo());
    EXPECT_EQ(hostValues(*processor), defaults);
    // The history must hold exactly the eight randomisations, so a ninth undo fails.
    EXPECT_FALSE(processor->undo());

    // The kernel follows the host values back.
    auto* kernel = processor->getKernel();
    for (auto* parameter : processor->getParameters()->dspParameters)
    {
        // Undo changes the host-side parameters. This checks, parameter by parameter and within
        // 1e-3, that the change also reached the kernel.
        EXPECT_NEAR(kernel->getParameter(static_cast<unsigned long>(parameter->index)),
                    defaults.at(juce::String(parameter->name)), 1.0e-3f)
            << parameter->name;
    }

    ASSERT_TRUE(processor->redo());
    EXPECT_EQ(hostValues(*processor), afterFirst);
}

TEST(BrimvaleProcessor, ARestoredStateSoundsFromTheFirstSample)
{
    // A host may restore a session's state and run the plug-in only when play is pressed (Qtractor
    // runs no plug-in while it stands): the first kick must already have the restored volume, not
    // glide there from the default. The kick alone (Output 2) of the first block against the same
    // kick from an instance that has long settled on the value.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    // Each call runs exactly one block from time 0 with the transport playing at 120 bpm. The
    // kick's peak is taken as the larger magnitude of channels 2 and 3, the pair that carries
    // output 2.
    const auto firstKickPeak = [&](PluginProcessor& processor)
    {
        AdvancingPlayHead playHead;
        playHead.info.setBpm(120.0);
        playHead.info.setIsPlaying(true);
        playHead.info.setTimeInSamples(0);
        playHead.info.setPpqPosition(0.0);
        processor.setPlayHead(&playHead);
        juce::AudioBuffer<float> buffer(4, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
        processor.setPlayHead(nullptr);
        return std::max(buffer.getMagnitude(2, 0, blockSize), buffer.getMagnitude(3, 0, blockSize));
    };

    auto source = makeProcessor();
    ASSERT_NE(source, nullptr);
    auto* volume = source->getValueTreeState().getParameter("KickVolume");
    // -12 dB is far from the 0 dB default, so a glide from the default would show in the first
    // block.
    volume->setValueNotifyingHost(volume->convertTo0to1(-12.0f));
    juce::MemoryBlock state;
    source->getStateInformation(state);

    auto settled = makeProcessor();
    auto restored = makeProcessor();
    ASSERT_NE(settled, nullptr);
    ASSERT_NE(restored, nullptr);
    settled->prepareToPlay(sampleRate, blockSize);
    settled->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    juce::AudioBuffer<float> silence(4, blockSize);
    juce::MidiBuffer midi;
    // 200 blocks of 512 samples at 48 kHz is 102400 samples, about 2.1 s, for any smoothing toward
    // the restored volume to finish.
    for (int block = 0; block < 200; ++block)
    {
        silence.clear();
        settled->processBlock(silence, midi);
    }
    // This instance gets the state and plays at once, as in a host that restores a session and
    // runs the plug-in only when play is pressed.
    restored->prepareToPlay(sampleRate, blockSize);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    const float expected = firstKickPeak(*settled);
    ASSERT_GT(expected, 0.01f) << "no kick on the first step";
    // The tolerance is relative: 0.1 % of the settled peak.
    EXPECT_NEAR(firstKickPeak(*restored), expected, expected * 1.0e-3f);
}

TEST(BrimvaleProcessor, AudioThreadNeitherAllocatesNorLocks)
{
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    constexpr double sampleRate = 48000.0;
    // 512 is the largest block size the loop below uses.
    processor->prepareToPlay(sampleRate, 512);

    AdvancingPlayHead playHead;
    playHead.info.setBpm(120.0);
    playHead.info.setIsPlaying(true);
    playHead.info.setTimeInSamples(0);
    playHead.info.setPpqPosition(0.0);
    processor->setPlayHead(&playHead);

    juce::AudioBuffer<float> buffer(4, 512);
    juce::MidiBuffer midi;
    // Space is reserved up front so that events written into this buffer later, including during
    // probed blocks, fit without growing it.
    midi.ensureSize(4096);

    auto& tree = processor->getValueTreeState();
    auto* makeUp = tree.getParameter("CompressorMakeUp");
    auto* tune = tree.getParameter("KickTune");
    auto* step = tree.getParameter("Step03");
    auto* midiNotes = tree.getParameter("MidiNotes");
    auto* trigger = tree.getParameter("Trigger");
    midiNotes->setValueNotifyingHost(1.0f);

    RealtimeProbe::Counts blocks;
    RealtimeProbe::Counts automation;
    // The sizes include a single frame and sizes that are not multiples of 64, and none exceeds
    // the 512 prepared; the pattern repeats every six blocks.
    const int blockSizes[] = {512, 480, 64, 1, 300, 512};
    double phase = 0.0;

    for (int block = 0; block < 3000; ++block)
    {
        const int length = blockSizes[block % 6];
        buffer.setSize(4, length, false, false, true);
        for (int i = 0; i < length; ++i)
        {
            // A 220 Hz sine at half scale feeds inputs 0 and 1; the phase carries across blocks,
            // so the signal stays continuous.
            const auto sample = static_cast<float>(0.5 * std::sin(phase));
            phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;
            buffer.setSample(0, i, sample);
            buffer.setSample(1, i, sample);
        }

        midi.clear();
        // Every third block gets a note-on for note 36 mid-block, with velocity cycling from 1 to
        // 127, plus a mod-wheel change and a note-off on its last sample.
        if (block % 3 == 0)
        {
            midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(1 + block % 127)),
                          length / 2);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, block % 128), length - 1);
            midi.addEvent(juce::MidiMessage::noteOff(1, 36), length - 1);
        }

        // The transport toggles every 250 blocks, so block 0 stops it, and the tempo alternates
        // between 120 and 87 every 400 blocks. Starts, stops and tempo changes therefore all land
        // in probed blocks.
        if (block % 250 == 0)
            playHead.info.setIsPlaying(!playHead.info.getIsPlaying());
        if (block % 400 == 0)
            playHead.info.setBpm(block % 800 == 0 ? 120.0 : 87.0);

        {
            // Host automation, often on the audio thread itself.
            RealtimeProbe::Scope probe(automation);
            // t ramps from 0 to 0.99 over each 100 blocks, with make-up and tune moving in
            // opposite directions. Step03 moves every 10 blocks, and Trigger goes on at multiples
            // of 100 and off at odd multiples of 50.
            const float t = static_cast<float>(block % 100) / 100.0f;
            makeUp->setValueNotifyingHost(t);
            tune->setValueNotifyingHost(1.0f - t);
            if (block % 10 == 0)
                step->setValueNotifyingHost(t);
            if (block % 50 == 0)
                trigger->setValueNotifyingHost(block % 100 == 0 ? 1.0f : 0.0f);
        }

        // The twelve unprobed blocks are two full passes through the six block sizes.
        if (block < 12)
        {
            processor->processBlock(buffer, midi); // first blocks may size lazily made tables
        }
        else
        {
            RealtimeProbe::Scope probe(blocks);
            processor->processBlock(buffer, midi);
        }
        // The play head advances only after the block, so the next block starts exactly where this
        // one ended.
        playHead.advance(length, sampleRate);
    }
    processor->setPlayHead(nullptr);

    EXPECT_EQ(blocks.allocations, 0);
    EXPECT_EQ(blocks.frees, 0);
    EXPECT_EQ(automation.allocations, 0);
    EXPECT_EQ(automation.frees, 0);
    // In sanitizer builds lock counts stay zero whatever happens, so the lock check means
    // something only when the calls are interposed.
    if (RealtimeProbe::countsMallocAndMutexes())
    {
        EXPECT_EQ(blocks.mutexLocks, 0) << "processBlock took a mutex";
    }
    // 2999 mod 6 is 5, so the last block used 512 samples, and every sample of it is checked.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_TRUE(std::isfinite(buffer.getSample(0, i)));
}

TEST(BrimvaleProcessor, ProcessesWhileOtherThreadsAutomateAndSaveAndRestoreState)
{
    // Run under ThreadSanitizer this shows that the hand-offs between the host's threads are
    // race-free; in the other builds it still checks that nothing breaks.
    auto processor = makeProcessor();
    ASSERT_NE(processor, nullptr);
    // 256 frames matches the buffer the audio thread uses below.
    processor->prepareToPlay(48000.0, 256);

    // Three threads write these values and the main thread reads them after the joins, so they are
    // all atomics.
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> changes{0};
    std::atomic<long> restores{0};
    std::atomic<bool> finite{true};

    std::thread audio(
        [&]
        {
            AdvancingPlayHead playHead;
            playHead.info.setBpm(128.0);
            playHead.info.setIsPlaying(true);
            playHead.info.setTimeInSamples(0);
            processor->setPlayHead(&playHead);
            juce::AudioBuffer<float> buffer(4, 256);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                for (int i = 0; i < 256; ++i)
                {
                    buffer.setSample(0, i, 0.25f);
                    buffer.setSample(1, i, -0.25f);
                }
                midi.clear();
                midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 17);
                processor->processBlock(buffer, midi);
                // Only the last sample of channel 0 is checked in each block; one non-finite value
                // clears the flag for the whole run.
                if (!std::isfinite(buffer.getSample(0, 255)))
                    finite = false;
                playHead.advance(256, 48000.0);
                ++blocks;
            }
            processor->setPlayHead(nullptr);
        });

    std::thread automation(
        [&]
        {
            // The fixed seed of 42 makes the sequence of parameters and values repeatable, though
            // how it interleaves with the other threads is not.
            const auto& parameters = processor->juce::AudioProcessor::getParameters();
            juce::Random random(42);
            while (!stop.load())
            {
                auto* parameter = parameters[random.nextInt(parameters.size())];
                parameter->setValueNotifyingHost(random.nextFloat());
                ++changes;
            }
        });

    std::thread state(
        [&]
        {
            while (!stop.load())
            {
                juce::MemoryBlock blob;
                processor->getStateInformation(blob);
                // The state is saved and restored at once on this thread, while processBlock and
                // the automation run concurrently.
                processor->setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
                ++restores;
            }
        });

    // Three seconds of contention. stop is set and all three threads are joined before any counter
    // is read.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop = true;
    audio.join();
    automation.join();
    state.join();

    // More than 10 of each shows that every thread made progress during the run.
    EXPECT_GT(blocks.load(), 10);
    EXPECT_GT(changes.load(), 10);
    EXPECT_GT(restores.load(), 10);
    EXPECT_TRUE(finite.load());
}
