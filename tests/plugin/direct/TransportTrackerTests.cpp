// The transport tracker against the ways hosts report their transport, through the clock that turns
// its timeline into steps: an exact host (a position every block), a host that rounds its position
// to the nearest 1/1920 of a quarter note (as Ardour's VST3 host does), and a sparse host that reports only
// when something changes, with bar, beat in the bar (to the nearest 1/1920) sample count and tempo
// but no quarter-note position, keeping only the last report of a block (as Ardour's LV2 host does). Each
// plays a table of what users do (start anywhere, loops, locates, tempo ramps, meter changes, a count-in);
// every step must fire within one sample of the simulated host's grid, and nowhere else.
#include "Basics/TransportTracker.h"

#include "Common/ProcessBlock/Sync/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using PositionInfo = juce::AudioPlayHead::PositionInfo;

constexpr double sampleRate = 48000.0;
constexpr double stepLength = 0.25; // the clock's default: four steps per quarter note

// ---------------------------------------------------------------------------------------------------
// A host's tempo map and meters.

struct TempoSection
{
    double quarter; // where it starts
    double bpm;
    double bpmAtEnd; // a ramp, linear in time, up to the next section; equal to bpm for none
};

struct MeterSection
{
    int64_t bar; // 0-based
    int numerator;
    int denominator;
};

class TempoMap
{
public:
    explicit TempoMap(std::vector<TempoSection> tempoSections,
                      std::vector<MeterSection> meterSections = {{0, 4, 4}})
        : sections(std::move(tempoSections)), meters(std::move(meterSections))
    {
        double sample = 0.0;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            starts.push_back(sample);
            if (i + 1 < sections.size())
            {
                const double quarters = sections[i + 1].quarter - sections[i].quarter;
                sample += quarters / (0.5 * (rate(sections[i].bpm) + rate(sections[i].bpmAtEnd)));
            }
        }
        double line = 0.0;
        for (size_t i = 0; i < meters.size(); ++i)
        {
            lines.push_back(line);
            if (i + 1 < meters.size())
                line += static_cast<double>(meters[i + 1].bar - meters[i].bar) * barLength(meters[i]);
        }
    }

    static double rate(double bpm) { return bpm / 60.0 / sampleRate; }

    // Positions before the session's start continue its first tempo backwards.
    double positionAt(double sample) const
    {
        const size_t i = sectionAtSample(sample);
        const auto& s = sections[i];
        const double t = sample - starts[i];
        const double r0 = rate(s.bpm);
        if (i + 1 == sections.size() || s.bpm == s.bpmAtEnd || t < 0.0)
            return s.quarter + t * r0;
        const double duration = starts[i + 1] - starts[i];
        return s.quarter + r0 * t + (rate(s.bpmAtEnd) - r0) * t * t / (2.0 * duration);
    }

    double sampleAt(double quarter) const
    {
        const size_t i = sectionAtQuarter(quarter);
        const auto& s = sections[i];
        const double q = quarter - s.quarter;
        const double r0 = rate(s.bpm);
        if (i + 1 == sections.size() || s.bpm == s.bpmAtEnd || q < 0.0)
            return starts[i] + q / r0;
        const double duration = starts[i + 1] - starts[i];
        const double a = (rate(s.bpmAtEnd) - r0) / (2.0 * duration);
        return starts[i] + (-r0 + std::sqrt(r0 * r0 + 4.0 * a * q)) / (2.0 * a);
    }

    double tempoAt(double sample) const
    {
        const size_t i = sectionAtSample(sample);
        const auto& s = sections[i];
        if (i + 1 == sections.size() || s.bpm == s.bpmAtEnd || sample < starts[i])
            return s.bpm;
        return s.bpm + (s.bpmAtEnd - s.bpm) * (sample - starts[i]) / (starts[i + 1] - starts[i]);
    }

    // The sample where the tempo changes next after `sample` (a step or a ramp's start), or infinity.
    double nextTempoChange(double sample) const
    {
        for (size_t i = 1; i < sections.size(); ++i)
            if (starts[i] > sample && sections[i].bpm != sections[i - 1].bpmAtEnd)
                return starts[i];
        return std::numeric_limits<double>::infinity();
    }

    bool rampsAt(double sample) const
    {
        const size_t i = sectionAtSample(sample);
        return i + 1 < sections.size() && sections[i].bpm != sections[i].bpmAtEnd && sample >= starts[i];
    }

    const MeterSection& meterAt(double quarter) const { return meters[meterIndex(quarter)]; }

    // The bar holding a position, and the beats (of the meter's unit) since its line.
    std::pair<int64_t, double> barAndBeat(double quarter) const
    {
        const size_t i = meterIndex(quarter);
        const double length = barLength(meters[i]);
        const double bars = std::floor((quarter - lines[i]) / length);
        const double line = lines[i] + bars * length;
        return {meters[i].bar + static_cast<int64_t>(bars),
                (quarter - line) * static_cast<double>(meters[i].denominator) / 4.0};
    }

