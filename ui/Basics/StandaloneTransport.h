#pragma once

#include "InternalTransport.h"
#include "MidiClockFollower.h"
#include "UI/TransportControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

// The play head of a processor that runs on its own (the Standalone): its internal transport, or
// an external MIDI clock from the MIDI inputs, chosen by the sync source.
//
// processBlock() takes the audio callback's block and its MIDI, keeps the clock's messages for
// itself (they never reach note handling, whatever the source) and hands the rest of the block to
// the processor's renderer with the play head's report. Following a clock, a block is cut where the
// clock starts, stops or moves the song, so that the first beat lands on the tick that starts it.
//
// Threads: the source and the internal transport's settings may be changed from any thread; the
// display values are written by the audio thread and read by the transport bar's timer.
// processBlock() and prepare() belong to the audio thread (prepare() runs while audio is stopped).
class StandaloneTransport final : public TransportControl
{
public:
    using PositionInfo = HostPosition;

    // The room, in bytes, reserved for a stretch's MIDI: a few hundred notes, more than a player or a
    // sequencer sends in one audio block. The renderer, which trades buffers with the stretch's
    // (PluginProcessor::renderBlock), reserves as much.
    static constexpr int midiRoomBytes = 4096;

    StandaloneTransport();

    void prepare(double sampleRate);

    InternalTransport& getInternal() override { return internal; }
    void setSource(Source newSource) override { source.store(newSource, std::memory_order_relaxed); }
    Source getSource() const override { return source.load(std::memory_order_relaxed); }

    // What the transport bar shows: whether the transport plays, its position (quarter notes) and
    // tempo at the end of the last block.
    bool isPlaying() const override { return shownPlaying.load(std::memory_order_relaxed); }
    double getPosition() const override { return shownPosition.load(std::memory_order_relaxed); }
    double getTempo() const override { return shownTempo.load(std::memory_order_relaxed); }

    // `render(audio, midi, report)` is called for each stretch of the block, in order, with the
    // stretch's audio (a view into `buffer`), its MIDI (offsets from the stretch's start) and the
    // play head's report for its first sample. The block's MIDI is consumed.
    template <typename Render>
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, Render&& render)
    {
        const int numSamples = std::max(buffer.getNumSamples(), 0);
        const bool followClock = getSource() == Source::midiClock;
        int stretchStart = 0;
        auto report = startStretch(0, numSamples, followClock);
        stretchMidi.clear();

        for (const auto event : midi)
        {
            const int position = juce::jlimit(0, std::max(numSamples - 1, 0), event.samplePosition);
            if (!MidiClockFollower::isClockMessage(event.data, event.numBytes))
            {
                stretchMidi.addEvent(event.data, event.numBytes, std::max(position - stretchStart, 0));
                continue;
            }
            const bool moved = clock.handleMessage(event.data, event.numBytes, blockStart + position);
            if (!moved || !followClock)
                continue;
            if (position > stretchStart)
            {
                renderStretch(buffer, stretchStart, position - stretchStart, report, render);
                stretchStart = position;
            }
            report = startStretch(stretchStart, numSamples - stretchStart, followClock);
        }
        renderStretch(buffer, stretchStart, numSamples - stretchStart, report, render);
        finishBlock(report, numSamples - stretchStart, numSamples, followClock);
        midi.clear();
    }

private:
    // The report for a stretch from `offset` in the block, of at most `maxLength` samples.
    PositionInfo startStretch(int offset, int maxLength, bool followClock);
    // Publishes what the transport bar shows after the block, whose source was the clock when
    // `followedClock` (the source read at its start: the player may switch it meanwhile).
    void finishBlock(const PositionInfo& lastReport, int lastLength, int numSamples, bool followedClock);

    template <typename Render>
    void renderStretch(juce::AudioBuffer<float>& buffer, int start, int length, const PositionInfo& report,
                       Render& render)
    {
        juce::AudioBuffer<float> part(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                      length);
        render(part, stretchMidi, report);
        stretchMidi.clear();
    }

    InternalTransport internal;
    MidiClockFollower clock;
    std::atomic<Source> source{Source::internal};

    double sampleRate = 48000.0;
    // The audio thread's running sample count at the current block's first sample.
    int64_t blockStart = 0;
    // The current stretch's MIDI; its room (midiRoomBytes) is reserved, so the audio thread does not
    // grow it.
    juce::MidiBuffer stretchMidi;

    std::atomic<bool> shownPlaying{false};
    std::atomic<double> shownPosition{0.0};
    std::atomic<double> shownTempo{120.0};
};
