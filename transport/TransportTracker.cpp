#include "TransportTracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Below this difference (in quarter notes) the host's position is the tracked one, up to rounding:
// the host's own value is then taken, so an exact host is followed to the last bit.
constexpr double sameInstant = 1.0e-9;

// The tick grids (ticks per quarter note) that hosts round their positions to; the coarsest grid
// that every recent position lay on is the host's.
constexpr double tickGrids[] = {480.0, 960.0, 1920.0, 3840.0, 7680.0, 15360.0};
// The grid that most hosts round to (Ardour's among them).
constexpr double commonTicksPerQuarter = 1920.0;
// How many reports a rounding seen stays in force without being seen again.
constexpr int roundingMemory = 64;

// How far a rounding host's position may lie from its tick: a CLAP host sends its position in
// fixed-point beats of 2^-31 (a beat being a quarter note), so the tick comes up to half of that off.
// Other formats give the double nearest the tick. Anything further off is no tick: a looser test
// would take an exact host's position for a tick now and then.
constexpr double tickRoundoff = 0x1.0p-32 + 1.0e-12;
// A position derived from a bar and a beat in it comes from a 32-bit float beat.
constexpr double barBeatPrecision = 1.0e-5;
// How far such a position may lie from the tick its host rounded it to, by the float alone.
constexpr double barBeatRoundoff = 2.0e-6;
// A step of the grid that a locate or a start most plausibly lands on, in quarter notes.
constexpr double locateGrid = 1.0 / 16.0;
// The clock's ticks: a step fires where its tick begins.
constexpr double clockTicksPerQuarter = 96.0;
// A bar line lies on a multiple of an eighth note.
constexpr double barLineGrid = 0.5;

// Beyond this a tempo is a host's garbage, not music: the timeline keeps its last sound tempo.
constexpr double highestTempo = 10000.0;
// Tempo changes are looked for at the beats of at most this many quarter notes since the last
// report; a block is far shorter than this at any tempo a host offers.
constexpr double longestSearch = 64.0;
// A tempo change of at least this much (beats per minute) between two reports is a step of the
// tempo map, below it most plausibly a ramp.
constexpr double tempoStep = 0.5;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Beyond these a position is a host's garbage: a double no longer resolves a sample there (and a bar
// number that large would overflow the arithmetic of bar lines). Some 2^30 quarter notes are years of
// playing at any tempo.
constexpr double farthestPosition = 1073741824.0;
constexpr int64_t farthestBar = int64_t{1} << 28;
constexpr int64_t farthestSample = int64_t{1} << 47;

bool isUsablePosition(double quarterNotes)
{
    return std::isfinite(quarterNotes) && std::abs(quarterNotes) <= farthestPosition;
}

// The report with every field that no sane host could mean left out, as if the host had not sent it.
TransportReport sanitised(const TransportReport& report)
{
    TransportReport clean = report;
    auto& info = clean.info;
    if (const auto ppq = info.getPpqPosition(); ppq && !isUsablePosition(*ppq))
        info.setPpqPosition(std::nullopt);
    if (const auto bar = info.getBarCount(); bar && (*bar < -farthestBar || *bar > farthestBar))
        info.setBarCount(std::nullopt);
    if (const auto sample = info.getTimeInSamples();
        sample && (*sample < -farthestSample || *sample > farthestSample))
        info.setTimeInSamples(std::nullopt);
    if (const auto loop = info.getLoopPoints();
        loop && !(isUsablePosition(loop->ppqStart) && isUsablePosition(loop->ppqEnd)))
    {
        info.setLoopPoints(std::nullopt);
        info.setIsLooping(false);
    }
    if (!(std::abs(clean.barBeat) <= farthestPosition))
        clean.barBeat = notANumber;
    return clean;
}

bool isUsableTempo(double bpm)
{
    return std::isfinite(bpm) && bpm > 0.0 && bpm <= highestTempo;
}

// How far a position lies from the nearest step of a grid.
double distanceFromGrid(double position, double grid)
{
    return std::abs(position - std::round(position / grid) * grid);
}

// The whole sample a host places a point of its timeline on: the nearest, and of two equally near the
// later, as rounding does. The point comes from quarter notes and tempos, so a point that lies right
// on a half sample may come out a rounding error either side of it: a tie is told within a millionth
// of a sample, or the same loop would wrap a sample early one time and on time the next.
double nearestHostSample(double sample)
{
    constexpr double tie = 1.0e-6;
    return std::floor(sample + 0.5 + tie);
}

bool isOnGrid(double position, double grid, double tolerance)
{
    const double scaled = position / grid;
    return std::abs(scaled - std::round(scaled)) <= tolerance / grid;
}
} // namespace

void TransportTracker::prepare(double newSampleRate)
{
    // The running block belongs to the old rate.
    reset();
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
}

void TransportTracker::reset()
{
    // The timeline stops where it stands; the host's next report carries it on or re-syncs it.
    const double next = static_cast<double>(currentBlock + static_cast<int64_t>(currentLength));
    anchor(next, positionAt(next));
    currentBlock = static_cast<int64_t>(next);
    currentLength = 0;
    playing = false;
    hostSampleKnown = false;
    hostSampleReported = false;
    gridsHeld = 0;
    roundingSeen = 0;
    bridgePosition = notANumber;
    loopStartCount = {};
    segmentCount = 1;
    segmentList[0] = {0, timelineFrom(currentBlock)};
}

void TransportTracker::startBlock(uint64_t numSamples)
{
    // The tracker's own sample count: it runs on with every block, playing or not.
    currentBlock += static_cast<int64_t>(currentLength);
    currentLength = numSamples;
    // A ramp's mean tempo holds up to the next report; without one the timeline runs on at the tempo
    // last reported.
    if (runningTempo != tempo)
    {
        anchor(static_cast<double>(currentBlock), positionAt(static_cast<double>(currentBlock)));
        runningTempo = tempo;
        tempoSlope = 0.0;
    }
    segmentCount = 0;
    addSegment(0);
}

void TransportTracker::beginBlock(const std::optional<PositionInfo>& report, uint64_t numSamples)
{
    if (!report.has_value())
    {
        beginBlock(std::span<const TransportReport>{}, numSamples);
        return;
    }

    // A report for a sample inside the block (an LV2 host's event at a tempo change) applies from
    // that sample. Only a report without a quarter-note position can be one: hosts that give the
    // position give it for the block's first sample, and their sample count may run ahead of the
    // blocks (latency compensation, pre-roll).
    TransportReport timed;
    timed.info = *report;
    if (const auto reportedSample = report->getTimeInSamples();
        reportedSample && !report->getPpqPosition() && hostSampleReported && isMoving())
    {
        const double expected = hostSample +
                                static_cast<double>(currentBlock + static_cast<int64_t>(currentLength)) -
                                hostSampleAt;
        const double ahead = static_cast<double>(*reportedSample) - expected;
        if (ahead > 0.0 && ahead < static_cast<double>(numSamples))
            timed.offset = static_cast<uint32_t>(ahead);
    }
    beginBlock(std::span<const TransportReport>(&timed, 1), numSamples);
}