private:
    static double barLength(const MeterSection& m) { return m.numerator * 4.0 / m.denominator; }

    size_t sectionAtSample(double sample) const
    {
        size_t i = 0;
        while (i + 1 < sections.size() && starts[i + 1] <= sample)
            ++i;
        return i;
    }
    size_t sectionAtQuarter(double quarter) const
    {
        size_t i = 0;
        while (i + 1 < sections.size() && sections[i + 1].quarter <= quarter)
            ++i;
        return i;
    }
    size_t meterIndex(double quarter) const
    {
        size_t i = 0;
        while (i + 1 < meters.size() && lines[i + 1] <= quarter)
            ++i;
        return i;
    }

    std::vector<TempoSection> sections;
    std::vector<MeterSection> meters;
    std::vector<double> starts;
    std::vector<double> lines;
};

// ---------------------------------------------------------------------------------------------------
// What the user does: where the transport starts, jumps, loops and stops, in host samples played.

struct Action
{
    enum Kind
    {
        Locate,          // to `quarter`
        LocateBy,        // by `quarter` quarter notes from where the transport stands
        LocateBySamples, // by `samples`
        Stop,            // for `samples`, then play again from where it stopped
        EndCycle,        // no jump: the host ends its block here and reports afresh
    };
    double after; // quarter notes played since the start (or the last action) before it happens
    Kind kind;
    double quarter = 0.0;
    double samples = 0.0;
};

struct Session
{
    std::string name;
    TempoMap map;
    double startQuarter;
    double playQuarters; // how long it plays in all, in quarter notes of host time
    std::vector<Action> actions;
    double loopStart = 0.0; // a loop while loopEnd > loopStart
    double loopEnd = 0.0;
};

enum class HostKind
{
    Exact,
    Rounding,
    Sparse,
    // The same, with the beat in the bar counted in quarter notes whatever the meter's unit (as
    // JUCE's LV2 host, and Ardour's by what it sends, count it).
    SparseInQuarters,
    // A bar and a beat rounded to ticks in every block, as Ardour's LV2 host sends them while playing:
    // whole beats of the meter's unit, and ticks of a quarter note.
    BarBeatEveryBlock
};

const char* nameOf(HostKind kind)
{
    switch (kind)
    {
    case HostKind::Exact:
        return "exact";
    case HostKind::Rounding:
        return "rounding";
    case HostKind::Sparse:
        return "sparse";
    case HostKind::SparseInQuarters:
        return "sparse (beats in quarters)";
    case HostKind::BarBeatEveryBlock:
        return "bar and beat every block";
    }
    return "?";
}

// A simulated host: plays a session block by block into the tracker and a clock, records where the
// clock's steps fire and where, by the host's own map, they should.
class SimulatedHost
{
public:
    SimulatedHost(HostKind hostKind, const Session& playedSession, uint64_t size)
        : kind(hostKind), session(playedSession), blockSize(size)
    {
        tracker.prepare(sampleRate);
        clock.init(2, sampleRate);
        // With swing at 0, the clock still checks an odd step against its own count of samples in the
        // step, which a tempo whose beat is not a whole number of samples sets off by one now and
        // then; any negative swing leaves the host's grid alone, so the steps show the tracker alone.
        clock.setGroove(-0.5);
    }

