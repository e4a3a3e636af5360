#pragma once

// A simulated host for the transport tracker: a tempo map with meters, what the user does (starts,
// locates, loops, stops, bypasses), the kinds of hosts there are and the way each reports its
// transport, and the clock that turns the tracker's timeline into steps. It records where the steps
// fire and where, by the host's own map, they should, and how far the host's reports so far let a
// plug-in know that.
//
// Host kinds:
// - exact: the position in quarter notes with every block, to the last bit;
// - rounding: the same rounded to the nearest tick of a grid (1/1920 of a quarter note in Ardour's
//   VST3 host; 1/480 ... 1/15360 elsewhere);
// - sparse: reports only when something changes (a start, a jump, a tempo or meter change), with
//   the bar, the beat in the bar rounded to 1/1920 in a 32-bit float, the sample count and the tempo
//   but no quarter-note position, and only the last report of a block reaching the plug-in (as
//   Ardour's LV2 host does); or counting the beat in the bar in quarter notes (as JUCE's LV2 host);
// - bar and beat every block: the same report with every block, in whole beats of the meter's unit and
//   quarter-note ticks (as Ardour's LV2 host sends them while playing);
// - many reports: the sparse report at up to 20 samples of every block, every one of them kept;
// - sample count: the sample count and the tempo only, for sessions at one tempo;
// - Qtractor's LV2: one time:Position a beat, in the first block that starts on or after it (and in
//   the first block after a start or a jump), with the block's frame, the tempo, the bar, time:beat as
//   the beat in the bar counted from 1 and time:barBeat as the bar's first beat from the session's
//   start; nothing while it stands, when it runs no plug-in. Its reports are written as LV2 atoms and
//   read by the plug-in's own reader.

#include "AllocationCounter.h"
#include "Lv2TransportReader.h"
#include "TransportFeed.h"
#include "TransportTracker.h"