void TransportTracker::beginBlock(std::span<const TransportReport> reports, uint64_t numSamples)
{
    startBlock(numSamples);
    // Whether the host said nothing at all in this block: no tempo, no position, no count.
    const bool blank = std::none_of(reports.begin(), reports.end(),
                                    [](const TransportReport& report)
                                    {
                                        const auto& info = report.info;
                                        return info.getBpm() || info.getPpqPosition() || info.getBarCount() ||
                                               info.getTimeInSamples() || std::isfinite(report.barBeat);
                                    });
    uint64_t lastOffset = 0;
    // More reports than the block has room for: the first ones, and the newest, which is the host's
    // last word (a locate, say).
    const size_t taken = std::min(reports.size(), maximumReports);
    for (size_t i = 0; i < taken; ++i)
    {
        const auto report = sanitised(i + 1 == taken ? reports.back() : reports[i]);
        // Reports come in the block's order and inside it; a host's stray one is held to that.
        const uint64_t offset =
            std::clamp<uint64_t>(report.offset, lastOffset, numSamples > 0 ? numSamples - 1 : 0);
        runOnBefore(offset);
        applyReport(report, currentBlock + static_cast<int64_t>(offset));
        addSegment(offset);
        lastOffset = offset;
    }
    runOnBefore(numSamples);
    clockFollowed = true;
    blankStart = blank && !tracking ? numSamples : 0;
}

void TransportTracker::applyReport(const TransportReport& report, int64_t sample)
{
    const auto& info = report.info;
    const double now = static_cast<double>(sample);
    tempoSlope = 0.0;
    noteTimeSignature(report, sample);

    if (const auto loop = info.getLoopPoints())
    {
        if (loop->ppqStart != loopStart || loop->ppqEnd != loopEnd)
            loopStartCount = {};
        loopStart = loop->ppqStart;
        loopEnd = loop->ppqEnd;
    }
    // A loop that ends before it starts, or has no length, is not one.
    looping =
        info.getIsLooping() && std::isfinite(loopStart) && std::isfinite(loopEnd) && loopEnd > loopStart;

    const auto bpm = info.getBpm();
    const bool tempoGiven = bpm.has_value() && isUsableTempo(*bpm);
    const double newTempo = tempoGiven ? *bpm : tempo;
    const bool nowPlaying = info.getIsPlaying();
    const bool wasMoving = isMoving();

    // Whether the host's sample count ran on from its last report without a jump. A count that is
    // missing, held at 0 (through a pre-roll) or standing still while playing says nothing; but a host
    // that gives nothing but its count means 0 as the session's start, and a count below 0 runs
    // through a count-in.
    const auto reportedSample = info.getTimeInSamples();
    const bool onlyCount = !info.getPpqPosition() && !info.getBarCount();
    const bool counting = reportedSample && (*reportedSample != 0 || onlyCount);
    const double expectedHostSample = hostSample + (wasMoving ? now - hostSampleAt : 0.0);
    const bool countKnown =
        counting && hostSampleKnown && !wrappedSinceReport &&
        !(wasMoving && static_cast<double>(*reportedSample) == hostSample && now != hostSampleAt);
    const bool countContinues =
        countKnown && std::abs(static_cast<double>(*reportedSample) - expectedHostSample) < 0.5;
    const bool countJumped = countKnown && !countContinues;

    // Without a count to tell (one held at 0 through a count-in), the host's motion is taken for
    // steady: a jump would move the beat by what no way of counting it explains.
    noteBarBeatUnit(report, now, nowPlaying, (countContinues || !countKnown) && newTempo == tempo);
    const Estimate estimate = estimateOf(report, tempoGiven || tempoKnown ? newTempo : notANumber);
    const double tracked = positionAt(now);
    const bool continuing = tracking && wasMoving && nowPlaying && (tempoGiven || tempoKnown);
    const auto ppq = info.getPpqPosition();
    // The first sign of a host that rounds: a position off the timeline by less than a tick of a grid
    // it lies on, with nothing else changed but, in a ramp, the tempo (the timeline is then compared
    // where the ramp carried it).
    const double expected = newTempo == tempo ? tracked : rampedPosition(newTempo, sample);
    const bool mayRound = ppq && continuing && !countJumped && std::isfinite(expected) &&
                          std::abs(*ppq - expected) > sameInstant &&
                          std::abs(*ppq - expected) <= roundingWindow();

    // A bridge lasts while the host runs on; a jump, a stop or a start ends it.
    if (!continuing || countJumped)
        bridgePosition = notANumber;
    // Where the clock stands: on the bridge while one leads it to the host's timeline.
    const double clockAt = std::isnan(bridgePosition) ? tracked : bridgeAt(now);
    // An exact host off the timeline with nothing else changed, by no more than the timeline moved
    // since the last report (further is a jump): the tempo changed inside the last block, which the
    // host tells only now, or its position stood still while it played. The timeline follows the host
    // at once; the clock is bridged over to it, so that no step fires twice or not at all.
    // - Behind: the clock has already passed the host's position, and any step on the way has fired.
    //   It holds where it stands until the host's position has caught up.
    // - Ahead by a tick of the clock's or more: the clock would skip the steps in between. It runs on
    //   from where it stands, faster than the host, until it meets the host's timeline.
    // A host seen to round, or whose position may be the first sign that it does, is left to its
    // rounding (bridging it too moved a kick of Ardour's VST3 ramp), but for a position that plainly
    // stood.
    const bool exactlyOn = clockFollowed && continuing && !countJumped && !mayRound &&
                           estimate.source == Estimate::Source::QuarterNotes && roundingStep() == 0.0;
    const double moved = tracked - lastReportPosition;
    const double behind = ppq ? clockAt - *ppq : 0.0;
    // A host that says the very position of its last report again while it plays, though its timeline
    // would have moved by more than its rounding since, stood still, whether or not it rounds: the clock
    // is held for it the same way.
    // A count that stood with it says so however short the while (but for one held at 0, as some hosts
    // hold it through a pre-roll).
    const bool countStood =
        wasMoving && counting && static_cast<double>(*reportedSample) == hostSample && now != hostSampleAt;
    const bool stood = clockFollowed && continuing && !countJumped && ppq && *ppq == lastReportedPpq &&
                       (moved > std::max(roundingWindow(), sameInstant) || countStood);
    // The clock may have run on from where the host stood for more than the timeline moved since: a
    // block after a standing one carries it on again, from the held place.
    const double stoodFor = std::max(moved, clockAt - lastReportPosition);
    const bool fellBack =
        (exactlyOn || stood) && behind > sameInstant &&
        behind <= (stood ? stoodFor + std::max(roundingWindow(), sameInstant) : moved + sameInstant);
    // Further ahead than twice the way the timeline came is taken for a jump, unless the host's count
    // ran on through a tempo change, which may take it any way ahead.
    const bool ranAhead = exactlyOn && -behind >= 1.0 / clockTicksPerQuarter &&
                          (-behind <= 2.0 * moved || (countContinues && newTempo != tempo));

    if (std::isnan(estimate.position))
    {
        // Nothing to go by: carry on from where the timeline is.
        anchor(now, tracked);
    }
    else if (fellBack || ranAhead)
    {
        bridge(now, std::max(clockAt, fellBack ? tracked : clockAt),
               fellBack ? 0.0 : catchUpTempo(clockAt, *ppq, newTempo));
        if (stood)
        {
            // It stands where its last report placed it, which the timeline knows at least as well as
            // a rounding host's position tells it: the narrowing carries on from there.
            anchorSample = now;
            anchorPosition = lastReportPosition;
        }
        else
        {
            anchor(now, *ppq);
        }
    }
    else if (estimate.source == Estimate::Source::QuarterNotes && roundingStep() == 0.0 && !mayRound)
    {
        // A host not seen to round is exact, and right by definition; but a start or a jump to a
        // position on a tick grid may be the first report of a host that rounds, whose tick the
        // timeline then places exactly where it can. Where the tempo changed since the last report,
        // a position off the timeline is the change's doing (the timeline ran on at the old tempo).
        const bool jump =
            !continuing || countJumped || (std::abs(*ppq - tracked) > sameInstant && newTempo == tempo);
        const double step = gridStep();
        // Such a host rounds to the nearest tick (of the coarsest grid the position lies on, no finer
        // than its own), and its start lies on the whole sample nearest the place it starts from.
        const double window = 0.5 * step + rate() + sameInstant;
        if (jump && step > 0.0)
            resync(report, {estimate.source, *ppq, *ppq - window, *ppq + window}, newTempo, sample, false);
        else
            anchor(now, *ppq);
    }
    else if (!continuing)
    {
        // A start, a stop, or a report while stopped: the position holds where the timeline stands if
        // the host agrees, so that a stop and a start from the same place carry on exactly.
        if (tracking && estimate.allows(tracked))
            anchor(now, tracked);
        else
            resync(report, estimate, newTempo, sample, false);
    }
    else
    {
        // A host that gives nothing but its sample count is placed by it alone: a count that runs again
        // after standing at 0 (where a locate to the session's start puts it) has jumped there.
        const bool countRestarted =
            estimate.source == Estimate::Source::SampleCount && counting && !hostSampleKnown;
        follow(report, estimate, newTempo, sample, countKnown ? countContinues : !countRestarted);
    }

    if (ppq && tempoGiven && !wasMoving && nowPlaying)
        catchUpBlankStart(*ppq, newTempo, reportedSample, sample);
    if (counting)
        noteLoopStart(report, newTempo);
    if (reportedSample)
    {
        hostSample = static_cast<double>(*reportedSample);
        hostSampleAt = now;
        hostSampleKnown = counting;
        hostSampleReported = true;
    }
    const double since = static_cast<double>(sample - lastReportSample);
    lastTempoSlope = continuing && tempoGiven && since > 0.0 ? (newTempo - tempo) / since : 0.0;
    tempo = newTempo;
    // In a ramp the timeline runs to the next report at the tempo it will have on average.
    const double remaining = static_cast<double>(currentBlock + static_cast<int64_t>(currentLength) - sample);
    const double ramped = newTempo + tempoSlope * 0.5 * remaining;
    runningTempo = isUsableTempo(ramped) ? ramped : newTempo;
    tempoKnown = tempoKnown || tempoGiven;
    playing = nowPlaying;
    tracking = tracking || !std::isnan(estimate.position);
    if (!std::isnan(estimate.position))
        reportsQuarterNotes = estimate.source == Estimate::Source::QuarterNotes;
    lastReportSample = sample;
    lastReportPosition = positionAt(now);
    lastReportedPpq = ppq ? *ppq : notANumber;
    wrappedSinceReport = false;
}