    void run()
    {
        double hostSample = std::round(session.map.sampleAt(session.startQuarter));
        startRun(hostSample);
        double played = 0.0; // quarter notes since the last action
        size_t nextAction = 0;
        bool reportDue = true; // a sparse host reports a start, a jump or a change
        double lastReportedTempo = 0.0;
        std::pair<int, int> lastMeter{0, 0};
        const double totalSamples = session.map.sampleAt(session.startQuarter + session.playQuarters) -
                                    session.map.sampleAt(session.startQuarter);
        double output = 0.0;

        while (output < totalSamples)
        {
            uint64_t n = blockSize;
            // The next action, at a whole sample.
            bool actionNow = false;
            if (nextAction < session.actions.size())
            {
                const auto& action = session.actions[nextAction];
                const double position = session.map.positionAt(hostSample);
                const double actionSample =
                    std::round(session.map.sampleAt(position + (action.after - played)));
                const double until = actionSample - hostSample;
                if (until <= 0.0)
                    actionNow = true;
                else if (until < static_cast<double>(n))
                    n = static_cast<uint64_t>(until);
            }
            if (actionNow)
            {
                const auto& action = session.actions[nextAction++];
                played = 0.0;
                const double position = session.map.positionAt(hostSample);
                if (action.kind == Action::EndCycle)
                {
                    reportDue = true;
                    continue;
                }
                if (action.kind == Action::Stop)
                {
                    stopFor(static_cast<uint64_t>(action.samples), hostSample);
                    startRun(hostSample);
                }
                else
                {
                    double target = position + action.quarter;
                    if (action.kind == Action::Locate)
                        target = action.quarter;
                    hostSample = action.kind == Action::LocateBySamples
                                     ? hostSample + action.samples
                                     : std::round(session.map.sampleAt(target));
                    startRun(hostSample);
                }
                reportDue = true;
                continue;
            }

            // Ardour-like hosts end a cycle at the loop's end; the exact host wraps inside its block.
            const bool looping = session.loopEnd > session.loopStart;
            const double loopEndSample = looping ? std::round(session.map.sampleAt(session.loopEnd)) : 0.0;
            bool wrapAfter = false;
            if (looping && kind != HostKind::Exact && hostSample < loopEndSample &&
                hostSample + static_cast<double>(n) >= loopEndSample)
            {
                n = static_cast<uint64_t>(loopEndSample - hostSample);
                wrapAfter = true;
            }
            if (n == 0)
            {
                hostSample = std::round(session.map.sampleAt(session.loopStart));
                startRun(hostSample);
                reportDue = true;
                continue;
            }

            // A sparse host reports a tempo change or a meter change at its own sample, inside the block.
            std::vector<TransportReport> reports;
            const double position = session.map.positionAt(hostSample);
            const auto meter = session.map.meterAt(position + 1.0e-9);
            const double blockTempo = session.map.tempoAt(hostSample);
            if (sparse())
            {
                if (reportDue || kind == HostKind::BarBeatEveryBlock || session.map.rampsAt(hostSample) ||
                    blockTempo != lastReportedTempo ||
                    std::pair{meter.numerator, meter.denominator} != lastMeter)
                    reports.push_back(sparseReport(hostSample, 0));
                const double change = session.map.nextTempoChange(hostSample);
                if (change < hostSample + static_cast<double>(n))
                    reports.push_back(sparseReport(std::ceil(change),
                                                   static_cast<uint32_t>(std::ceil(change) - hostSample)));
                const double line = nextBarLine(position);
                const auto& next = session.map.meterAt(line + 1.0e-9);
                const double barEnd = session.map.sampleAt(line);
                if ((next.numerator != meter.numerator || next.denominator != meter.denominator) &&
                    barEnd > hostSample && barEnd < hostSample + static_cast<double>(n))
                    reports.push_back(sparseReport(std::ceil(barEnd),
                                                   static_cast<uint32_t>(std::ceil(barEnd) - hostSample)));
                if (!reports.empty())
                {
                    // Only the last one of a block reaches the plug-in.
                    reports.erase(reports.begin(), reports.end() - 1);
                    lastReportedTempo = *reports.back().info.getBpm();
                    lastMeter = {reports.back().info.getTimeSignature()->numerator,
                                 reports.back().info.getTimeSignature()->denominator};
                }
            }
            else
            {
                reports.push_back(blockReport(hostSample, looping));
            }
            reportDue = false;

            // The host's timeline for this block; the exact host wraps inside it.
            for (uint64_t i = 0; i < n; ++i)
            {
                double sample = hostSample + static_cast<double>(i);
                if (looping && kind == HostKind::Exact && hostSample < loopEndSample &&
                    sample >= loopEndSample)
                {
                    const double wrapped =
                        std::round(session.map.sampleAt(session.loopStart)) + (sample - loopEndSample);
                    if (sample == loopEndSample)
                        startRun(wrapped, i);
                    sample = wrapped;
                }
                noteHostSample(sample);
            }
            tracker.beginBlock(std::span<const TransportReport>(reports), n);
            playBlock(n);
            const double endSample = hostSample + static_cast<double>(n);
            if (looping && kind == HostKind::Exact && hostSample < loopEndSample &&
                endSample >= loopEndSample)
            {
                hostSample =
                    std::round(session.map.sampleAt(session.loopStart)) + (endSample - loopEndSample);
                if (endSample == loopEndSample)
                    startRun(hostSample);
            }
            else
            {
                hostSample = endSample;
            }
            played += session.map.positionAt(hostSample) - position;
            output += static_cast<double>(n);

            if (wrapAfter)
            {
                hostSample = std::round(session.map.sampleAt(session.loopStart));
                startRun(hostSample);
                reportDue = true;
            }
        }
        finishRun();
    }

