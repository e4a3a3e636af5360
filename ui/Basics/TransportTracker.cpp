#include "TransportTracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Below this difference (in quarter notes) the host's position is the tracked one, up to rounding:
// the host's own value is then taken, so an exact host is followed to the last bit.
constexpr double sameInstant = 1.0e-9;

// A tempo change happened between two reports at one of the beats they span; a block is far shorter
// than this many beats at any tempo a host offers.
constexpr int64_t maximumBeatsSearched = 64;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

bool isUsableTempo(double bpm)
{
    return std::isfinite(bpm) && bpm > 0.0;
}
} // namespace

void TransportTracker::prepare(double newSampleRate)
{
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void TransportTracker::reset()
{
    // The timeline stops where it stands; the host's next report re-syncs it.
    const double next = static_cast<double>(currentBlock + static_cast<int64_t>(currentLength));
    anchor(next, positionAt(next));
    if (playing)
        blockHostSample += static_cast<double>(currentLength);
    currentBlock = static_cast<int64_t>(next);
    previousBlock = currentBlock;
    currentLength = 0;
    changeAt = 0;
    tracking = false;
    hostSampleKnown = false;
    hostRounds = false;
}

void TransportTracker::beginBlock(const juce::Optional<PositionInfo>& report, uint64_t numSamples)
{
    // The tracker's own sample count: it runs on with every block, playing or not.
    previousBlock = currentBlock;
    currentBlock += static_cast<int64_t>(currentLength);
    if (playing)
        blockHostSample += static_cast<double>(currentLength);
    currentLength = numSamples;
    changeAt = numSamples;

    if (!report.hasValue())
    {
        blockStart = timelineFrom(currentBlock);
        return;
    }

    // A report for a sample inside the block (an LV2 host's event at a tempo change) applies from
    // that sample; the block's first part stays on the timeline as it was. Only a report without a
    // quarter-note position can be one: hosts that give the position give it for the block's first
    // sample, and their sample count may run ahead of the blocks (latency compensation, pre-roll).
    uint64_t offset = 0;
    if (const auto reportedSample = report->getTimeInSamples();
        reportedSample && !report->getPpqPosition() && hostSampleKnown && playing)
    {
        const double ahead = static_cast<double>(*reportedSample) - blockHostSample;
        if (ahead > 0.0 && ahead < static_cast<double>(numSamples))
            offset = static_cast<uint64_t>(ahead);
    }

    if (offset == 0)
    {
        applyReport(*report, currentBlock);
        blockStart = timelineFrom(currentBlock);
        return;
    }
    blockStart = timelineFrom(currentBlock);
    applyReport(*report, currentBlock + static_cast<int64_t>(offset));
    changed = timelineFrom(currentBlock);
    changeAt = offset;
}

void TransportTracker::applyReport(const PositionInfo& report, int64_t sample)
{
    if (const auto signature = report.getTimeSignature())
    {
        numerator = static_cast<double>(signature->numerator);
        denominator = static_cast<int64_t>(signature->denominator);
    }
    if (const auto loop = report.getLoopPoints())
    {
        loopStart = loop->ppqStart;
        loopEnd = loop->ppqEnd;
    }
    if (const auto reportedSample = report.getTimeInSamples())
    {
        blockHostSample = static_cast<double>(*reportedSample) - static_cast<double>(sample - currentBlock);
        hostSampleKnown = true;
    }

    const double newTempo = report.getBpm().orFallback(tempo);
    const bool nowPlaying = report.getIsPlaying();
    const double reported = hostPosition(report, sample);
    const double tracked = positionAt(static_cast<double>(sample));
    const bool continuing = tracking && playing && nowPlaying && isUsableTempo(newTempo);

    if (std::isnan(reported))
    {
        // Nothing to go by: carry on from where the timeline is.
        anchor(static_cast<double>(sample), tracked);
    }
    else if (!continuing)
    {
        anchor(static_cast<double>(sample), reported);
    }
    else
    {
        const double difference = std::abs(reported - tracked);
        // Without quarter notes the host names the bar: a tempo change is taken to start at its line
        // (the position derived for this report is the old timeline's, so it cannot tell).
        if (newTempo != tempo && !report.getPpqPosition())
        {
            if (!followTempoChangeAtBar(report, sample))
                anchor(static_cast<double>(sample), reported);
        }
        else if (difference <= sameInstant)
            anchor(static_cast<double>(sample), reported);
        else if (newTempo == tempo)
        {
            if (difference > tolerance(tempo))
                anchor(static_cast<double>(sample), reported);
            else
            {
                // The host has rounded its position: keep the exact timeline, or move it onto the
                // one the host's sample count gives, which is exact where the tempo has not changed
                // since the session's start.
                hostRounds = true;
                const double fromSamples = positionFromHostSample(report, tempo);
                if (std::abs(fromSamples - reported) <= tolerance(tempo) &&
                    std::abs(fromSamples - tracked) > sameInstant)
                    anchor(static_cast<double>(sample), fromSamples);
            }
        }
        // An exact host's position after a tempo change is exact too; a rounding host's is not.
        else if (!hostRounds || !followTempoChange(reported, newTempo, sample))
            anchor(static_cast<double>(sample), reported);
    }

    tempo = newTempo;
    playing = nowPlaying;
    // A stopped transport forgets the timeline: the next start re-syncs to the host.
    tracking = playing && isUsableTempo(tempo);
}

double TransportTracker::hostPosition(const PositionInfo& report, int64_t sample) const
{
    if (const auto ppq = report.getPpqPosition())
        return *ppq;
    return derivePosition(report, sample);
}

double TransportTracker::derivePosition(const PositionInfo& report, int64_t sample) const
{
    const double bpm = report.getBpm().orFallback(tempo);
    const bool timelineValid = tracking && playing;
    const double tracked = positionAt(static_cast<double>(sample));

    const double fromSamples = positionFromHostSample(report, bpm);
    const double barStart = barStartOf(report);
    if (std::isnan(barStart))
        return timelineValid ? notANumber : fromSamples;
    const double barLength = numerator * 4.0 / static_cast<double>(denominator);
    const double oneSample = isUsableTempo(bpm) ? quarterNotesPerSample(bpm) : 0.0;
    // The host counts whole samples: within one of the bar line, the position is the bar line.
    const auto snapped = [&](double position)
    { return std::abs(position - barStart) <= oneSample ? barStart : position; };

    // Still inside the bar the host names: the timeline runs on (a tempo change at its own sample).
    const double margin = timelineValid && isUsableTempo(tempo) ? tolerance(tempo) : 0.0;
    if (timelineValid && tracked >= barStart - margin && tracked < barStart + barLength + margin)
        return snapped(tracked);
    if (fromSamples >= barStart - oneSample && fromSamples < barStart + barLength)
        return snapped(fromSamples);
    // The tempo has changed since the session's start: all that is sure is the bar line.
    return barStart;
}

double TransportTracker::positionFromHostSample(const PositionInfo& report, double bpm) const
{
    // Holds for a session at one tempo from its start.
    if (const auto hostSample = report.getTimeInSamples(); hostSample && isUsableTempo(bpm))
        return static_cast<double>(*hostSample) * quarterNotesPerSample(bpm);
    return notANumber;
}

double TransportTracker::barStartOf(const PositionInfo& report) const
{
    const auto bar = report.getBarCount();
    if (!bar.hasValue() || !(numerator > 0.0) || denominator <= 0)
        return notANumber;
    return static_cast<double>(*bar) * numerator * 4.0 / static_cast<double>(denominator);
}

bool TransportTracker::followTempoChangeAtBar(const PositionInfo& report, int64_t sample)
{
    // The bar line must have passed since the previous block began, up to this report's sample.
    const double barStart = barStartOf(report);
    if (std::isnan(barStart) || !isUsableTempo(tempo))
        return false;
    const double oldRate = quarterNotesPerSample(tempo);
    const double from = positionAt(static_cast<double>(previousBlock));
    const double to = positionAt(static_cast<double>(sample));
    if (!(barStart > from && barStart <= to + oldRate))
        return false;
    anchor(anchorSample + (barStart - anchorPosition) / oldRate, barStart);
    return true;
}

bool TransportTracker::followTempoChange(double reportedPosition, double newTempo, int64_t sample)
{
    if (!isUsableTempo(tempo) || !isUsableTempo(newTempo))
        return false;

    const double oldRate = quarterNotesPerSample(tempo);
    const double newRate = quarterNotesPerSample(newTempo);
    double bestError = tolerance(newTempo);
    double bestPosition = notANumber;
    double bestSample = 0.0;

    // Were the new tempo to start at `position`, the host would now be at `predicted`.
    const auto consider = [&](double position)
    {
        const double changeSample = anchorSample + (position - anchorPosition) / oldRate;
        const double predicted = position + (static_cast<double>(sample) - changeSample) * newRate;
        const double error = std::abs(predicted - reportedPosition);
        if (error <= bestError)
        {
            bestError = error;
            bestPosition = position;
            bestSample = changeSample;
        }
    };

    // The change at this block's first sample, or at one of the beats since the previous block began
    // (considered later, so that a beat wins a tie).
    const double to = positionAt(static_cast<double>(sample));
    consider(to);
    const double beat = 4.0 / static_cast<double>(std::max<int64_t>(denominator, 1));
    const double from = positionAt(static_cast<double>(previousBlock));
    const double first = std::ceil(from / beat);
    const double last = std::floor(to / beat);
    if (std::isfinite(first) && std::isfinite(last) &&
        last - first < static_cast<double>(maximumBeatsSearched))
    {
        for (double index = first; index <= last; index += 1.0)
            consider(index * beat);
    }

    if (std::isnan(bestPosition))
        return false;
    anchor(bestSample, bestPosition);
    return true;
}

void TransportTracker::anchor(double sample, double position)
{
    anchorSample = sample;
    anchorPosition = position;
}

double TransportTracker::positionAt(double sample) const
{
    if (!playing || !isUsableTempo(tempo))
        return anchorPosition;
    return anchorPosition + (sample - anchorSample) * quarterNotesPerSample(tempo);
}

TransportTracker::Timeline TransportTracker::timelineFrom(int64_t firstSample) const
{
    Timeline timeline;
    timeline.context.tempo = tempo;
    timeline.context.timeSignatureNumerator = numerator;
    timeline.context.timeSignatureDenominator = denominator;
    timeline.context.positionInQuarterNotes = positionAt(static_cast<double>(firstSample));
    timeline.transport.playing = playing;
    timeline.transport.samplePosition = blockHostSample;
    timeline.transport.loopStartInQuarterNotes = loopStart;
    timeline.transport.loopEndInQuarterNotes = loopEnd;
    return timeline;
}