void TransportTracker::follow(const TransportReport& report, const Estimate& estimate, double newTempo,
                              int64_t sample, bool hostSampleContinues)
{
    // A tempo that moved a little since the last report, the host running on: a ramp. Where the host's
    // position lies where the ramp carried the timeline (to its rounding), the timeline follows the
    // ramp and the position narrows it down as at one tempo.
    const double ramped = rampedPosition(newTempo, sample);
    const bool positioned = report.info.getPpqPosition() || estimate.source == Estimate::Source::BarAndBeat;
    if (hostSampleContinues && std::isfinite(ramped) && positioned &&
        std::abs(estimate.position - ramped) <= std::max(roundingWindow(), sameInstant))
    {
        const double since = static_cast<double>(sample - lastReportSample);
        shiftTo(static_cast<double>(sample), ramped);
        tempoSlope = (newTempo - tempo) / since;
        followOnTimeline(report, estimate, newTempo, sample, hostSampleContinues, notANumber);
        return;
    }

    if (newTempo == tempo)
    {
        const auto count = report.info.getTimeInSamples();
        const double fromSamples =
            count && *count >= 0 ? positionFromHostSample(report.info, tempo) : notANumber;
        followOnTimeline(report, estimate, newTempo, sample, hostSampleContinues, fromSamples);
        return;
    }

    // The tempo changed since the last report, and the host did not jump: the timeline runs on
    // through the point where the new tempo most plausibly began.
    if (hostSampleContinues && followTempoChange(report, estimate, newTempo, sample))
        return;
    resync(report, estimate, newTempo, sample, hostSampleContinues);
}

void TransportTracker::followOnTimeline(const TransportReport& report, const Estimate& estimate,
                                        double newTempo, int64_t sample, bool hostSampleContinues,
                                        double fromSamples)
{
    const double tracked = positionAt(static_cast<double>(sample));
    const auto ppq = report.info.getPpqPosition();
    if (ppq && std::abs(*ppq - tracked) <= sameInstant)
    {
        // A position right on the timeline: with enough of them in a row, the host is taken to
        // be exact again. Until then it narrows a rounding host's timeline down like any other
        // (now and then a tick falls right on it).
        if (roundingSeen > 0)
            --roundingSeen;
        if (roundingStep() > 0.0 && hostSampleContinues)
            refine(*ppq, sameInstant, tracked, sample, fromSamples);
        else
            anchor(static_cast<double>(sample), *ppq);
        return;
    }
    // A position that strays from the timeline by less than one tick of a grid it lies on, while
    // the host's sample count runs on, is the host's rounding: the exact timeline is kept, and the
    // position narrows down where it lies (a bar and a beat as well as a quarter note: Ardour
    // rounds both to its ticks).
    const bool positioned = ppq || estimate.source == Estimate::Source::BarAndBeat;
    if (positioned && hostSampleContinues && std::abs(estimate.position - tracked) <= roundingWindow())
    {
        roundingSeen = roundingMemory;
        refine(estimate.position, ppq ? sameInstant : barBeatRoundoff, tracked, sample, fromSamples);
        return;
    }
    if (estimate.source != Estimate::Source::QuarterNotes && estimate.allows(tracked) && hostSampleContinues)
    {
        anchor(static_cast<double>(sample), tracked);
        return;
    }
    resync(report, estimate, newTempo, sample, hostSampleContinues);
}

