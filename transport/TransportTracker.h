#pragma once

#include "Common/MusicalContextStruct.h"
#include "Common/TransportStateStruct.h"
#include "TransportReport.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

// Turns what a host's play head reports into a continuous, sample-exact musical timeline.
//
// Hosts differ in what they report and when. Some give an exact position with every block. Others
// round their position to a tick grid, so a clock that followed it would wander by several samples
// from beat to beat. LV2 hosts report only when something changed (a start, a locate, a tempo), at
// the event's own sample, and without a quarter-note position: the bar, the beat inside it, the
// sample count and the tempo. The tracker keeps its own timeline (a position at a sample and a tempo)
// and carries it forward between reports:
//
// - a report that the timeline already meets (exactly, or within the rounding the host has been seen
//   to apply) keeps the timeline; an exact host's own value is taken as it is, to the last bit;
// - a report that the timeline does not meet is a locate, a loop jump, a nudge or a tempo change:
//   - the host's sample count tells a jump from a tempo change (it runs on through a tempo change);
//   - a tempo change is followed through the beat or bar line where it most plausibly began, or as
//     a ramp from the last reported tempo to the new one;
//   - a jump re-syncs to the host at once, to the most plausible exact position its rounded report
//     allows: the old timeline moved by the host's jump in samples, the session's one tempo from its
//     start, or a nearby step of the grid;
// - while the host plays a loop, the timeline wraps at the loop's end inside the block, so that the
//   loop's first step fires once, on time;
// - bars are sized by the time signatures the host reported on the way, not by today's meter;
// - a stop holds the position, and a start from the same place carries on exactly;
// - where an exact host's timeline moves under the clock without a jump (a tempo change inside the
//   last block, a position that stood while the host played), a bridge leads the clock over to it:
//   it holds until the host catches up, or runs faster than the host until it meets it by the host's
//   next tick of the clock's, so that no step fires twice or not at all; the same bridge fires at once
//   a step a host started on in a block it said nothing in;
// - a loop wraps on the sample the host wraps on: its end's sample rounded alike every pass, its
//   start placed on the host's count by an exact host's reports near it;
// - a rounding host's ramp is followed at the mean of the tempos of consecutive reports, and its
//   positions narrow the timeline down as at one tempo.
//
// Each block becomes up to `maximumSegments` segments: the caller switches the musical context at
// each segment's offset. Audio thread only: no allocation, no lock.
class TransportTracker
{
public:
    using PositionInfo = HostPosition;

    // The context and transport state to hand the kernel for one part of a block. The position is
    // that of the block's first sample on this part's timeline, so that the kernel, which advances it
    // by the slice offset, finds the right position at every sample of the part.
    struct Timeline
    {
        MusicalContextStruct context;
        TransportStateStruct transport;
    };

    struct Segment
    {
        uint64_t offset = 0;
        Timeline timeline;
    };

    static constexpr size_t maximumSegments = 16;
    // The most reports one block takes: beyond it the first ones and the newest are taken.
    static constexpr size_t maximumReports = maximumSegments - 1;

    void prepare(double newSampleRate);
    void reset();

    // Reads the host's play head (none when the host gave no position) for the next block of
    // `numSamples` samples. Call once per block, before the block's audio. A report without a
    // quarter-note position whose sample count lies inside the block (an LV2 host's tempo change)
    // takes effect at that sample.
    void beginBlock(const std::optional<PositionInfo>& report, uint64_t numSamples);
    // The same with timed reports, in the order of their offsets.
    void beginBlock(std::span<const TransportReport> reports, uint64_t numSamples);

    // The block just begun is not played (the plug-in is bypassed): the clock does not follow its
    // timeline, so the next report may not count on where the clock stands.
    void notPlayed();

    // The block's segments, the first at offset 0.
    std::span<const Segment> segments() const { return {segmentList.data(), segmentCount}; }
    const Timeline& atBlockStart() const { return segmentList[0].timeline; }

private:
    // What a report says of the position at its sample: the most plausible value, and the range of
    // positions it allows (a rounding host's tick, a whole bar for a host that names only the bar).
    struct Estimate
    {
        // What the position was derived from.
        enum class Source
        {
            QuarterNotes,
            BarAndBeat,
            Bar,
            SampleCount
        };
        Source source;
        double position;
        double lowest;
        double highest;
        bool allows(double value) const { return value >= lowest && value <= highest; }
    };

    // How a host counts the beat in the bar: in beats of the meter's unit (as LV2 asks), in quarter
    // notes whatever the meter (as JUCE's LV2 host does), or in whole beats of the meter's unit with
    // a fraction of a quarter note (as Ardour 7 does: its ticks count quarter notes).
    enum class BarBeatUnit
    {
        MeterUnit,
        QuarterNote,
        MeterUnitWithQuarterTicks
    };
    static constexpr BarBeatUnit barBeatUnits[] = {BarBeatUnit::MeterUnit, BarBeatUnit::QuarterNote,
                                                   BarBeatUnit::MeterUnitWithQuarterTicks};
    // The quarter notes since the bar line of a beat in the bar counted in `unit`, in a meter whose
    // beat is a 1/`meterUnit` note.
    static double quartersInBar(double barBeat, BarBeatUnit unit, int64_t meterUnit);
    // Takes another reading of the beat in the bar where the one taken so far lies further than the
    // host's rounding from what is known (`distance` of a unit, in quarter notes).
    template <typename Distance> void chooseBarBeatUnit(Distance distance);