    // Every step boundary of the host's timeline must have one onset within a sample of it, and no
    // onset may be anywhere else. Returns a description of the faults, empty when there are none.
    std::string faults() const
    {
        std::string text;
        std::vector<bool> used(onsets.size(), false);
        int shown = 0;
        for (const double expected : expectedSteps)
        {
            const auto nearest = std::min_element(
                onsets.begin(), onsets.end(),
                [&](double a, double b) { return std::abs(a - expected) < std::abs(b - expected); });
            if (nearest == onsets.end() || std::abs(*nearest - expected) > 1.0 + 1.0e-6)
            {
                if (shown++ < 6)
                    text += "  step at output sample " + std::to_string(expected) + ": nearest onset " +
                            (nearest == onsets.end() ? std::string("none") : std::to_string(*nearest)) + "\n";
                continue;
            }
            used[static_cast<size_t>(nearest - onsets.begin())] = true;
        }
        for (size_t i = 0; i < onsets.size(); ++i)
        {
            if (used[i] ||
                std::any_of(optionalSteps.begin(), optionalSteps.end(),
                            [&](double step) { return std::abs(onsets[i] - step) <= 1.0 + 1.0e-6; }))
                continue;
            // An LV2 host does not announce its loop: the wrap comes as a jump after the block that
            // reached the loop's end, whose last sample already fired the loop's first step. The step
            // then fires again on the next sample, which is no audible flam; anything further off is.
            const bool retrigger =
                sparse() && ((i > 0 && used[i - 1] && onsets[i] - onsets[i - 1] <= 1.0) ||
                             (i + 1 < onsets.size() && used[i + 1] && onsets[i + 1] - onsets[i] <= 1.0));
            if (!retrigger && shown++ < 12)
                text += "  onset at output sample " + std::to_string(onsets[i]) + " belongs to no step\n";
        }
        return text;
    }

    size_t stepCount() const { return expectedSteps.size(); }