double TransportTracker::rampedPosition(double newTempo, int64_t sample) const
{
    const double since = static_cast<double>(sample - lastReportSample);
    if (newTempo == tempo || !looksLikeRamp(newTempo, sample) || !(since > 0.0) || !isMoving() ||
        !isUsableTempo(tempo) || !isUsableTempo(newTempo))
        return notANumber;
    return lastReportPosition + since * 0.5 * (tempo + newTempo) / 60.0 / sampleRate;
}

bool TransportTracker::looksLikeRamp(double newTempo, int64_t sample) const
{
    // A small change, or one that goes on the way the last one went: a steep ramp over large blocks
    // changes the tempo by more than a step of the tempo map would be told from, but evenly.
    if (std::abs(newTempo - tempo) < tempoStep)
        return true;
    const double since = static_cast<double>(sample - lastReportSample);
    if (!(since > 0.0) || lastTempoSlope == 0.0)
        return false;
    const double slope = (newTempo - tempo) / since;
    return slope * lastTempoSlope > 0.0 &&
           std::abs(slope - lastTempoSlope) <= 0.25 * std::abs(lastTempoSlope);
}

void TransportTracker::shiftTo(double sample, double position)
{
    // The exact timeline has not moved: where it may lie, as an offset from the tracked one, moves the
    // other way.
    const double by = position - positionAt(sample);
    anchorSample = sample;
    anchorPosition = position;
    reportsLow -= by;
    reportsHigh -= by;
}

bool TransportTracker::followTempoChange(const TransportReport& report, const Estimate& estimate,
                                         double newTempo, int64_t sample)
{
    if (!isUsableTempo(tempo) || !isUsableTempo(newTempo))
        return false;

    const double oldRate = rate();
    const double newRate = newTempo / 60.0 / sampleRate;
    const double now = static_cast<double>(sample);
    // Hosts round to the nearest tick: their position is the likeliest.
    const double center = estimate.position;
    const bool step = !looksLikeRamp(newTempo, sample);

    struct Candidate
    {
        double position = notANumber; // where the new tempo begins (NaN: none)
        double sample = 0.0;
        double predicted = notANumber; // where the timeline is now
        bool ramp = false;
    };
    Candidate best;
    double bestDistance = std::numeric_limits<double>::infinity();
    // Within a rounding host's tick the candidates cannot be told apart by its position: there the
    // order decides, for a step of the tempo map its beat first, else a ramp first. A position rounded
    // to the nearest tick still picks the nearest candidate of a ramp.
    const bool rounded = estimate.highest - estimate.lowest > 4.0 * barBeatPrecision;
    const bool inOrder = rounded && (step || estimate.source == Estimate::Source::QuarterNotes);
    const auto consider = [&](double position, double changeSample, double predicted, bool ramp = false)
    {
        if (!estimate.allows(predicted))
            return;
        const double distance = inOrder ? 0.0 : std::abs(predicted - center);
        if (std::isnan(best.position) || distance < bestDistance)
        {
            best = {position, changeSample, predicted, ramp};
            bestDistance = distance;
        }
    };

    const double from = lastReportPosition;
    const double to = positionAt(now);
    if (estimate.source == Estimate::Source::Bar)
    {
        // A host that names only the bar: the new tempo began at that bar's line, if the timeline has
        // passed it since the last report; else here.
        const double line = barLine(*report.info.getBarCount());
        if (line > from && line <= to + oldRate)
        {
            const double changeSample = anchorSample + (line - anchorPosition) / oldRate;
            consider(line, changeSample, line + (now - changeSample) * newRate);
        }
        consider(to, now, to);
        if (std::isnan(best.position))
            return false;
        anchor(now, best.predicted);
        return true;
    }
    const auto considerBeats = [&]
    {
        // The beats (and with them the bar lines) crossed since the last report.
        const double first = std::ceil(from);
        const double last = std::floor(to);
        if (!std::isfinite(first) || !std::isfinite(last) || last - first > longestSearch)
            return;
        // Counted in whole beats: far out, adding one to a double may leave it where it was.
        const auto beats = static_cast<int>(last - first);
        for (int i = 0; i <= beats; ++i)
        {
            const double beat = first + i;
            const double changeSample = anchorSample + (beat - anchorPosition) / oldRate;
            consider(beat, changeSample, beat + (now - changeSample) * newRate);
        }
    };
    const auto considerRamp = [&]
    {
        // The tempo moved evenly from the last report's to this one's.
        const double since = now - static_cast<double>(lastReportSample);
        const double reportedRate = tempo / 60.0 / sampleRate;
        consider(from, static_cast<double>(lastReportSample), from + since * 0.5 * (reportedRate + newRate),
                 true);
    };
    if (step)
    {
        considerBeats();
        considerRamp();
    }
    else
    {
        considerRamp();
        considerBeats();
    }
    // The change at this very sample.
    consider(to, now, to);

    if (std::isnan(best.position))
        return false;
    if (best.ramp && now > best.sample)
        tempoSlope = (newTempo - tempo) / (now - best.sample);
    // A tempo change told only now puts the host's timeline away from the clock, as for an exact host:
    // - behind (a slower tempo): the clock has fired the steps in between already, and holds where it
    //   stands until the host's timeline has caught up with it;
    // - ahead by a tick of the clock's or more (a faster one): the clock would skip the steps in
    //   between, and runs on faster than the host until it meets the host's timeline.
    const double clockAt = std::isnan(bridgePosition) ? to : bridgeAt(now);
    const bool fellBack = best.predicted < clockAt && clockTickOf(clockAt) != clockTickOf(best.predicted);
    const bool ranAhead = best.predicted - clockAt >= 1.0 / clockTicksPerQuarter;
    if (fellBack || ranAhead)
    {
        bridge(now, clockAt, fellBack ? 0.0 : catchUpTempo(clockAt, best.predicted, newTempo));
        anchor(now, best.predicted);
        return true;
    }
    settle(now, best.predicted);
    return true;
}

