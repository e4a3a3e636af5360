#pragma once

#include "HostPosition.h"

#include <array>
#include <cstdint>

// Follows an external MIDI clock: 24 ticks per quarter note, Start (0xFA), Stop (0xFC), Continue
// (0xFB) and Song Position Pointer (0xF2), and gives a play head report for any stretch of audio.
//
// Times are samples on the caller's own running count, taken from each message's offset in its audio
// block, so the tempo comes from the sender's tick spacing and not from when the blocks ran.
//
// The tempo and the beat phase come from a straight line fitted through the last ticks (up to four
// beats of them): USB-class jitter of a millisecond or so averages out, and as the line is fitted to
// the ticks' own count, the beats stay locked to the sender's and no drift builds up. A real tempo
// change shows as ticks that leave the line by more than any jitter, one after the other; the fit
// then starts again from those ticks and follows the new tempo within a beat or two.
//
// The reported position never jumps while the clock runs: it is steered onto the fitted line by a
// tempo a little above or below the fitted one, and it only ever moves forward, so no step boundary
// is crossed twice. It jumps only where the sender says so: at Start, Continue and a Song Position
// Pointer.
//
// A clock that is not usable plays nothing: ticks faster or slower than the tempo range allows,
// or no tick for more than half a second (which stops the transport, as a Stop would).
//
// Audio thread only: no allocation, no lock.
class MidiClockFollower
{
public:
    using PositionInfo = HostPosition;

    static constexpr int ticksPerQuarter = 24;
    // Song Position Pointer counts sixteenth notes.
    static constexpr int ticksPerSixteenth = 6;
    static constexpr double lossSeconds = 0.5;
    // The tempo range a clock may have to be followed (the transport's own range, with room for a
    // sender's rounding and jitter).
    static constexpr double slowestBpm = 19.0;
    static constexpr double fastestBpm = 315.0;

    // A new sample rate, or a new start of the audio device: the caller's sample count starts again
    // from 0. What was timed on the old count (the ticks, the fitted line, the reported timeline) is
    // forgotten; what the sender said is kept: whether the song runs, and where it stands. A running
    // song goes on at the next tick, on the sender's beats: a device restart (a new buffer size, say)
    // while the drum machine plays must not leave the follower waiting for a Start it will not send.
    void prepare(double newSampleRate);
    // Stopped, no tick seen, the song at its start.
    void reset();

    // Whether the message is one of the clock's (they belong to the follower, not to note handling).
    static bool isClockMessage(const uint8_t* data, int byteCount);

    // Takes one clock message (its raw bytes) at `sample`. True when the transport starts, stops or
    // moves at it.
    bool handleMessage(const uint8_t* data, int byteCount, int64_t sample);
    // Stops the transport when the ticks have been missing for longer than lossSeconds at `sample`.
    // True when it stopped here.
    bool checkLoss(int64_t sample);

    // The report for a stretch of audio from `sample`, of at most `maxLength` samples; the next call
    // must be for a later sample. `fallbackBpm` stands in for the tempo while too few ticks are known.
    PositionInfo positionAt(int64_t sample, int64_t maxLength, double fallbackBpm);

    bool isRunning() const { return running; }
    // The fitted tempo, or 0 while the ticks do not tell one.
    double getTempo() const;

private:
    static constexpr int window = 4 * ticksPerQuarter;

    void addTick(int64_t count, double sample);
    void clearTicks();
    void fit();
    // Samples per tick and the tempo they mean.
    double bpmOfPeriod(double period) const { return 60.0 * sampleRate / (period * ticksPerQuarter); }
    bool usablePeriod(double period) const;
    // The song position (in ticks) of the tick with clock count `count`.
    double songTicksAt(double count) const { return songReference + (count - countReference); }
    // Where, in the song's ticks, the fitted line is at `sample`.
    double fittedSongTicks(int64_t sample, double period) const;

    double sampleRate = 48000.0;
    // Samples between ticks that no jitter explains.
    double outlierSamples = 0.0;

    // The last ticks: clock count and sample, oldest first in ring order.
    std::array<int64_t, window> counts{};
    std::array<double, window> samples{};
    int first = 0;
    int size = 0;
    int outliersInARow = 0;
    double lastOutlier = 0.0;
    // The mean square distance of the ticks from the fitted line (samples squared).
    double residualSquares = 0.0;
    int64_t clockCount = 0;
    double lastTickSample = 0.0;
    bool tickSeen = false;

    // The fitted line: the tick with count fitCount lies at fitSample; fitPeriod samples per tick
    // (0: not known).
    int64_t fitCount = 0;
    double fitSample = 0.0;
    double fitPeriod = 0.0;

    // The song: while running, the tick with count countReference is song tick songReference.
    bool running = false;
    // Start, Continue or a Song Position Pointer waits for the next tick.
    bool startPending = false;
    double songTicks = 0.0; // where the song stands while stopped (ticks)
    int64_t countReference = 0;
    double songReference = 0.0;
    double startSample = 0.0;
    bool jumpPending = false;
    // The song runs, but the sample count started again since its last tick (prepare): the next tick
    // places it on the new count.
    bool resumePending = false;

    // The reported timeline: outPosition quarter notes at outSample, moving at outRate per sample.
    bool outPlaying = false;
    int64_t outSample = 0;
    double outPosition = 0.0;
    double outRate = 0.0;
};