    TransportTracker tracker;
    Clock clock;

private:
    PositionInfo playingInfo(double hostSample) const
    {
        PositionInfo info;
        const double position = session.map.positionAt(hostSample);
        const auto meter = session.map.meterAt(position + 1.0e-9);
        info.setBpm(session.map.tempoAt(hostSample));
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{meter.numerator, meter.denominator});
        info.setBarCount(session.map.barAndBeat(position + 1.0e-12).first);
        // Ardour-like hosts hold their count at 0 through a pre-roll.
        info.setTimeInSamples(
            static_cast<int64_t>(kind == HostKind::Exact ? hostSample : std::max(hostSample, 0.0)));
        info.setIsPlaying(playingNow);
        return info;
    }

    TransportReport blockReport(double hostSample, bool looping) const
    {
        TransportReport report;
        report.info = playingInfo(hostSample);
        double position = session.map.positionAt(hostSample);
        if (kind == HostKind::Rounding)
            position = std::round(position * 1920.0) / 1920.0;
        report.info.setPpqPosition(position);
        if (looping)
        {
            report.info.setIsLooping(true);
            report.info.setLoopPoints(juce::AudioPlayHead::LoopPoints{session.loopStart, session.loopEnd});
        }
        return report;
    }

    TransportReport sparseReport(double hostSample, uint32_t offset) const
    {
        TransportReport report;
        report.offset = offset;
        report.info = playingInfo(hostSample);
        const auto [bar, beat] = session.map.barAndBeat(session.map.positionAt(hostSample) + 1.0e-12);
        report.info.setBarCount(bar);
        // LV2's beat in the bar is a 32-bit float; Ardour rounds it to the nearest of its ticks.
        report.barBeat = static_cast<double>(
            static_cast<float>(std::round(std::max(beatInBar(hostSample, beat), 0.0) * 1920.0) / 1920.0));
        return report;
    }

    bool sparse() const
    {
        return kind == HostKind::Sparse || kind == HostKind::SparseInQuarters ||
               kind == HostKind::BarBeatEveryBlock;
    }

    double beatInBar(double hostSample, double beat) const
    {
        const double quarters =
            4.0 / session.map.meterAt(session.map.positionAt(hostSample) + 1.0e-9).denominator;
        if (kind == HostKind::SparseInQuarters)
            return beat * quarters;
        if (kind == HostKind::BarBeatEveryBlock)
            return std::floor(beat) + (beat - std::floor(beat)) * quarters;
        return beat;
    }

    double nextBarLine(double position) const
    {
        const auto [bar, beat] = session.map.barAndBeat(position + 1.0e-12);
        const auto& meter = session.map.meterAt(position + 1.0e-9);
        return position - beat * 4.0 / meter.denominator + meter.numerator * 4.0 / meter.denominator;
    }

    void stopFor(uint64_t samples, double hostSample)
    {
        playingNow = false;
        finishRun();
        for (uint64_t done = 0; done < samples; done += blockSize)
        {
            TransportReport report;
            report.info = playingInfo(hostSample);
            if (!sparse())
            {
                double position = session.map.positionAt(hostSample);
                if (kind == HostKind::Rounding)
                    position = std::round(position * 1920.0) / 1920.0;
                report.info.setPpqPosition(position);
            }
            else
            {
                const auto [bar, beat] = session.map.barAndBeat(session.map.positionAt(hostSample) + 1.0e-12);
                report.barBeat = static_cast<double>(static_cast<float>(beatInBar(hostSample, beat)));
            }
            // The sparse host reports the stop once.
            if (sparse() && kind != HostKind::BarBeatEveryBlock && done > 0)
                tracker.beginBlock(std::span<const TransportReport>{}, blockSize);
            else
                tracker.beginBlock(std::span<const TransportReport>(&report, 1), blockSize);
            playBlock(blockSize);
        }
        playingNow = true;
    }

    // The clock through the tracker's segments, as the processor runs it.
    void playBlock(uint64_t n)
    {
        std::vector<float> ticks(n);
        const auto segments = tracker.segments();
        for (size_t s = 0; s < segments.size(); ++s)
        {
            const uint64_t from = segments[s].offset;
            const uint64_t to = s + 1 < segments.size() ? segments[s + 1].offset : n;
            clock.updateContext(segments[s].timeline.context, segments[s].timeline.transport);
            if (to > from)
                clock.process(ticks.data() + from, static_cast<unsigned long>(to - from),
                              static_cast<unsigned long>(from), nullptr);
        }
        for (uint64_t i = 0; i < n; ++i)
            if (ticks[i] > 0.0f)
                onsets.push_back(blockOutput + static_cast<double>(i));
        blockOutput += static_cast<double>(n);
    }

    // A run of contiguous host samples starts at output sample `blockOutput + offset`.
    void startRun(double hostSample, uint64_t offset = 0)
    {
        finishRun();
        runStartHost = hostSample;
        runStartOutput = blockOutput + static_cast<double>(offset);
        runLength = 0.0;
    }

    void noteHostSample(double) { runLength += 1.0; }

    // The steps a finished run holds: those whose sample lies from one before its first sample to one
    // before its end (a step just before a run's first sample belongs to it: the clock fires it on
    // that first sample), placed at their fractional output sample.
    //
    // A step in the last sample of a run may fire on it or not: the clock's last sample looks at the
    // sample after it, which a host that stops or jumps there does not play.
    void finishRun()
    {
        if (runLength <= 0.0)
            return;
        const double first = session.map.positionAt(runStartHost - 1.0);
        const double last = session.map.positionAt(runStartHost + runLength);
        for (double step = std::ceil(first / stepLength) * stepLength; step <= last; step += stepLength)
        {
            const double at = session.map.sampleAt(step);
            const double output = runStartOutput + (at - runStartHost);
            if (at >= runStartHost - 1.0 && at < runStartHost + runLength - 1.0)
                expectedSteps.push_back(output);
            else if (at >= runStartHost + runLength - 1.0 && at <= runStartHost + runLength)
                optionalSteps.push_back(output);
        }
        runLength = 0.0;
    }

    HostKind kind;
    const Session& session;
    uint64_t blockSize;
    bool playingNow = true;

    double blockOutput = 0.0;
    double runStartHost = 0.0;
    double runStartOutput = 0.0;
    double runLength = 0.0;
    std::vector<double> onsets;
    std::vector<double> expectedSteps;
    std::vector<double> optionalSteps;
};