void TransportTracker::resync(const TransportReport& report, const Estimate& estimate, double newTempo,
                              int64_t sample, bool hostSampleContinues)
{
    const auto& info = report.info;
    const double now = static_cast<double>(sample);
    const double newRate = isUsableTempo(newTempo) ? newTempo / 60.0 / sampleRate : 0.0;
    const auto reported = info.getTimeInSamples();
    const bool countUsable = reported && *reported > 0;

    // The old timeline moved by the host's jump, where the tempo has not changed: exact for a locate
    // inside one tempo.
    if (tracking && hostSampleKnown && countUsable && newTempo == tempo && isMoving() && !hostSampleContinues)
    {
        const double expected = hostSample + (now - hostSampleAt);
        const double moved = positionAt(now) + (static_cast<double>(*reported) - expected) * newRate;
        if (estimate.allows(moved))
            return anchorNear(now, moved, estimate);
    }

    // Every place below but the host's bare position is where a start most plausibly lands.
    onLikelyPlace = true;
    const double fromSamples = positionFromHostSample(info, newTempo);
    switch (estimate.source)
    {
    case Estimate::Source::QuarterNotes:
    {
        // A session at one tempo from its start, where the count is a real one.
        if (countUsable && estimate.allows(fromSamples))
            return anchorNear(now, fromSamples, estimate);
        // A start or a locate most plausibly lands on a step of the grid (the host starts on the whole
        // sample nearest it, so the step lies up to half a sample either side); else the host's own
        // position, the middle of its tick.
        const double snapped = std::round(estimate.position / locateGrid) * locateGrid;
        onLikelyPlace = estimate.allows(snapped);
        if (onLikelyPlace && std::abs(snapped - estimate.position) > sameInstant)
            anchor(now, snapped);
        else
            anchor(now, estimate.position);
        return heldToTick(estimate.position);
    }
    case Estimate::Source::BarAndBeat:
    {
        if (countUsable && estimate.allows(fromSamples))
            return anchor(now, fromSamples);
        if (gridStep() > 0.0)
        {
            const double snapped = std::round(estimate.position / locateGrid) * locateGrid;
            if (estimate.allows(snapped))
                return settle(now, snapped);
        }
        // No bar line is known for sure (a time signature may have changed on the way): the session's
        // one tempo, where the bar line it implies is a plausible one, with the beat in the bar counted
        // as taken so far, or else in another way (a host's first report tells none).
        const auto bar = info.getBarCount();
        // The beat comes rounded to a host's tick (of a quarter note or of the meter's unit).
        const double tolerance = 0.5 / commonTicksPerQuarter + barBeatPrecision;
        const auto lineBy = [&](BarBeatUnit unit)
        { return fromSamples - quartersInBar(report.barBeat, unit, denominator); };
        const auto placesLine = [&](BarBeatUnit unit)
        {
            const double line = lineBy(unit);
            return std::isfinite(line) && isOnGrid(line, barLineGrid, tolerance);
        };
        if (bar && countUsable && std::isfinite(fromSamples))
        {
            // Of the ways that place a line, the one nearest the line the bars seen so far put there.
            const double known = barLine(*bar);
            const auto nearer = [&](BarBeatUnit a, BarBeatUnit b)
            {
                if (placesLine(a) != placesLine(b))
                    return placesLine(a);
                return std::isfinite(known) && std::abs(lineBy(a) - known) < std::abs(lineBy(b) - known);
            };
            const auto* found = placesLine(barBeatUnit) ? &barBeatUnit
                                                        : std::min_element(std::begin(barBeatUnits),
                                                                           std::end(barBeatUnits), nearer);
            if (placesLine(*found))
            {
                barBeatUnit = *found;
                meterBar = *bar;
                meterPosition = std::round(lineBy(barBeatUnit) / barLineGrid) * barLineGrid;
                return anchor(now, fromSamples);
            }
        }
        onLikelyPlace = false;
        return settle(now, estimate.position);
    }
    case Estimate::Source::Bar:
    case Estimate::Source::SampleCount:
        onLikelyPlace = false;
        return settle(now, estimate.position);
    }
}

TransportTracker::Estimate TransportTracker::estimateOf(const TransportReport& report, double bpm)
{
    const auto& info = report.info;
    if (const auto ppq = info.getPpqPosition(); ppq && std::isfinite(*ppq))
    {
        noteGrids(*ppq, tickRoundoff);
        const double window = roundingStep() > 0.0 ? roundingWindow() : sameInstant;
        return {Estimate::Source::QuarterNotes, *ppq, *ppq - window, *ppq + window};
    }

    const double fromSamples = positionFromHostSample(info, bpm);
    if (const auto bar = info.getBarCount())
    {
        const double line = barLine(*bar);
        if (!std::isfinite(line))
            return {Estimate::Source::Bar, notANumber, 0.0, 0.0};
        const double beat = 4.0 / static_cast<double>(denominator);
        if (std::isfinite(report.barBeat) && report.barBeat >= 0.0)
        {
            // The beat comes as a 32-bit float, which may hold a position rounded to a tick.
            const double position = line + quartersInBar(report.barBeat, barBeatUnit, denominator);
            noteGrids(position, barBeatRoundoff);
            const double window = std::max(roundingWindow(), barBeatPrecision);
            return {Estimate::Source::BarAndBeat, position, position - window, position + window};
        }
        // Only the bar: the host counts whole samples, so within one of the bar line the position is
        // the bar line; a session at one tempo gives the rest, when it lands inside the bar.
        const double barLength = numerator * beat;
        const double oneSample = isUsableTempo(bpm) ? bpm / 60.0 / sampleRate : 0.0;
        const double margin = oneSample + (isUsableTempo(bpm) ? 0.002 * bpm / 60.0 : 0.0);
        double position = line;
        if (fromSamples >= line - oneSample && fromSamples < line + barLength)
            position = std::abs(fromSamples - line) <= oneSample ? line : fromSamples;
        return {Estimate::Source::Bar, position, line - margin, line + barLength + margin};
    }

    // Only a sample count: a session at one tempo from its start.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (std::isfinite(fromSamples))
        return {Estimate::Source::SampleCount, fromSamples, -infinity, infinity};
    return {Estimate::Source::SampleCount, notANumber, 0.0, 0.0};
}

double TransportTracker::positionFromHostSample(const PositionInfo& info, double bpm) const
{
    if (const auto reported = info.getTimeInSamples(); reported && isUsableTempo(bpm))
        return static_cast<double>(*reported) * (bpm / 60.0 / sampleRate);
    return notANumber;
}

double TransportTracker::barLine(int64_t bar) const
{
    if (!(numerator > 0.0) || denominator <= 0)
        return notANumber;
    return meterPosition +
           static_cast<double>(bar - meterBar) * numerator * 4.0 / static_cast<double>(denominator);
}