    void startBlock(uint64_t numSamples);
    void applyReport(const TransportReport& report, int64_t sample);
    void follow(const TransportReport& report, const Estimate& estimate, double newTempo, int64_t sample,
                bool hostSampleContinues);
    // The same-tempo part of follow, on the timeline as it stands, with the position a session at one
    // tempo would have (`fromSamples`, or NaN).
    void followOnTimeline(const TransportReport& report, const Estimate& estimate, double newTempo,
                          int64_t sample, bool hostSampleContinues, double fromSamples);
    // Where a ramp from the last report's tempo to `newTempo` carried the timeline by `sample`; NaN
    // where the tempo did not move by a ramp's small step.
    double rampedPosition(double newTempo, int64_t sample) const;
    // Whether a change of the tempo to `newTempo` by `sample` is most plausibly part of a ramp.
    bool looksLikeRamp(double newTempo, int64_t sample) const;
    // Moves the timeline to `position` at `sample` and keeps what rounded reports have narrowed down.
    void shiftTo(double sample, double position);
    bool followTempoChange(const TransportReport& report, const Estimate& estimate, double newTempo,
                           int64_t sample);
    void resync(const TransportReport& report, const Estimate& estimate, double newTempo, int64_t sample,
                bool hostSampleContinues);

    Estimate estimateOf(const TransportReport& report, double bpm);
    // The position the host's sample count gives for a session at `bpm` from its start, or NaN.
    double positionFromHostSample(const PositionInfo& info, double bpm) const;
    // The quarter-note position of a bar's line, sized by the time signatures seen on the way.
    double barLine(int64_t bar) const;
    void noteTimeSignature(const TransportReport& report, int64_t sample);
    // Notes whether the host counts the beat in the bar in quarter notes rather than the meter's unit.
    // `steady`: the host ran on at one tempo since its last report.
    void noteBarBeatUnit(const TransportReport& report, double now, bool nowPlaying, bool steady);
    // Notes which tick grids a reported position lies on, to `tolerance` quarter notes.
    void noteGrids(double position, double tolerance);
    // One tick of the host's grid, whether or not it has been seen to round to it.
    double gridStep() const;
    // How far a position on the host's grid may lie from the exact timeline by rounding alone.
    double roundingWindow() const;
    // How far a position from a bar and a beat may lie from the timeline and still tell the unit the
    // beat is counted in.
    double barBeatUnitTolerance() const;
    // One tick of the host's grid while it has lately been seen to round; 0 for an exact host.
    double roundingStep() const;

    // Carries the block on up to its sample `limit` (excluded): the loop's wraps and a bridge's end.
    void runOnBefore(uint64_t limit);
    // Leads the clock from the step a host most plausibly started on in a block it said nothing in.
    void catchUpBlankStart(double position, double newTempo, std::optional<int64_t> count, int64_t sample);
    // Notes where the loop's start lies on the host's count, from an exact host's report near it with a
    // count that runs.
    void noteLoopStart(const TransportReport& report, double newTempo);
    // Wraps the timeline at the loop's end, up to the block's sample `limit` (excluded).
    void wrapLoopsBefore(uint64_t limit);
    void addSegment(uint64_t offset);
    // Ends a bridge whose end lies before the block's sample `limit` (excluded) with a segment there.
    void resumeBefore(uint64_t limit);
    // Leads the clock from `position` at `sample` at `tempo` (0: it holds) until it meets the timeline.
    void bridge(double sample, double position, double tempo);
    double bridgeAt(double sample) const;
    // The tempo of a bridge that leads the clock from `clockAt` to the host's timeline, at `hostAt` and
    // `hostTempo` now.
    double catchUpTempo(double clockAt, double hostAt, double hostTempo) const;

    // Anchors the timeline at `position`, unless that would take it back a fraction of a sample over
    // the edge of one of the clock's ticks.
    void settle(double sample, double position);
    // Anchors the timeline at `position`, or at the host's own when that is the same to rounding.
    void anchorNear(double sample, double position, const Estimate& estimate);
    // Narrows the exact timeline down by a rounding host's report, which lies within `precision` of a
    // tick (`fromSamples`: the position its sample count gives for a session at one tempo, or NaN).
    void refine(double reported, double precision, double tracked, int64_t sample, double fromSamples);
    void anchor(double sample, double position);
    // Bounds the narrowing of a timeline just anchored by a start's position, as `reported`.
    void heldToTick(double reported);
    double positionAt(double sample) const;
    double rate() const;
    // Whether the timeline is the tracker's inference rather than an exact host's own.
    bool inferred() const;
    // How far behind the timeline the clock is run (see timelineFrom), in quarter notes.
    double clockDelay() const;
    // The clock's tick that a position of the timeline puts it in: moving the timeline back over the
    // edge of one would fire the step there a second time.
    double clockTickOf(double position) const;
    bool isMoving() const { return playing && tempoKnown; }
    Timeline timelineFrom(int64_t firstSample) const;