std::vector<Session> sessions()
{
    const TempoMap steady({{0.0, 120.0, 120.0}});
    const TempoMap faster({{0.0, 120.0, 120.0}, {8.0, 140.0, 140.0}});
    const TempoMap slower({{0.0, 140.0, 140.0}, {8.0, 120.0, 120.0}});
    const TempoMap ramp({{0.0, 100.0, 100.0}, {4.0, 100.0, 140.0}, {20.0, 140.0, 140.0}});
    const TempoMap meters({{0.0, 120.0, 120.0}}, {{0, 4, 4}, {2, 7, 8}, {4, 4, 4}});
    const double ms = sampleRate / 1000.0;
    return {
        {"start", steady, 0.0, 12.0, {}},
        {"start at bar 4 after 120 to 140", faster, 12.0, 12.0, {}},
        {"start at bar 5 beat 3 after 120 to 140", faster, 18.0, 12.0, {}},
        // Ardour exports a range after a short pre-roll, which starts at no step of the grid, and ends
        // a cycle where the range begins.
        {"start from a pre-roll before bar 4 after 120 to 140",
         faster,
         11.9136,
         12.0,
         {{12.0 - 11.9136, Action::EndCycle}}},
        {"start at bar 4 after 140 to 120", slower, 12.0, 12.0, {}},
        {"start at bar 5 beat 3 after 140 to 120", slower, 18.0, 12.0, {}},
        {"resume mid-bar after a tempo change",
         faster,
         0.0,
         24.0,
         {{13.3, Action::Stop, 0.0, 0.3 * sampleRate}}},
        {"loop bars 2-3", steady, 4.0, 26.0, {}, 4.0, 12.0},
        {"loop bar 2", steady, 4.0, 14.0, {}, 4.0, 8.0},
        {"loop bars 2 to 3.5", steady, 4.0, 20.0, {}, 4.0, 10.0},
        {"loop bars 2-3 across a tempo change", faster, 4.0, 26.0, {}, 4.0, 12.0},
        {"locate by a bar, half a beat and 1 ms",
         faster,
         0.0,
         40.0,
         {{14.3, Action::LocateBy, 4.0},
          {2.1, Action::LocateBy, -4.0},
          {2.1, Action::LocateBy, 0.5},
          {2.1, Action::LocateBy, -0.5},
          {2.1, Action::LocateBySamples, 0.0, ms},
          {2.1, Action::LocateBySamples, 0.0, -ms}}},
        {"locate to a bar line",
         faster,
         0.0,
         16.0,
         {{5.3, Action::Locate, 16.0}, {3.0, Action::Locate, 4.0}}},
        {"ramp 100 to 140 over 4 bars", ramp, 0.0, 28.0, {}},
        {"meter 4/4, 7/8 at bar 3, 4/4 at bar 5", meters, 0.0, 24.0, {}},
        {"count-in of one bar", steady, -4.0, 12.0, {}},
    };
}

} // namespace