void TransportTracker::noteTimeSignature(const TransportReport& report, int64_t sample)
{
    const auto signature = report.info.getTimeSignature();
    if (!signature || signature->numerator <= 0 || signature->denominator <= 0 || signature->numerator > 64 ||
        signature->denominator > 64)
        return;
    const auto newNumerator = static_cast<double>(signature->numerator);
    const auto newDenominator = static_cast<int64_t>(signature->denominator);
    if (newNumerator == numerator && newDenominator == denominator)
        return;

    // The meter changed at a bar line on the way here: bars from there on have the new size. Where the
    // timeline runs on through this report, that line is where the host's bar and beat put it. The
    // line falls on an eighth note, which also tells how the host counts the beat, where the reading
    // taken so far does not put it there.
    const auto bar = report.info.getBarCount();
    if (bar && tracking && isMoving() && std::isfinite(report.barBeat))
    {
        const double tracked = positionAt(static_cast<double>(sample));
        const auto lineBy = [&](BarBeatUnit unit)
        { return tracked - quartersInBar(report.barBeat, unit, newDenominator); };
        chooseBarBeatUnit([&](BarBeatUnit unit) { return distanceFromGrid(lineBy(unit), barLineGrid); });
        // The timeline may lie a rounding off the host's: the line is the eighth note it is nearest.
        const double line = lineBy(barBeatUnit);
        const double snapped = std::round(line / barLineGrid) * barLineGrid;
        meterPosition = std::abs(line - snapped) <= barBeatUnitTolerance() ? snapped : line;
        meterBar = *bar;
    }
    else if (bar && !tracking)
    {
        // A host's first word: no meter is known from before, so the bars so far are taken to have had
        // this one.
        meterPosition = 0.0;
        meterBar = 0;
    }
    else if (bar && std::isfinite(barLine(*bar)))
    {
        meterPosition = barLine(*bar);
        meterBar = *bar;
    }
    // A beat in the bar rounded to ticks of the meter's unit lies on a grid of quarter notes that
    // changes with the unit: the host's grid is learnt afresh.
    if (newDenominator != denominator && !report.info.getPpqPosition() &&
        barBeatUnit == BarBeatUnit::MeterUnit)
        gridsHeld = 0;
    numerator = newNumerator;
    denominator = newDenominator;
}

void TransportTracker::noteBarBeatUnit(const TransportReport& report, double now, bool nowPlaying,
                                       bool steady)
{
    // LV2 counts the beat in the bar in beats of the meter's unit; hosts differ. Where the meter's
    // unit is not a quarter note and the timeline runs on, a reading that meets the timeline tells
    // which, once the one taken so far does not.
    const auto bar = report.info.getBarCount();
    if (!bar || !std::isfinite(report.barBeat) || denominator == 4 || !nowPlaying)
    {
        unitReference = {};
        return;
    }
    // The host's own motion tells it too, whatever the timeline: between two readings in one bar at one
    // tempo, the way of counting that moves by the quarter notes the samples between them make. This
    // holds from a host's first reports on, before the timeline could tell.
    if (steady && unitReference.bar == *bar && unitReference.denominator == denominator &&
        isUsableTempo(tempo) && now > unitReference.sample)
    {
        const double moved = (now - unitReference.sample) * tempo / 60.0 / sampleRate;
        const double tolerance = 2.0 / commonTicksPerQuarter + barBeatPrecision;
        const auto distance = [&](BarBeatUnit unit)
        {
            return std::abs(quartersInBar(report.barBeat, unit, denominator) -
                            quartersInBar(unitReference.barBeat, unit, denominator) - moved);
        };
        if (distance(barBeatUnit) > tolerance)
        {
            // Within one beat of the meter's unit, quarter notes and whole beats with quarter-note ticks
            // move alike: where both fit, the one that puts the position where the bar's line and the
            // timeline put it.
            const double line = barLine(*bar);
            const double tracked = positionAt(now);
            const auto offTimeline = [&](BarBeatUnit unit)
            {
                const double off =
                    std::abs(line + quartersInBar(report.barBeat, unit, denominator) - tracked);
                return tracking && std::isfinite(off) ? off : 0.0;
            };
            const auto better = [&](BarBeatUnit a, BarBeatUnit b)
            {
                const bool aFits = distance(a) <= tolerance;
                const bool bFits = distance(b) <= tolerance;
                if (aFits != bFits)
                    return aFits;
                return aFits ? offTimeline(a) < offTimeline(b) : distance(a) < distance(b);
            };
            const auto* best = std::min_element(std::begin(barBeatUnits), std::end(barBeatUnits), better);
            if (distance(*best) <= tolerance)
            {
                barBeatUnit = *best;
                gridsHeld = 0;
            }
        }
    }
    else
    {
        unitReference = {now, *bar, report.barBeat, denominator};
    }
    if (!tracking || !isMoving())
        return;
    const double line = barLine(*bar);
    const double tracked = positionAt(now);
    chooseBarBeatUnit(
        [&](BarBeatUnit unit)
        { return std::abs(line + quartersInBar(report.barBeat, unit, denominator) - tracked); });
}

template <typename Distance> void TransportTracker::chooseBarBeatUnit(Distance distance)
{
    // The reading taken so far holds while it fits; else the one that fits best, if any does.
    const double tolerance = barBeatUnitTolerance();
    if (distance(barBeatUnit) <= tolerance)
        return;
    auto best = barBeatUnit;
    for (const auto unit : barBeatUnits)
        if (distance(unit) < distance(best))
            best = unit;
    if (distance(best) <= tolerance && best != barBeatUnit)
    {
        // Positions read the old way lay on another grid of ticks: the host's is learnt afresh.
        barBeatUnit = best;
        gridsHeld = 0;
    }
}

double TransportTracker::quartersInBar(double barBeat, BarBeatUnit unit, int64_t meterUnit)
{
    const double beat = 4.0 / static_cast<double>(meterUnit);
    switch (unit)
    {
    case BarBeatUnit::MeterUnit:
        return barBeat * beat;
    case BarBeatUnit::QuarterNote:
        return barBeat;
    case BarBeatUnit::MeterUnitWithQuarterTicks:
    {
        const double whole = std::floor(barBeat);
        return whole * beat + (barBeat - whole);
    }
    }
    return barBeat * beat;
}

void TransportTracker::noteGrids(double position, double tolerance)
{
    uint32_t held = 0;
    for (size_t i = 0; i < std::size(tickGrids); ++i)
        if (isOnGrid(position, 1.0 / tickGrids[i], tolerance))
            held |= 1u << i;
    // A position off every grid: this host does not round (any more).
    gridsHeld = held == 0 ? 0 : (gridsHeld == 0 ? held : gridsHeld & held);
    if (gridsHeld == 0)
        gridsHeld = held;
    if (held == 0)
        roundingSeen = 0;
}

double TransportTracker::barBeatUnitTolerance() const
{
    // A rounding host's tick (a grid still being learnt may look coarser), and a few samples.
    const double tick = std::min(roundingWindow(), 1.0 / commonTicksPerQuarter + rate());
    return std::max(tick, barBeatPrecision) + 4.0 * rate();
}

double TransportTracker::gridStep() const
{
    for (size_t i = 0; i < std::size(tickGrids); ++i)
        if ((gridsHeld & (1u << i)) != 0)
            return 1.0 / tickGrids[i];
    return 0.0;
}

double TransportTracker::roundingWindow() const
{
    // A tick, and a sample more: where a rounding host starts, its first position is a whole sample,
    // which the exact timeline may lie a fraction of a sample away from.
    const double step = gridStep();
    return step > 0.0 ? step + rate() + sameInstant : 0.0;
}

double TransportTracker::roundingStep() const
{
    return roundingSeen > 0 ? gridStep() : 0.0;
}

void TransportTracker::runOnBefore(uint64_t limit)
{
    // In the order they come: a loop's end that the host reaches while the clock holds on a bridge
    // ends the bridge there.
    wrapLoopsBefore(std::min(limit, resumeOffset));
    resumeBefore(limit);
    wrapLoopsBefore(limit);
}