    double sampleRate = 44100.0;

    // What the host last said.
    double tempo = 120.0;
    // The tempo the timeline runs at until the next report: the host's, or in a ramp the mean of
    // what it will be, from `tempoSlope` (beats per minute per sample) seen between the last reports.
    double runningTempo = 120.0;
    double tempoSlope = 0.0;
    // How the tempo changed between the last two reports, in beats per minute per sample.
    double lastTempoSlope = 0.0;
    bool tempoKnown = false;
    bool playing = false;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    // The loop's start on the host's count (NaN: not known), from the report `distance` quarter notes
    // from it.
    struct LoopStartCount
    {
        double count = std::numeric_limits<double>::quiet_NaN();
        double distance = std::numeric_limits<double>::infinity();
    };
    LoopStartCount loopStartCount;

    // Bars: since `meterBar` (whose line is `meterPosition` quarter notes) each bar holds
    // `numerator` beats of 4 / `denominator` quarter notes.
    double numerator = 4.0;
    int64_t denominator = 4;
    int64_t meterBar = 0;
    double meterPosition = 0.0;

    // The tracked timeline: `anchorPosition` quarter notes at `anchorSample` (on the tracker's own
    // sample count, which runs on with every block). While the transport plays, the position
    // advances from there at `tempo`; stopped, it stays.
    double anchorSample = 0.0;
    double anchorPosition = 0.0;
    bool tracking = false;
    // Where the exact timeline can still lie, as an offset from the tracked one, by what a rounding
    // host has reported since the timeline last moved otherwise: before half a tick of the host's grid
    // either side, which is added where it is used, so that a grid learnt finer later narrows what
    // the earlier reports allow as well.
    double reportsLow = -std::numeric_limits<double>::infinity();
    double reportsHigh = std::numeric_limits<double>::infinity();
    // Whether the timeline was placed where a host's start most plausibly lands (a step of the grid,
    // or a session at one tempo from its start) and no report has contradicted it since.
    bool onLikelyPlace = true;

    // The host's sample count at the tracker's `hostSampleAt`, as it last reported it, and whether that
    // was a real count (above 0, which a pre-roll holds it at), so that a jump in it means a locate.
    double hostSample = 0.0;
    double hostSampleAt = 0.0;
    bool hostSampleKnown = false;
    bool hostSampleReported = false;

    // Rounding seen in the host's positions: the finest of a few tick grids that every recent position
    // lay on, and whether a position has lately been off the tracked timeline by less than a tick.
    uint32_t gridsHeld = 0;
    int roundingSeen = 0;

    // Whether the host's last position came as quarter notes.
    bool reportsQuarterNotes = true;
    // How the host counts the beat in the bar.
    BarBeatUnit barBeatUnit = BarBeatUnit::MeterUnit;
    // A reading of the beat in the bar to measure the host's motion from: at `sample`, in `bar`, under
    // a meter of 1/`denominator` notes (sample NaN: none).
    struct BarBeatReading
    {
        double sample = std::numeric_limits<double>::quiet_NaN();
        int64_t bar = 0;
        double barBeat = 0.0;
        int64_t denominator = 0;
    };
    BarBeatReading unitReference;

    int64_t currentBlock = 0;
    uint64_t currentLength = 0;
    // Where the last report applied, on the tracker's count, and the timeline's position there.
    int64_t lastReportSample = 0;
    // Whether the timeline wrapped at a loop's end since the last report.
    bool wrappedSinceReport = false;
    double lastReportPosition = 0.0;
    // The quarter-note position the last report gave (NaN: none).
    double lastReportedPpq = std::numeric_limits<double>::quiet_NaN();

    // The bridge that leads the clock from where it stands to the timeline after an exact host's
    // timeline moved under it: `bridgePosition` (NaN: none) at `bridgeSample`, moving at `bridgeTempo`
    // (0 while the clock holds for the host to catch up); the offset in this block where it ends
    // (none: the maximum).
    double bridgeSample = 0.0;
    double bridgePosition = std::numeric_limits<double>::quiet_NaN();
    double bridgeTempo = 0.0;
    uint64_t resumeOffset = std::numeric_limits<uint64_t>::max();
    // Whether the clock played every block since the last report.
    bool clockFollowed = true;
    // The length of the last block where the host, never heard from before it, said nothing at all
    // (0: it said something, or had before).
    uint64_t blankStart = 0;

    std::array<Segment, maximumSegments> segmentList{};
    size_t segmentCount = 1;
};
