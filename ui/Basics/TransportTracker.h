#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "Common/MusicalContextStruct.h"
#include "Common/TransportStateStruct.h"

#include <cstdint>

// Turns what a host's play head reports into a continuous, sample-exact musical timeline.
//
// Hosts differ in what they report and when. Some give an exact position with every block. Others
// round their position to a tick grid, so a clock that followed it would wander by several samples
// from beat to beat. LV2 hosts may report only when something changed (transport, tempo), and
// without a quarter-note position at all, only the bar number and the sample position; and they may
// report a tempo change at its own sample inside a block. The tracker keeps its own timeline (a
// position at a sample and a tempo) and carries it forward between reports:
//
// - no report, or one without a position: the last known timeline continues, advancing while the
//   transport was last known to be playing;
// - no quarter-note position but a bar number: the position is derived from the bar, the time
//   signature, the sample position and the tempo, so that a start from the session's beginning and
//   a locate to a bar line land exactly on the grid;
// - a position within a couple of milliseconds of the tracked one, at an unchanged tempo: the
//   tracked timeline is kept (an exact host's own value is taken as it is);
// - anything further away (a locate, a loop jump, a restart) re-syncs to the host at once; a tempo
//   change keeps the timeline continuous through the beat at which the new tempo must have started;
// - a report whose sample lies inside the block takes effect at that sample: the block has two parts,
//   and the caller switches the musical context at changeOffset().
//
// Audio thread only: no allocation, no lock. prepare() and a stopped transport reset it.
class TransportTracker
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    // The context and transport state to hand the kernel for one part of a block. The position is
    // that of the block's first sample on this part's timeline, so that the kernel, which advances it
    // by the slice offset, finds the right position at every sample of the part.
    struct Timeline
    {
        MusicalContextStruct context;
        TransportStateStruct transport;
    };

    // The largest difference between the host's position and the tracked one that still counts as
    // the same timeline.
    static constexpr double toleranceSeconds = 0.002;

    void prepare(double newSampleRate);
    void reset();

    // Reads the host's report (none when the host gave no position) for the next block of
    // `numSamples` samples. Call once per block, before the block's audio.
    void beginBlock(const juce::Optional<PositionInfo>& report, uint64_t numSamples);

    // The timeline from the block's first sample.
    const Timeline& atBlockStart() const { return blockStart; }
    // Where inside the block the second timeline takes over; the block's length when it does not.
    uint64_t changeOffset() const { return changeAt; }
    const Timeline& afterChange() const { return changed; }

private:
    // Applies the host's report as the state at `sample` (on the tracker's own sample count).
    void applyReport(const PositionInfo& report, int64_t sample);
    // The quarter-note position the report implies, or NaN when it says too little.
    double hostPosition(const PositionInfo& report, int64_t sample) const;
    double derivePosition(const PositionInfo& report, int64_t sample) const;
    // Moves the timeline to the host's position after a tempo change, continuing through the beat at
    // which the new tempo most plausibly started. False when no beat fits the host's position.
    bool followTempoChange(double reportedPosition, double newTempo, int64_t sample);
    // The same for a host that names only the bar: the new tempo starts at the bar's line, when
    // that line has passed since the previous block began.
    bool followTempoChangeAtBar(const PositionInfo& report, int64_t sample);
    // The position the host's sample count gives at `bpm`, or NaN without one.
    double positionFromHostSample(const PositionInfo& report, double bpm) const;
    // The quarter-note position of the reported bar's line, or NaN without a bar.
    double barStartOf(const PositionInfo& report) const;
    void anchor(double sample, double position);

    double positionAt(double sample) const;
    double quarterNotesPerSecond(double bpm) const { return bpm / 60.0; }
    double quarterNotesPerSample(double bpm) const { return bpm / 60.0 * (1.0 / sampleRate); }
    double tolerance(double bpm) const { return toleranceSeconds * quarterNotesPerSecond(bpm); }
    // The timeline as the kernel must see it at the start of a block that begins at `firstSample`.
    Timeline timelineFrom(int64_t firstSample) const;

    double sampleRate = 44100.0;

    // What the host last said.
    double tempo = 120.0;
    double numerator = 4.0;
    int64_t denominator = 4;
    bool playing = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    // The tracked timeline: `anchorPosition` quarter notes at `anchorSample` (on the tracker's own
    // sample count, which runs on with every block). While the transport plays, the position
    // advances from there at `tempo`.
    double anchorSample = 0.0;
    double anchorPosition = 0.0;
    bool tracking = false;
    // Whether the host has been seen to round its position (it has reported one off the tracked
    // timeline by more than rounding and less than the tolerance).
    bool hostRounds = false;

    // The host's sample position at the current block's first sample, when it gave one.
    double blockHostSample = 0.0;
    bool hostSampleKnown = false;

    // The tracker's sample count at the current and the previous block's first sample.
    int64_t currentBlock = 0;
    int64_t previousBlock = 0;
    uint64_t currentLength = 0;

    Timeline blockStart;
    Timeline changed;
    uint64_t changeAt = 0;
};