void TransportTracker::wrapLoopsBefore(uint64_t limit)
{
    // A loop shorter than a sample cannot be played.
    if (!looping || !tracking || !isMoving() || (loopEnd - loopStart) / rate() < 1.0)
        return;
    const double samplesPerQuarter = 1.0 / rate();
    while (segmentCount < maximumSegments)
    {
        const double segmentStart =
            static_cast<double>(currentBlock) + static_cast<double>(segmentList[segmentCount - 1].offset);
        if (!(positionAt(segmentStart) < loopEnd))
            return;
        // A host plays whole samples: after the one before the sample nearest the loop's end comes the
        // sample nearest its start, found on the host's count where it is known. The timeline after the
        // wrap starts where that sample lies, off the loop's start by a fraction of a sample.
        const double endSample = anchorSample + (loopEnd - anchorPosition) * samplesPerQuarter;
        const double startSample = anchorSample + (loopStart - anchorPosition) * samplesPerQuarter;
        // The host's count less the tracker's; without a count, the tracker's own samples.
        const double countOffset = hostSampleKnown ? hostSample - hostSampleAt : 0.0;
        const double wrapSample = nearestHostSample(endSample + countOffset) - countOffset;
        // Where the loop's start lies on the host's count: as an exact host's reports near it placed
        // it, or as the tempo of the loop's end places it, which is right only where the tempo did
        // not change from the start to the end.
        const double startCount = hostSampleKnown && std::isfinite(loopStartCount.count)
                                      ? loopStartCount.count
                                      : startSample + countOffset;
        const double hostStart = nearestHostSample(startCount);
        const double wrapPosition = loopStart + (hostStart - startCount) / samplesPerQuarter;
        // The clock's sample i looks at sample i + 1: the sample before the wrap already belongs to the
        // loop's start.
        const double cut = std::max(wrapSample - 1.0, segmentStart);
        if (!std::isfinite(cut) || cut - static_cast<double>(currentBlock) >= static_cast<double>(limit))
            return;
        // A host that placed the sample nearest the loop's end on its timeline itself (a locate right
        // there) did not wrap at it, or it would have said the loop's start: it plays on past the end.
        if (wrapSample <= static_cast<double>(lastReportSample) && !wrappedSinceReport)
            return;
        if (hostSampleKnown)
        {
            hostSample = hostStart;
            hostSampleAt = wrapSample;
        }
        bridgePosition = notANumber;
        anchor(wrapSample, wrapPosition);
        // What the host reports next has moved on from the loop's start. Its sample count there is the
        // loop start's, which the tempo at the loop's end places only roughly where the tempo changes
        // inside the loop: the count after a wrap tells no jump.
        lastReportSample = static_cast<int64_t>(wrapSample);
        lastReportPosition = wrapPosition;
        wrappedSinceReport = true;
        addSegment(static_cast<uint64_t>(cut - static_cast<double>(currentBlock)));
    }
}

void TransportTracker::catchUpBlankStart(double position, double newTempo, std::optional<int64_t> count,
                                         int64_t sample)
{
    // A host that said nothing at all in the first block it played (Qtractor's first CLAP block after a
    // session opens) and now says it plays from a block's length after a step of the grid, by its count
    // from a block's length or more: it started on that step a block ago, where the plug-in could not
    // know. The clock is led from the step over to the host's timeline, so that the step fires at once,
    // a block late, whatever the tempo (a step left out would drop the downbeat a producer pressed play
    // for; how far a block reaches past the step's first tick depends on the tempo).
    if (blankStart == 0 || !count || *count < static_cast<int64_t>(blankStart))
        return;
    const double hostRate = newTempo / 60.0 / sampleRate;
    const double started = position - static_cast<double>(blankStart) * hostRate;
    const double step = std::round(started / locateGrid) * locateGrid;
    if (std::abs(started - step) <= hostRate && step < position)
        bridge(static_cast<double>(sample), step, catchUpTempo(step, position, newTempo));
}

void TransportTracker::noteLoopStart(const TransportReport& report, double newTempo)
{
    // A wrap from the loop's end to its start is a jump the host's reports tell only afterwards. Where
    // the tempo at the start differs from the tempo at the end, only the host's own reports near the
    // start place it on the host's count to a fraction of a sample: the nearest report is kept (with a
    // count that runs: one held through a pre-roll places nothing).
    const auto ppq = report.info.getPpqPosition();
    const auto count = report.info.getTimeInSamples();
    if (!looping || !ppq || !count || roundingStep() > 0.0 || !isUsableTempo(newTempo))
        return;
    const double distance = std::abs(*ppq - loopStart);
    if (distance > locateGrid || !(distance < loopStartCount.distance))
        return;
    loopStartCount = {static_cast<double>(*count) + (loopStart - *ppq) / (newTempo / 60.0 / sampleRate),
                      distance};
}

void TransportTracker::notPlayed()
{
    clockFollowed = false;
    bridgePosition = notANumber;
    segmentCount = 1;
}

void TransportTracker::addSegment(uint64_t offset)
{
    if (segmentCount > 0 && segmentList[segmentCount - 1].offset == offset)
        --segmentCount;
    if (segmentCount == maximumSegments)
        return;
    const auto firstSample = static_cast<double>(currentBlock + static_cast<int64_t>(offset));
    segmentList[segmentCount++] = {offset, timelineFrom(currentBlock)};
    resumeOffset = std::numeric_limits<uint64_t>::max();
    if (std::isnan(bridgePosition) || !isMoving())
        return;
    // On the bridge up to the sample where it meets the host's timeline (a tempo of 0 holds the clock
    // where it stands and leaves its state alone), then on the host's timeline from the last sample
    // where that is not behind the bridge.
    const double bridgeRate = bridgeTempo / 60.0 / sampleRate;
    const double meets =
        bridgeRate != rate()
            ? (anchorPosition - rate() * anchorSample - bridgePosition + bridgeRate * bridgeSample) /
                  (bridgeRate - rate())
            : notANumber;
    if (!(meets > firstSample))
    {
        bridgePosition = notANumber;
        return;
    }
    auto& onBridge = segmentList[segmentCount - 1].timeline;
    onBridge.context.tempo = bridgeTempo;
    onBridge.context.positionInQuarterNotes = bridgeAt(static_cast<double>(currentBlock));
    const double resume =
        (bridgeRate > rate() ? std::floor(meets) : std::ceil(meets)) - static_cast<double>(currentBlock);
    resumeOffset = resume > static_cast<double>(offset) && resume < static_cast<double>(currentLength)
                       ? static_cast<uint64_t>(resume)
                       : std::numeric_limits<uint64_t>::max();
}

void TransportTracker::resumeBefore(uint64_t limit)
{
    if (resumeOffset >= limit)
        return;
    bridgePosition = notANumber;
    addSegment(resumeOffset);
}

void TransportTracker::bridge(double sample, double position, double bridgeTempoBpm)
{
    bridgeSample = sample;
    bridgePosition = position;
    bridgeTempo = bridgeTempoBpm;
}