TEST(TransportTracker, EveryStepOnTheHostsGridWhateverTheUserDoes)
{
    for (const auto& session : sessions())
    {
        for (const auto kind : {HostKind::Exact, HostKind::Rounding, HostKind::Sparse,
                                HostKind::SparseInQuarters, HostKind::BarBeatEveryBlock})
        {
            for (const uint64_t blockSize : {64u, 1024u})
            {
                SimulatedHost host(kind, session, blockSize);
                host.run();
                const auto faults = host.faults();
                EXPECT_TRUE(faults.empty()) << session.name << ", " << nameOf(kind) << " host, " << blockSize
                                            << "-sample blocks (" << host.stepCount() << " steps):\n"
                                            << faults;
                EXPECT_GT(host.stepCount(), 20u) << session.name;
            }
        }
    }
}

TEST(TransportTracker, FollowsAnExactHostBitForBit)
{
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const TempoMap map({{0.0, 97.0, 97.0}, {0.5, 133.0, 133.0}});
    int64_t start = 0;
    // Uneven blocks, and a tempo change inside one of them.
    for (const uint64_t size : {512u, 17u, 4096u, 300u, 1u, 2048u, 777u, 4096u, 4096u, 4096u, 999u, 64u})
    {
        PositionInfo report;
        report.setBpm(map.tempoAt(static_cast<double>(start)));
        report.setPpqPosition(map.positionAt(static_cast<double>(start)));
        report.setTimeInSamples(start);
        report.setIsPlaying(true);
        tracker.beginBlock(report, size);
        EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, *report.getPpqPosition());
        EXPECT_EQ(tracker.atBlockStart().context.tempo, *report.getBpm());
        EXPECT_EQ(tracker.atBlockStart().transport.samplePosition, static_cast<double>(start));
        EXPECT_EQ(tracker.segments().size(), 1u);
        start += static_cast<int64_t>(size);
    }
}

TEST(TransportTracker, AReportInsideTheBlockTakesEffectAtItsSample)
{
    // A host without quarter notes reports a tempo change at its own sample, 512 samples into a block;
    // JUCE's play head keeps only its sample count, from which the tracker finds the offset. (A timeline
    // inferred from such reports runs half a sample late, so that the clock fires on the sample
    // nearest each step.)
    const TempoMap map({{0.0, 120.0, 120.0}, {8.0, 140.0, 140.0}});
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const auto barReport = [](int64_t bar, int64_t sample, double tempo)
    {
        PositionInfo info;
        info.setBpm(tempo);
        info.setBarCount(bar);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        info.setTimeInSamples(sample);
        info.setIsPlaying(true);
        return info;
    };
    const int64_t changeBlock = 187 * 1024;
    for (int64_t start = 0; start < 400000; start += 1024)
    {
        juce::Optional<PositionInfo> report;
        if (start == 0)
            report = barReport(0, 0, 120.0);
        else if (start == changeBlock)
            report = barReport(2, 192000, 140.0);
        tracker.beginBlock(report, 1024);

        const auto segments = tracker.segments();
        ASSERT_NEAR(segments[0].timeline.context.positionInQuarterNotes,
                    map.positionAt(static_cast<double>(start) - 0.5), 1.0e-9)
            << start;
        if (start != changeBlock)
        {
            EXPECT_EQ(segments.size(), 1u);
            continue;
        }
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[1].offset, 512u);
        EXPECT_EQ(segments[0].timeline.context.tempo, 120.0);
        const auto& tail = segments[1].timeline;
        EXPECT_EQ(tail.context.tempo, 140.0);
        EXPECT_NEAR(tail.context.positionInQuarterNotes + 512.5 * 140.0 / 60.0 / sampleRate, 8.0, 1.0e-12);
    }
}

TEST(TransportTracker, ANudgeWithinTheRoundingOfAnExactHostIsFollowed)
{
    // An exact host moves its timeline by 1.5 ms without a jump in its sample count (an external sync
    // catching up, a latency change): the timeline follows it at once, it is not taken for rounding.
    TransportTracker tracker;
    tracker.prepare(sampleRate);
    const double rate = 128.0 / 60.0 / sampleRate;
    double nudge = 0.0;
    for (int64_t block = 0; block < 40; ++block)
    {
        const int64_t start = block * 512;
        if (block == 20)
            nudge = 0.0015 * sampleRate * rate;
        PositionInfo report;
        report.setBpm(128.0);
        report.setPpqPosition(static_cast<double>(start) * rate + nudge);
        report.setTimeInSamples(start);
        report.setIsPlaying(true);
        tracker.beginBlock(report, 512);
        EXPECT_EQ(tracker.atBlockStart().context.positionInQuarterNotes, *report.getPpqPosition()) << block;
    }
}

