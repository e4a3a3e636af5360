#pragma once

#include "TransportReport.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>

class TransportFeed;

// Reads an LV2 host's transport events (time:Position objects in the plug-in's event input) into a
// TransportFeed: every one of them, each with its sample offset in the block, and each filled as
// JUCE's LV2 play head fills its position (bar, time signature, tempo, sample position, play state
// from the speed, the quarter-note position from time:beat), plus the bar-relative beat
// (time:barBeat), which hosts such as Ardour send instead of a position from the session's start.
// Beats that a host writes otherwise than LV2 defines them (Qtractor: the bar's first beat and the
// beat in the bar from 1) are left out: the frame, tempo and bar place such a report.
//
// Real-time safe: read() neither allocates nor locks. The URIs are mapped once, when it is made.
class Lv2TransportReader
{
public:
    explicit Lv2TransportReader(const LV2_URID_Map& map);

    // Empties `feed` and adds the block's reports in their order in the sequence. Offsets outside a
    // block of `numSamples` samples are clamped into it. A sequence of another type adds nothing.
    // Only the sequence's sizeof(LV2_Atom) + sequence.atom.size bytes are read: the reports end at the
    // first event that does not fit in them, and a property that does not fit in its object ends
    // that object's properties.
    void read(const LV2_Atom_Sequence& sequence, uint32_t numSamples, TransportFeed& feed) const;

private:
    // Whether a report's beats are written the way Qtractor writes them (the bar's first beat and the
    // beat in the bar from 1) rather than as LV2 defines them; such beats say nothing of the position.
    static bool beatsAsBarStart(std::optional<int64_t> bar, std::optional<double> barBeat,
                                std::optional<double> beat, std::optional<double> beatsPerBar);
    // The report a time:Position object gives, or nothing when `atom` is not one.
    std::optional<TransportReport> readPosition(const LV2_Atom& atom) const;
    // An integer or floating-point atom's value; nothing for a missing atom or another type.
    std::optional<double> number(const LV2_Atom* atom) const;
    // The same as a whole number; nothing for a value no int64_t can hold.
    std::optional<int64_t> integer(const LV2_Atom* atom) const;

    // A time signature's parts beyond this are not a meter (and would not fit an int).
    static constexpr int64_t maximumMeterValue = 1 << 16;

    LV2_URID atomSequence;
    LV2_URID atomObject;
    LV2_URID atomBlank;
    LV2_URID atomInt;
    LV2_URID atomLong;
    LV2_URID atomFloat;
    LV2_URID atomDouble;
    LV2_URID atomBeatTime;
    LV2_URID timePosition;
    LV2_URID timeFrame;
    LV2_URID timeSpeed;
    LV2_URID timeBar;
    LV2_URID timeBarBeat;
    LV2_URID timeBeat;
    LV2_URID timeBeatUnit;
    LV2_URID timeBeatsPerBar;
    LV2_URID timeBeatsPerMinute;
};