double TransportTracker::catchUpTempo(double clockAt, double hostAt, double hostTempo) const
{
    // The steps the clock has still to pass are late already; the ones after the host's position must
    // not be. So the bridge meets the host by the first of the clock's ticks the host reaches a sample
    // or more from now (any tick may be a step's), and runs at least twice the host's tempo. It passes
    // no more than half a tick a sample, or the clock could step over one (its first sample, which
    // looks a sample ahead, must still lie in the tick it starts from).
    const double hostRate = hostTempo / 60.0 / sampleRate;
    const double meetAt = std::ceil((hostAt + hostRate) * clockTicksPerQuarter) / clockTicksPerQuarter;
    const double needed = (meetAt - clockAt) / ((meetAt - hostAt) / hostRate);
    const double fastest = 0.5 / clockTicksPerQuarter;
    return std::min(std::max(needed, 2.0 * hostRate), fastest) * 60.0 * sampleRate;
}

double TransportTracker::bridgeAt(double sample) const
{
    return bridgePosition + (sample - bridgeSample) * bridgeTempo / 60.0 / sampleRate;
}

void TransportTracker::settle(double sample, double position)
{
    // The clock fires a step when its tick changes onto the step's: moving the timeline back over the
    // edge of a tick just passed would fire that step a second time. A correction that small (a
    // fraction of a sample from a host's rounding) waits instead.
    constexpr double smallestJump = 2.0; // samples
    const double tracked = positionAt(sample);
    const bool smallStepBack = position < tracked && tracked - position < smallestJump * rate();
    if (smallStepBack && clockTickOf(tracked) != clockTickOf(position))
        position = tracked;
    anchor(sample, position);
}

void TransportTracker::anchorNear(double sample, double position, const Estimate& estimate)
{
    // A position as good as the host's own leaves it as the host gave it, to the last bit.
    anchor(sample, std::abs(position - estimate.position) <= sameInstant ? estimate.position : position);
}

void TransportTracker::refine(double reported, double precision, double tracked, int64_t sample,
                              double fromSamples)
{
    // The host rounds to the nearest tick, so its position lies within half a tick of the reported
    // one: every report narrows where the exact timeline can lie (as an offset from the tracked one).
    // A report that leaves nothing means the host moved its timeline: the narrowing starts again from
    // it.
    const double halfStep = 0.5 * gridStep();
    const double low = reported - precision - tracked;
    const double high = reported + precision - tracked;
    reportsLow = std::max(reportsLow, low);
    reportsHigh = std::min(reportsHigh, high);
    if (reportsLow - halfStep > reportsHigh + halfStep)
    {
        reportsLow = low;
        reportsHigh = high;
    }
    const double offsetLow = reportsLow - halfStep;
    const double offsetHigh = reportsHigh + halfStep;
    // A session at one tempo from its start is exact where the host's count is a real one and every
    // report so far allows it (a start from a pre-roll, whose count stood at 0, finds it here). Else
    // the timeline stays while the host allows it, and moves no further than to the nearest place
    // the host allows when not, which can only bring it nearer the host's.
    const double exact = fromSamples - tracked;
    double move = std::clamp(0.0, offsetLow, offsetHigh);
    // A timeline that took a start's bare rounded position (Ardour starts an export with a pre-roll,
    // at no step of the grid) finds its place where the pre-roll ends: a report right on a step of the
    // grid, where the host ended its cycle at the whole sample on or before the step. The step then
    // lies within a sample after this one, most plausibly half a sample, where the reports so far
    // allow it.
    if (!onLikelyPlace && isOnGrid(reported, locateGrid, precision))
    {
        const double step = std::round(reported / locateGrid) * locateGrid - tracked;
        const double earliest = std::max(step - rate(), offsetLow);
        const double latest = std::min(step, offsetHigh);
        if (earliest <= latest)
        {
            move = std::clamp(step - 0.5 * rate(), earliest, latest);
            onLikelyPlace = true;
        }
    }
    if (std::isfinite(exact) && exact >= offsetLow && exact <= offsetHigh)
        move = exact;
    // Moving back over the edge of one of the clock's ticks would let it fire a step a second time.
    if (move < 0.0 && clockTickOf(tracked) != clockTickOf(tracked + move))
        move = 0.0;
    anchorSample = static_cast<double>(sample);
    anchorPosition = tracked + move;
    reportsLow -= move;
    reportsHigh -= move;
}

void TransportTracker::heldToTick(double reported)
{
    // A host that rounds places its position within half a tick of the exact one (a tick of the
    // coarsest grid the position lies on, which is no finer than the host's own), and the step a start
    // lands on lies within half a sample of the sample it starts on: the reports that follow narrow
    // the timeline down from there, not from nothing.
    if (gridStep() <= 0.0)
        return;
    const double halfSample = 0.5 * rate() + sameInstant;
    reportsLow = reported - halfSample - anchorPosition;
    reportsHigh = reported + halfSample - anchorPosition;
}

void TransportTracker::anchor(double sample, double position)
{
    // Any other move of the timeline than a refinement starts the narrowing afresh.
    anchorSample = sample;
    anchorPosition = position;
    reportsLow = -std::numeric_limits<double>::infinity();
    reportsHigh = std::numeric_limits<double>::infinity();
}

double TransportTracker::clockDelay() const
{
    return inferred() ? 0.5 * rate() : 0.0;
}

double TransportTracker::clockTickOf(double position) const
{
    return std::floor((position - clockDelay()) * clockTicksPerQuarter);
}

bool TransportTracker::inferred() const
{
    return roundingStep() > 0.0 || !reportsQuarterNotes;
}

double TransportTracker::rate() const
{
    return runningTempo / 60.0 / sampleRate;
}

double TransportTracker::positionAt(double sample) const
{
    if (!isMoving())
        return anchorPosition;
    return anchorPosition + (sample - anchorSample) * rate();
}

TransportTracker::Timeline TransportTracker::timelineFrom(int64_t firstSample) const
{
    Timeline timeline;
    timeline.context.tempo = runningTempo;
    timeline.context.timeSignatureNumerator = numerator;
    timeline.context.timeSignatureDenominator = denominator;
    // The clock fires at the sample before the one that reaches a step. On an exact host's own
    // timeline that is where the host wants it; on a timeline inferred from rounded or sparse reports,
    // which may lie a fraction of a sample either side of the host's, half a sample later puts the
    // step on the sample nearest it, so that such an error cannot move it by more than one.
    timeline.context.positionInQuarterNotes = positionAt(static_cast<double>(firstSample)) - clockDelay();
    // Without a tempo from the host there is no grid to play: the clock stays silent.
    timeline.transport.playing = isMoving();
    timeline.transport.samplePosition =
        hostSample + (playing ? static_cast<double>(firstSample) - hostSampleAt : 0.0);
    timeline.transport.loopStartInQuarterNotes = loopStart;
    timeline.transport.loopEndInQuarterNotes = loopEnd;
    return timeline;
}