TEST(TransportTracker, BadReportsLeaveTheClockSilentOrOnItsLastSoundTimeline)
{
    struct Case
    {
        const char* what;
        std::function<void(PositionInfo&)> spoil;
    };
    const Case cases[] = {
        {"tempo 0", [](PositionInfo& info) { info.setBpm(0.0); }},
        {"tempo NaN", [](PositionInfo& info) { info.setBpm(std::numeric_limits<double>::quiet_NaN()); }},
        {"tempo 1e9", [](PositionInfo& info) { info.setBpm(1.0e9); }},
        {"position NaN",
         [](PositionInfo& info) { info.setPpqPosition(std::numeric_limits<double>::quiet_NaN()); }},
        {"position -inf",
         [](PositionInfo& info) { info.setPpqPosition(-std::numeric_limits<double>::infinity()); }},
        {"loop end before its start",
         [](PositionInfo& info)
         {
             info.setIsLooping(true);
             info.setLoopPoints(juce::AudioPlayHead::LoopPoints{8.0, 4.0});
         }},
        {"a bar without a time signature or position",
         [](PositionInfo& info)
         {
             info.setPpqPosition({});
             info.setTimeSignature({});
             info.setBarCount(3);
         }},
        {"a time signature of 0/0",
         [](PositionInfo& info) {
             info.setTimeSignature(juce::AudioPlayHead::TimeSignature{0, 0});
         }},
    };
    for (const auto& c : cases)
    {
        // 4 s at 120 BPM, the reports of the middle second spoiled: at most the 16 steps of a second's
        // steady playing may fire in any second, never a burst.
        TransportTracker tracker;
        tracker.prepare(sampleRate);
        Clock clock;
        clock.init(2, sampleRate);
        std::vector<float> ticks(512);
        int fired = 0;
        int mostInASecond = 0;
        for (int64_t block = 0; block < 375; ++block)
        {
            const int64_t start = block * 512;
            PositionInfo info;
            info.setBpm(120.0);
            info.setPpqPosition(static_cast<double>(start) * 2.0 / sampleRate);
            info.setTimeInSamples(start);
            info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
            info.setIsPlaying(true);
            if (block >= 94 && block < 188)
                c.spoil(info);
            tracker.beginBlock(info, 512);
            const auto segments = tracker.segments();
            for (size_t s = 0; s < segments.size(); ++s)
            {
                const uint64_t to = s + 1 < segments.size() ? segments[s + 1].offset : 512;
                ASSERT_LE(to, 512u) << c.what;
                clock.updateContext(segments[s].timeline.context, segments[s].timeline.transport);
                clock.process(ticks.data() + segments[s].offset,
                              static_cast<unsigned long>(to - segments[s].offset),
                              static_cast<unsigned long>(segments[s].offset), nullptr);
            }
            fired += static_cast<int>(std::count(ticks.begin(), ticks.end(), 1.0f));
            if ((block + 1) % 94 == 0)
            {
                mostInASecond = std::max(mostInASecond, fired);
                fired = 0;
            }
        }
        EXPECT_LE(mostInASecond, 17) << c.what;
    }
}

TEST(TransportTracker, PrepareAndZeroLengthBlocksKeepTheTimeline)
{
    // A zero-sample call changes nothing; a new sample rate applies from the next block, after the
    // running one has been accounted at its own rate.
    TransportTracker tracker;
    tracker.prepare(48000.0);
    PositionInfo info;
    info.setBpm(120.0);
    info.setPpqPosition(0.0);
    info.setIsPlaying(true);
    tracker.beginBlock(info, 4800);
    tracker.beginBlock(juce::Optional<PositionInfo>{}, 0);
    EXPECT_DOUBLE_EQ(tracker.atBlockStart().context.positionInQuarterNotes, 0.2);
    tracker.beginBlock(juce::Optional<PositionInfo>{}, 4800);
    EXPECT_DOUBLE_EQ(tracker.atBlockStart().context.positionInQuarterNotes, 0.2);
}
