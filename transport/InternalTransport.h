#pragma once

#include "HostPosition.h"

#include <atomic>
#include <cstdint>

// A transport of the processor's own, for when no host gives one (the Standalone): Play starts it at
// bar 1, beat 1, Stop stops it, and while it plays its position moves on by exactly the samples the
// audio callback asks for, so the beats fall on the same samples as under a host at that tempo.
//
// Threads: the settings (play, stop, tempo, beats per bar) may be changed from any thread; they are
// atomics that the audio thread reads at the start of each block. nextBlock() is the audio thread's.
class InternalTransport
{
public:
    using PositionInfo = HostPosition;

    static constexpr double slowestBpm = 20.0;
    static constexpr double fastestBpm = 300.0;
    static constexpr int fewestBeatsPerBar = 2;
    static constexpr int mostBeatsPerBar = 7;

    void prepare(double newSampleRate);

    void play() { playRequested.store(true, std::memory_order_relaxed); }
    void stop() { playRequested.store(false, std::memory_order_relaxed); }
    bool isPlaying() const { return playRequested.load(std::memory_order_relaxed); }

    // Clamped into slowestBpm ... fastestBpm; not a number is ignored.
    void setTempo(double bpm);
    double getTempo() const { return tempo.load(std::memory_order_relaxed); }
    // Clamped into fewestBeatsPerBar ... mostBeatsPerBar (quarter notes).
    void setBeatsPerBar(int beats);
    int getBeatsPerBar() const { return beatsPerBar.load(std::memory_order_relaxed); }

    // The report for the next `numSamples` samples; the transport then stands after them.
    PositionInfo nextBlock(uint64_t numSamples);

private:
    std::atomic<bool> playRequested{false};
    std::atomic<double> tempo{120.0};
    std::atomic<int> beatsPerBar{4};

    // Audio thread: the position is anchorPosition at anchorSample and moves on at the tempo in force
    // since then (a tempo change re-anchors, so the position stays continuous).
    double sampleRate = 48000.0;
    bool rolling = false;
    double rollingTempo = 120.0;
    int64_t sample = 0;
    int64_t anchorSample = 0;
    double anchorPosition = 0.0;
};