#include "Common/ProcessBlock/Sync/Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>
#include <map>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace simulated
{

using PositionInfo = HostPosition;

constexpr double stepLength = 0.25; // the clock's default: four steps per quarter note
constexpr double clockTicksPerQuarter = 96.0;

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
                      std::vector<MeterSection> meterSections = {{0, 4, 4}}, double rate = 48000.0)
        : sampleRate(rate), sections(std::move(tempoSections)), meters(std::move(meterSections))
    {
        double sample = 0.0;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            starts.push_back(sample);
            if (i + 1 < sections.size())
            {
                const double quarters = sections[i + 1].quarter - sections[i].quarter;
                sample += quarters / (0.5 * (rateOf(sections[i].bpm) + rateOf(sections[i].bpmAtEnd)));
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

    double rateOf(double bpm) const { return bpm / 60.0 / sampleRate; }

    // Positions before the session's start continue its first tempo backwards.
    double positionAt(double sample) const
    {
        const size_t i = sectionAtSample(sample);
        const auto& s = sections[i];
        const double t = sample - starts[i];
        const double r0 = rateOf(s.bpm);
        if (i + 1 == sections.size() || s.bpm == s.bpmAtEnd || t < 0.0)
            return s.quarter + t * r0;
        const double duration = starts[i + 1] - starts[i];
        return s.quarter + r0 * t + (rateOf(s.bpmAtEnd) - r0) * t * t / (2.0 * duration);
    }

    double sampleAt(double quarter) const
    {
        const size_t i = sectionAtQuarter(quarter);
        const auto& s = sections[i];
        const double q = quarter - s.quarter;
        const double r0 = rateOf(s.bpm);
        if (i + 1 == sections.size() || s.bpm == s.bpmAtEnd || q < 0.0)
            return starts[i] + q / r0;
        const double duration = starts[i + 1] - starts[i];
        const double a = (rateOf(s.bpmAtEnd) - r0) / (2.0 * duration);
        // The root that stays exact for a slight ramp: 2q / (r0 + sqrt(r0^2 + 4aq)).
        return starts[i] + 2.0 * q / (r0 + std::sqrt(r0 * r0 + 4.0 * a * q));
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

    // Whether a ramp covers any part of the samples from one to the other.
    bool rampsBetween(double from, double to) const
    {
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            if (sections[i].bpm != sections[i].bpmAtEnd && starts[i] < to && starts[i + 1] > from)
                return true;
        return false;
    }

    // Whether the tempo ramps anywhere between two samples, or changes in steps there.
    bool changesBetween(double from, double to) const
    {
        return rampsAt(from) || rampsAt(to) || nextTempoChange(from) <= to;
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

    // The quarter-note position of a bar's line.
    double barLine(int64_t bar) const
    {
        size_t i = 0;
        while (i + 1 < meters.size() && meters[i + 1].bar <= bar)
            ++i;
        return lines[i] + static_cast<double>(bar - meters[i].bar) * barLength(meters[i]);
    }

    double getSampleRate() const { return sampleRate; }
    const std::vector<TempoSection>& tempoSections() const { return sections; }
    const std::vector<MeterSection>& meterSections() const { return meters; }

    static double barLength(const MeterSection& m) { return m.numerator * 4.0 / m.denominator; }

private:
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

    double sampleRate;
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
        Bypass,          // the plug-in is bypassed for `samples` while the host plays on
        Freeze,          // the host says it plays for `samples` while its position stands still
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
    SparseInQuarters,
    BarBeatEveryBlock,
    ManyReports,
    SampleCount,
    QtractorLv2,
};

inline const char* nameOf(HostKind kind)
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
    case HostKind::ManyReports:
        return "many reports a block";
    case HostKind::SampleCount:
        return "sample count and tempo only";
    case HostKind::QtractorLv2:
        return "Qtractor LV2";
    }
    return "?";
}

struct Host
{
    HostKind kind = HostKind::Exact;
    // The rounding host's grid, in ticks per quarter note.
    double ticksPerQuarter = 1920.0;
    // Block sizes, used in turn; a single one for a fixed size.
    std::vector<uint64_t> blockSizes{512};
    // Whether its positions reach the plug-in as a CLAP host sends them: in fixed-point beats of 2^-31,
    // so that a tick lies up to 2^-32 of a beat off its grid.
    bool clapBeats = false;
};

// The whole session and host, in words, to reproduce a failure.
inline std::string describe(const Session& session, const Host& host)
{
    const auto& map = session.map;
    std::ostringstream text;
    text.precision(8);
    text << session.name << ": " << nameOf(host.kind) << " host";
    if (host.kind == HostKind::Rounding)
        text << " (ticks of 1/" << host.ticksPerQuarter << " quarter note"
             << (host.clapBeats ? ", as CLAP beats" : "") << ")";
    text << " at " << map.getSampleRate() << " Hz, blocks of";
    for (size_t i = 0; i < host.blockSizes.size() && i < 8; ++i)
        text << " " << host.blockSizes[i];
    if (host.blockSizes.size() > 8)
        text << " ... (" << host.blockSizes.size() << " sizes in turn)";
    text << "\n  tempo:";
    for (const auto& s : map.tempoSections())
    {
        text << " from " << s.quarter << " " << s.bpm;
        if (s.bpmAtEnd != s.bpm)
            text << " ramping to " << s.bpmAtEnd;
        text << ";";
    }
    text << "\n  meters:";
    for (const auto& m : map.meterSections())
        text << " bar " << m.bar << " " << m.numerator << "/" << m.denominator << ";";
    text << "\n  plays " << session.playQuarters << " quarter notes from " << session.startQuarter;
    if (session.loopEnd > session.loopStart)
        text << ", looping " << session.loopStart << " to " << session.loopEnd;
    static const char* const kinds[] = {"locate to",         "locate by",   "locate by samples",
                                        "stop for samples",  "end a cycle", "bypass for samples",
                                        "freeze for samples"};
    for (const auto& a : session.actions)
        text << "\n  after " << a.after << " quarter notes: " << kinds[a.kind] << " "
             << (a.kind == Action::Locate || a.kind == Action::LocateBy ? a.quarter : a.samples);
    text << "\n";
    return text.str();
}

// Qtractor's time:Position, written into an LV2 event sequence as Qtractor writes it and read back by
// the plug-in's reader, whose report is what the tracker gets.
class QtractorLv2Reports
{
public:
    QtractorLv2Reports() : reader(map) {}
    QtractorLv2Reports(const QtractorLv2Reports&) = delete;
    QtractorLv2Reports& operator=(const QtractorLv2Reports&) = delete;

    std::vector<TransportReport> read(int64_t frame, bool playing, int64_t bar, int beatInBar,
                                      const MeterSection& meter, double bpm, uint64_t blockSize)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &map);
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        LV2_Atom_Forge_Frame sequence;
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, uri(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, uri(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, frame);
        lv2_atom_forge_key(&forge, uri(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, playing ? 1.0f : 0.0f);
        lv2_atom_forge_key(&forge, uri(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, bar);
        lv2_atom_forge_key(&forge, uri(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, static_cast<float>(bar * meter.numerator));
        lv2_atom_forge_key(&forge, uri(LV2_TIME__beat));
        lv2_atom_forge_double(&forge, static_cast<double>(beatInBar + 1));
        lv2_atom_forge_key(&forge, uri(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, meter.denominator);
        lv2_atom_forge_key(&forge, uri(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, static_cast<float>(meter.numerator));
        lv2_atom_forge_key(&forge, uri(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, static_cast<float>(bpm));
        lv2_atom_forge_pop(&forge, &object);
        lv2_atom_forge_pop(&forge, &sequence);
        reader.read(*reinterpret_cast<const LV2_Atom_Sequence*>(buffer.data()),
                    static_cast<uint32_t>(blockSize), feed);
        const auto read = feed.reports();
        return {read.begin(), read.end()};
    }

private:
    LV2_URID uri(const char* name) { return mapUri(this, name); }
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* name)
    {
        auto& ids = static_cast<QtractorLv2Reports*>(handle)->ids;
        return ids.emplace(name, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, &QtractorLv2Reports::mapUri};
    Lv2TransportReader reader;
    TransportFeed feed;
    alignas(8) std::array<uint8_t, 1024> buffer{};
};

// A simulated host: plays a session block by block into the tracker and a clock, records where the
// clock's steps fire and where, by the host's own map, they should.
class SimulatedHost
{
public:
    SimulatedHost(const Host& hostSetup, const Session& playedSession)
        : host(hostSetup), kind(hostSetup.kind), session(playedSession), map(playedSession.map),
          sampleRate(playedSession.map.getSampleRate())
    {
        tracker.prepare(sampleRate);
        clock.init(2, sampleRate);
        // With swing at 0, the clock still checks an odd step against its own count of samples in the
        // step, which a tempo whose beat is not a whole number of samples sets off by one now and
        // then; any negative swing leaves the host's grid alone, so the steps show the tracker alone.
        clock.setGroove(-0.5);
        ticks.assign(8192, 0.0f);
        reports.reserve(32);
        forgetNarrowing();
    }

    void run()
    {
        double hostSample = std::round(map.sampleAt(session.startQuarter));
        startRun(hostSample);
        double played = 0.0; // quarter notes since the last action
        size_t nextAction = 0;
        bool reportDue = true; // a sparse host reports a start, a jump or a change
        double lastReportedTempo = 0.0;
        std::pair<int, int> lastMeter{0, 0};
        const double totalSamples =
            map.sampleAt(session.startQuarter + session.playQuarters) - map.sampleAt(session.startQuarter);
        double output = 0.0;

        while (output < totalSamples)
        {
            uint64_t n = nextBlockSize();
            // The next action, at a whole sample.
            bool actionNow = false;
            if (nextAction < session.actions.size())
            {
                const auto& action = session.actions[nextAction];
                const double position = map.positionAt(hostSample);
                const double actionSample = std::round(map.sampleAt(position + (action.after - played)));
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
                const double position = map.positionAt(hostSample);
                switch (action.kind)
                {
                case Action::EndCycle:
                    break;
                case Action::Stop:
                    standFor(static_cast<uint64_t>(action.samples), hostSample, false);
                    startRun(hostSample, 0, true);
                    break;
                case Action::Freeze:
                    standFor(static_cast<uint64_t>(action.samples), hostSample, true);
                    startRun(hostSample, 0, true);
                    break;
                case Action::Bypass:
                    hostSample = bypassFor(static_cast<uint64_t>(action.samples), hostSample);
                    startRun(hostSample);
                    output += action.samples;
                    break;
                default:
                {
                    double target = position + action.quarter;
                    if (action.kind == Action::Locate)
                        target = action.quarter;
                    hostSample = action.kind == Action::LocateBySamples ? hostSample + action.samples
                                                                        : std::round(map.sampleAt(target));
                    startRun(hostSample);
                }
                }
                reportDue = true;
                continue;
            }

            // Hosts but the exact one end a cycle at the loop's end; the exact host wraps inside its block.
            const bool looping = session.loopEnd > session.loopStart;
            const double loopEndSample = looping ? std::round(map.sampleAt(session.loopEnd)) : 0.0;
            bool wrapAfter = false;
            if (looping && kind != HostKind::Exact && hostSample < loopEndSample &&
                hostSample + static_cast<double>(n) >= loopEndSample)
            {
                n = static_cast<uint64_t>(loopEndSample - hostSample);
                wrapAfter = true;
            }
            if (n == 0)
            {
                hostSample = std::round(map.sampleAt(session.loopStart));
                startRun(hostSample);
                reportDue = true;
                continue;
            }

            const double position = map.positionAt(hostSample);
            reportsFor(hostSample, n, reportDue, lastReportedTempo, lastMeter, looping);
            reportDue = false;

            // The host's timeline for this block; the exact host wraps inside it.
            noteRamp(hostSample, n);
            for (uint64_t i = 0; i < n; ++i)
            {
                const double sample = hostSample + static_cast<double>(i);
                if (looping && kind == HostKind::Exact && hostSample < loopEndSample &&
                    sample == loopEndSample)
                    startRun(std::round(map.sampleAt(session.loopStart)), i);
                ++runLength;
            }
            if (looping && kind == HostKind::Exact && hostSample < loopEndSample &&
                hostSample + static_cast<double>(n) > loopEndSample)
                noteWrap(hostSample, n, loopEndSample);
            beginBlock(std::span<const TransportReport>(reports), n);
            playBlock(n);
            const double endSample = hostSample + static_cast<double>(n);
            if (looping && kind == HostKind::Exact && hostSample < loopEndSample &&
                endSample >= loopEndSample)
            {
                hostSample = std::round(map.sampleAt(session.loopStart)) + (endSample - loopEndSample);
                if (endSample == loopEndSample)
                    startRun(hostSample);
            }
            else
            {
                hostSample = endSample;
            }
            played += map.positionAt(hostSample) - position;
            output += static_cast<double>(n);

            if (wrapAfter)
            {
                hostSample = std::round(map.sampleAt(session.loopStart));
                startRun(hostSample);
                reportDue = true;
            }
        }
        finishRun();
    }

    // Every step of the host's timeline must have one onset within a sample of it (or within what the
    // host's reports so far allowed, where that is more), and no onset may be anywhere else. Returns
    // a description of the faults, empty when there are none.
    std::string faults() const
    {
        std::ostringstream text;
        text.precision(10);
        std::vector<bool> used(onsets.size(), false);
        int shown = 0;
        // Steps and kicks both come in order: each step takes the first kick after the last one taken
        // that lies within what is allowed for it.
        auto steps = expectedSteps;
        std::sort(steps.begin(), steps.end(),
                  [](const Step& a, const Step& b) { return a.output < b.output; });
        size_t next = 0;
        for (const auto& expected : steps)
        {
            const double tolerance = 1.0 + expected.allowance + 1.0e-6;
            size_t found = next;
            while (found < onsets.size() && onsets[found] < expected.output - tolerance)
                ++found;
            if (found == onsets.size() || onsets[found] > expected.output + tolerance)
            {
                if (shown++ < 6)
                {
                    text << "  step at output sample " << expected.output << " (allowed ±" << tolerance
                         << "): next kick ";
                    if (found == onsets.size())
                        text << "none\n";
                    else
                        text << onsets[found] << "\n";
                }
                continue;
            }
            used[found] = true;
            next = found + 1;
        }
        for (size_t i = 0; i < onsets.size(); ++i)
        {
            if (used[i] ||
                std::any_of(optionalSteps.begin(), optionalSteps.end(),
                            [&](const Step& step)
                            { return std::abs(onsets[i] - step.output) <= 1.0 + step.allowance + 1.0e-6; }))
                continue;
            // An LV2 host does not announce its loop: the wrap comes as a jump after the block that
            // reached the loop's end, whose last sample already fired the loop's first step. The step
            // then fires again on the next sample, which is no audible flam; anything further off is.
            const bool retrigger =
                sparse() && ((i > 0 && used[i - 1] && onsets[i] - onsets[i - 1] <= 1.0) ||
                             (i + 1 < onsets.size() && used[i + 1] && onsets[i + 1] - onsets[i] <= 1.0));
            if (!retrigger && shown++ < 12)
                text << "  kick at output sample " << onsets[i] << " belongs to no step\n";
        }
        if (allocations > 0)
            text << "  the tracker allocated " << allocations << " times\n";
        return text.str();
    }

    // Every step (with what is allowed beyond a sample), optional step and kick, in output samples,
    // for a close look at a failing session.
    std::string trace() const
    {
        std::ostringstream text;
        text.precision(10);
        for (const auto& step : expectedSteps)
            text << "step " << step.output << " ±" << step.allowance << "\n";
        for (const auto& step : optionalSteps)
            text << "optional " << step.output << " ±" << step.allowance << "\n";
        for (const double onset : onsets)
            text << "kick " << onset << "\n";
        return text.str();
    }

    size_t stepCount() const { return expectedSteps.size(); }
    size_t onsetCount() const { return onsets.size(); }

    TransportTracker tracker;
    Clock clock;

private:
    struct Step
    {
        double output;    // where it lies, in output samples
        double allowance; // how far beyond a sample the host's reports so far leave it open
    };

    uint64_t nextBlockSize()
    {
        const uint64_t size = host.blockSizes[nextSize];
        nextSize = (nextSize + 1) % host.blockSizes.size();
        return size;
    }

    bool sparse() const
    {
        return kind == HostKind::Sparse || kind == HostKind::SparseInQuarters ||
               kind == HostKind::BarBeatEveryBlock || kind == HostKind::ManyReports;
    }

    // The reports of one block, as this kind of host sends them.
    void reportsFor(double hostSample, uint64_t n, bool reportDue, double& lastReportedTempo,
                    std::pair<int, int>& lastMeter, bool looping)
    {
        reports.clear();
        const double position = map.positionAt(hostSample);
        const auto meter = map.meterAt(position + 1.0e-9);
        const double blockTempo = map.tempoAt(hostSample);
        if (kind == HostKind::ManyReports)
        {
            // Up to 20 reports at samples of the block, the first at its start.
            const auto count = std::min<uint64_t>(n, 1 + random() % 20);
            std::vector<uint32_t> offsets{0};
            for (uint64_t i = 1; i < count; ++i)
                offsets.push_back(static_cast<uint32_t>(random() % n));
            std::sort(offsets.begin(), offsets.end());
            for (const auto offset : offsets)
                reports.push_back(sparseReport(hostSample + offset, offset));
        }
        else if (sparse())
        {
            // A sparse host reports a tempo change or a meter change at its own sample, inside the block.
            if (reportDue || kind == HostKind::BarBeatEveryBlock || map.rampsAt(hostSample) ||
                blockTempo != lastReportedTempo || std::pair{meter.numerator, meter.denominator} != lastMeter)
                reports.push_back(sparseReport(hostSample, 0));
            const double change = map.nextTempoChange(hostSample);
            if (change < hostSample + static_cast<double>(n))
                reports.push_back(
                    sparseReport(std::ceil(change), static_cast<uint32_t>(std::ceil(change) - hostSample)));
            const double line = nextBarLine(position);
            const auto& next = map.meterAt(line + 1.0e-9);
            const double barEnd = map.sampleAt(line);
            if ((next.numerator != meter.numerator || next.denominator != meter.denominator) &&
                barEnd > hostSample && barEnd < hostSample + static_cast<double>(n))
                reports.push_back(
                    sparseReport(std::ceil(barEnd), static_cast<uint32_t>(std::ceil(barEnd) - hostSample)));
            if (!reports.empty())
                // Only the last one of a block reaches the plug-in.
                reports.erase(reports.begin(), reports.end() - 1);
        }
        else if (kind == HostKind::SampleCount)
        {
            reports.push_back(countReport(hostSample));
        }
        else if (kind == HostKind::QtractorLv2)
        {
            // Once a beat, in the first block that starts on or after it.
            const auto [bar, beat] = map.barAndBeat(position + 1.0e-9);
            const std::pair<int64_t, int> beatNow{bar, static_cast<int>(std::floor(beat))};
            if (reportDue || beatNow != lastQtractorBeat)
                reports = qtractor.read(static_cast<int64_t>(hostSample), playingNow, bar, beatNow.second,
                                        meter, blockTempo, n);
            lastQtractorBeat = beatNow;
        }
        else
        {
            reports.push_back(blockReport(hostSample, looping));
        }
        if (!reports.empty())
        {
            lastReportedTempo = *reports.back().info.getBpm();
            if (const auto signature = reports.back().info.getTimeSignature())
                lastMeter = {signature->numerator, signature->denominator};
        }
        for (const auto& report : reports)
            narrow(report, hostSample + report.offset);
    }

    TransportReport countReport(double hostSample) const
    {
        TransportReport report;
        report.info.setBpm(map.tempoAt(hostSample));
        report.info.setTimeInSamples(static_cast<int64_t>(hostSample));
        report.info.setIsPlaying(playingNow);
        return report;
    }

    PositionInfo playingInfo(double hostSample) const
    {
        PositionInfo info;
        const double position = map.positionAt(hostSample);
        const auto meter = map.meterAt(position + 1.0e-9);
        info.setBpm(map.tempoAt(hostSample));
        info.setTimeSignature(HostPosition::TimeSignature{meter.numerator, meter.denominator});
        info.setBarCount(map.barAndBeat(position + 1.0e-12).first);
        // Ardour-like hosts hold their count at 0 through a pre-roll.
        info.setTimeInSamples(
            static_cast<int64_t>(kind == HostKind::Exact ? hostSample : std::max(hostSample, 0.0)));
        info.setIsPlaying(playingNow);
        return info;
    }

    double rounded(double position) const
    {
        if (kind != HostKind::Rounding)
            return position;
        const double tick = std::round(position * host.ticksPerQuarter) / host.ticksPerQuarter;
        return host.clapBeats ? std::round(tick * 0x1.0p31) * 0x1.0p-31 : tick;
    }

    TransportReport blockReport(double hostSample, bool looping) const
    {
        TransportReport report;
        report.info = playingInfo(hostSample);
        report.info.setPpqPosition(rounded(map.positionAt(hostSample)));
        if (looping)
        {
            report.info.setIsLooping(true);
            report.info.setLoopPoints(HostPosition::LoopPoints{session.loopStart, session.loopEnd});
        }
        return report;
    }

    TransportReport sparseReport(double hostSample, uint32_t offset) const
    {
        TransportReport report;
        report.offset = offset;
        report.info = playingInfo(hostSample);
        const auto [bar, beat] = map.barAndBeat(map.positionAt(hostSample) + 1.0e-12);
        report.info.setBarCount(bar);
        // LV2's beat in the bar is a 32-bit float; Ardour rounds it to the nearest of its ticks.
        report.barBeat = static_cast<double>(
            static_cast<float>(std::round(std::max(beatInBar(hostSample, beat), 0.0) * 1920.0) / 1920.0));
        return report;
    }

    double beatInBar(double hostSample, double beat) const
    {
        const double quarters = 4.0 / map.meterAt(map.positionAt(hostSample) + 1.0e-9).denominator;
        if (kind == HostKind::SparseInQuarters)
            return beat * quarters;
        if (kind == HostKind::BarBeatEveryBlock)
            return std::floor(beat) + (beat - std::floor(beat)) * quarters;
        return beat;
    }

    // The position a report gives, read as its host meant it.
    double reportedPosition(const TransportReport& report) const
    {
        if (const auto ppq = report.info.getPpqPosition())
            return *ppq;
        if (!std::isfinite(report.barBeat))
            return std::numeric_limits<double>::quiet_NaN();
        const int64_t bar = *report.info.getBarCount();
        const double quarters = 4.0 / report.info.getTimeSignature()->denominator;
        const double beat = report.barBeat;
        double inBar = beat * quarters;
        if (kind == HostKind::SparseInQuarters)
            inBar = beat;
        else if (kind == HostKind::BarBeatEveryBlock)
            inBar = std::floor(beat) * quarters + (beat - std::floor(beat));
        return map.barLine(bar) + inBar;
    }

    // What a report tells of the exact timeline: the samples by which it could be off, given that the
    // host rounds to the nearest tick. Every report since a start or a jump narrows it.
    void narrow(const TransportReport& report, double hostSample)
    {
        if (kind == HostKind::Exact || kind == HostKind::SampleCount)
            return;
        // A bar and a beat before the session's start are clamped to its first bar, and tell nothing.
        const double reported = reportedPosition(report);
        if (!std::isfinite(reported) || (hostSample < 0.0 && !report.info.getPpqPosition()))
            return;
        const double rate = map.rateOf(map.tempoAt(hostSample));
        const double error = reported - map.positionAt(hostSample);
        // Through a ramp the host tells where its tempo stood at each report, not how it moved in
        // between: what the reports before it allowed is not carried past it.
        if (map.rampsBetween(lastNarrowed, hostSample))
            forgetNarrowing();
        lastNarrowed = hostSample;
        // A host that rounds to ticks tells its grid only by its positions: until one lies off a coarser
        // grid, a tick of that grid is all a plug-in can know, and each report allows half of it either
        // side. Bar-and-beat hosts round to Ardour's ticks.
        for (size_t g = 0; g < std::size(tickGrids); ++g)
        {
            const double perQuarter = kind == HostKind::Rounding ? tickGrids[g] : 1920.0;
            gridHeld[g] = gridHeld[g] &&
                          (kind != HostKind::Rounding ||
                           std::abs(reported * perQuarter - std::round(reported * perQuarter)) <= 1.0e-5);
            const double halfTick = 0.5 / perQuarter + 4.0e-6;
            lowByGrid[g] = std::max(lowByGrid[g], (error - halfTick) / rate);
            highByGrid[g] = std::min(highByGrid[g], (error + halfTick) / rate);
        }
        const size_t coarsest =
            static_cast<size_t>(std::find(gridHeld.begin(), gridHeld.end(), true) - gridHeld.begin());
        uncertaintyLow =
            coarsest < gridHeld.size() ? lowByGrid[coarsest] : -std::numeric_limits<double>::infinity();
        uncertaintyHigh =
            coarsest < gridHeld.size() ? highByGrid[coarsest] : std::numeric_limits<double>::infinity();
    }

    void forgetNarrowing()
    {
        uncertaintyLow = -std::numeric_limits<double>::infinity();
        uncertaintyHigh = std::numeric_limits<double>::infinity();
        lowByGrid.fill(-std::numeric_limits<double>::infinity());
        highByGrid.fill(std::numeric_limits<double>::infinity());
    }

    // How far the host's reports so far leave the timeline open, in samples.
    double allowance() const
    {
        // Before any report has narrowed it down the host is held to a sample: the tracker then goes by
        // where starts most plausibly land and by the host's sample count.
        if (kind == HostKind::Exact || kind == HostKind::SampleCount ||
            !(uncertaintyHigh >= uncertaintyLow) || !std::isfinite(uncertaintyLow) ||
            !std::isfinite(uncertaintyHigh))
            return 0.0;
        return std::max(std::abs(uncertaintyLow), std::abs(uncertaintyHigh));
    }

    // In a ramp the position inside a block lies off the tempo the host reported at its start: by what
    // the tempo's change within the block does beyond the slope seen between the last reports.
    void noteRamp(double hostSample, uint64_t n)
    {
        const double end = hostSample + static_cast<double>(n);
        rampError = 0.0;
        if (map.changesBetween(hostSample - 1.0, end) || map.changesBetween(lastBlockSample, hostSample))
        {
            const double rate = map.rateOf(map.tempoAt(hostSample));
            const double previous = map.rateOf(map.tempoAt(lastBlockSample));
            const double slope =
                hostSample > lastBlockSample ? (rate - previous) / (hostSample - lastBlockSample) : 0.0;
            // The time by which a position carried on at the tempo alone, or at the tempo and its slope,
            // lies off the host's, at samples across the block.
            for (double t = 0.0; t <= static_cast<double>(n);
                 t += std::max(1.0, static_cast<double>(n) / 64.0))
            {
                const double plain = map.positionAt(hostSample) + rate * t;
                const double sloped = plain + 0.5 * slope * t * t;
                const double now = hostSample + t;
                rampError = std::max(
                    {rampError, std::abs(map.sampleAt(plain) - now), std::abs(map.sampleAt(sloped) - now)});
            }
            // The steps this block may carry the clock to, though the host reaches them only later.
            const double n2 = static_cast<double>(n);
            const double from = map.positionAt(hostSample);
            carriedTo.push_back({from - rate,
                                 std::max(from + rate * n2, from + rate * n2 + 0.5 * slope * n2 * n2),
                                 rampError});
        }
        lastBlockSample = hostSample;
    }

    // An exact host that wraps inside its block told the tempo at the block's start only: after the
    // wrap a plug-in can carry the loop's start on at that tempo alone, from a sample it places to
    // within one.
    void noteWrap(double hostSample, uint64_t n, double loopEndSample)
    {
        const double start = std::round(map.sampleAt(session.loopStart));
        const double rate = map.rateOf(map.tempoAt(hostSample));
        const double left = hostSample + static_cast<double>(n) - loopEndSample;
        double error = 0.0;
        for (double t = 0.0; t <= left; t += std::max(1.0, left / 64.0))
            error = std::max(error, std::abs(map.sampleAt(map.positionAt(start) + rate * t) - (start + t)));
        if (map.tempoAt(start) != map.tempoAt(loopEndSample) || map.changesBetween(start, start + left))
        {
            rampError = std::max(rampError, error + 1.0);
            // The steps up to where the host stands at its next report: carried on at the wrong tempo
            // until then, then led over to the host's timeline, which takes no longer than the wrong
            // tempo ran.
            carriedTo.push_back(
                {session.loopStart, map.positionAt(start + left), std::max(error, 2.0 * left) + 1.0});
        }
    }

    double nextBarLine(double position) const
    {
        const auto [bar, beat] = map.barAndBeat(position + 1.0e-12);
        const auto& meter = map.meterAt(position + 1.0e-9);
        return position - beat * 4.0 / meter.denominator + meter.numerator * 4.0 / meter.denominator;
    }

    // The host stands (stopped, or frozen while it says it plays) for `samples`, then plays on.
    void standFor(uint64_t samples, double hostSample, bool frozen)
    {
        playingNow = frozen;
        finishRun();
        // Qtractor runs no plug-in while it stands.
        if (kind == HostKind::QtractorLv2 && !frozen)
        {
            playingNow = true;
            return;
        }
        bool first = true;
        double reached = 0.0;
        for (uint64_t done = 0; done < samples;)
        {
            const uint64_t n = std::min(nextBlockSize(), samples - done);
            TransportReport report;
            report.info = playingInfo(hostSample);
            if (kind == HostKind::SampleCount)
            {
                report = countReport(hostSample);
            }
            else if (!sparse())
            {
                report.info.setPpqPosition(rounded(map.positionAt(hostSample)));
            }
            else if (sparse())
            {
                const auto [bar, beat] = map.barAndBeat(map.positionAt(hostSample) + 1.0e-12);
                report.barBeat = static_cast<double>(static_cast<float>(beatInBar(hostSample, beat)));
            }
            // The sparse host reports the stop once.
            if (sparse() && kind != HostKind::BarBeatEveryBlock && !first)
                beginBlock(std::span<const TransportReport>{}, n);
            else
                beginBlock(std::span<const TransportReport>(&report, 1), n);
            if (frozen)
            {
                // The host says it plays from here: a plug-in cannot know that its position will stand,
                // so the steps that a block carries it on to at the host's tempo, beyond the farthest
                // an earlier frozen block reached, may fire then, once, and not again when the host
                // moves on past them, as near as the host's reports so far pin its timeline down.
                const double allowed = std::max(1.0, allowance() + rampError);
                const double position = map.positionAt(hostSample);
                const double rate = map.rateOf(map.tempoAt(hostSample));
                const double from = first ? position - rate : reached;
                const double reach = std::max(from, position + rate * static_cast<double>(n));
                for (double step = std::floor(from / stepLength) * stepLength + stepLength; step <= reach;
                     step += stepLength)
                {
                    optionalSteps.push_back({blockOutput + (step - position) / rate, allowed});
                    playedAhead.push_back(step);
                }
                reached = reach;
            }
            playBlock(n);
            done += n;
            first = false;
        }
        playingNow = true;
    }

    // The host plays on for `samples` while the plug-in is bypassed: the tracker hears every report,
    // but the clock does not run and nothing is heard. Returns where the host stands after it.
    double bypassFor(uint64_t samples, double hostSample)
    {
        finishRun();
        double lastTempo = map.tempoAt(hostSample);
        std::pair<int, int> lastMeter{0, 0};
        bool due = true;
        for (uint64_t done = 0; done < samples;)
        {
            const uint64_t n = std::min(nextBlockSize(), samples - done);
            reportsFor(hostSample, n, due, lastTempo, lastMeter, false);
            due = false;
            beginBlock(std::span<const TransportReport>(reports), n);
            tracker.notPlayed();
            blockOutput += static_cast<double>(n);
            hostSample += static_cast<double>(n);
            done += n;
        }
        return hostSample;
    }

    // The tracker's block, which must not allocate.
    void beginBlock(std::span<const TransportReport> blockReports, uint64_t n)
    {
        AllocationCounter::Scope scope;
        tracker.beginBlock(blockReports, n);
        allocations += scope.allocations();
    }

    // The clock through the tracker's segments, as the processor runs it.
    void playBlock(uint64_t n)
    {
        std::fill(ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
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
        if (allowanceLog.empty() || allowanceLog.back().second != allowance() + rampError)
            allowanceLog.emplace_back(blockOutput, allowance() + rampError);
        blockOutput += static_cast<double>(n);
    }

    // What is allowed for a step: what the host's reports left open in its block, or in the block
    // before, where carrying that block on may have fired it early.
    double allowanceAt(double output) const
    {
        double found = 0.0;
        double before = 0.0;
        double blockStart = 0.0;
        for (const auto& [from, value] : allowanceLog)
        {
            if (from > output)
                break;
            before = found;
            found = value;
            blockStart = from;
        }
        return output - blockStart <= before + 1.0 ? std::max(found, before) : found;
    }

    // A run of contiguous host samples starts at output sample `blockOutput + offset`; one that
    // `resumes` carries on from where the host stood.
    void startRun(double hostSample, uint64_t offset = 0, bool resumes = false)
    {
        finishRun();
        if (!resumes)
            carriedTo.clear();
        runResumes = resumes;
        runStartHost = hostSample;
        runStartOutput = blockOutput + static_cast<double>(offset);
        runLength = 0.0;
        forgetNarrowing();
    }

    // The steps a finished run holds: those whose sample lies from one before its first sample to one
    // before its end (a step just before a run's first sample belongs to it: the clock fires it on
    // that first sample), placed at their fractional output sample.
    //
    // A step in the last sample of a run may fire on it or not: the clock's last sample looks at the
    // sample after it, which a host that stops or jumps there does not play. A run that starts inside
    // the first tick of the clock's after a step may play that step on its first sample, late.
    void finishRun()
    {
        if (runLength <= 0.0)
            return;
        const double first = map.positionAt(runStartHost - 1.0);
        // A block that ran on at a tempo the host had left may have carried the clock past where the run
        // ends: those steps may come early, within the run.
        double last = map.positionAt(runStartHost + runLength);
        for (const auto& range : carriedTo)
            last = std::max(last, range.to);
        for (double step = std::ceil(first / stepLength) * stepLength; step <= last; step += stepLength)
        {
            const double at = map.sampleAt(step);
            const double output = runStartOutput + (at - runStartHost);
            double allowed = allowanceAt(output);
            for (const auto& range : carriedTo)
                if (step >= range.from && step <= range.to)
                    allowed = std::max(allowed, range.error);
            const Step entry{output, allowed};
            const bool alreadyPlayed =
                std::any_of(playedAhead.begin(), playedAhead.end(),
                            [&](double played) { return std::abs(played - step) < 1.0e-9; });
            // A run that resumes where the host stood: the last sample before it may have fired a step
            // in the sample before its start already.
            // A step that may come late by more than the run has left before it ends may not come in it.
            const bool mayComeAfter = output + allowed >= runStartOutput + runLength - 1.0 && allowed > 0.0;
            if (alreadyPlayed || mayComeAfter || (runResumes && at < runStartHost))
                optionalSteps.push_back(entry);
            else if (at >= runStartHost - 1.0 && at < runStartHost + runLength - 1.0)
                expectedSteps.push_back(entry);
            else if (at >= runStartHost + runLength - 1.0 && at <= runStartHost + runLength)
                optionalSteps.push_back(entry);
        }
        const double startPosition = map.positionAt(runStartHost);
        const double lastStep = std::floor(startPosition / stepLength) * stepLength;
        if (startPosition - lastStep < 1.0 / clockTicksPerQuarter)
            optionalSteps.push_back({runStartOutput, 0.0});
        runLength = 0.0;
        playedAhead.clear();
    }

    uint64_t random()
    {
        randomState = randomState * 6364136223846793005ull + 1442695040888963407ull;
        return randomState >> 33;
    }

    Host host;
    HostKind kind;
    const Session& session;
    const TempoMap& map;
    double sampleRate;
    bool playingNow = true;
    size_t nextSize = 0;
    uint64_t randomState = 1;
    unsigned long allocations = 0;

    std::vector<TransportReport> reports;
    QtractorLv2Reports qtractor;
    std::pair<int64_t, int> lastQtractorBeat{-1, -1};
    std::vector<float> ticks;
    double blockOutput = 0.0;
    double runStartHost = 0.0;
    double runStartOutput = 0.0;
    double runLength = 0.0;
    bool runResumes = false;
    double uncertaintyLow = -std::numeric_limits<double>::infinity();
    double uncertaintyHigh = std::numeric_limits<double>::infinity();
    // The same for each grid a host may round to, coarsest first, and whether every position so far
    // (in the whole session) lay on it.
    static constexpr double tickGrids[] = {480.0, 960.0, 1920.0, 3840.0, 7680.0, 15360.0};
    std::array<double, std::size(tickGrids)> lowByGrid{};
    std::array<double, std::size(tickGrids)> highByGrid{};
    std::array<bool, std::size(tickGrids)> gridHeld{true, true, true, true, true, true};
    double lastNarrowed = 0.0; // the host's sample of the last report that narrowed them
    double rampError = 0.0;
    // Positions that a block's timeline may have carried the clock to early or late, by up to `error`
    // samples, where the tempo changed in a way the host's reports could not tell yet.
    struct CarriedRange
    {
        double from;
        double to;
        double error;
    };
    std::vector<CarriedRange> carriedTo;
    double lastBlockSample = 0.0;
    std::vector<std::pair<double, double>> allowanceLog;
    std::vector<double> onsets;
    std::vector<Step> expectedSteps;
    std::vector<Step> optionalSteps;
    // Steps that a frozen host's first block let fire ahead of its timeline.
    std::vector<double> playedAhead;
};

} // namespace simulated
