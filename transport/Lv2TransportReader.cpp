#include "Lv2TransportReader.h"

#include "TransportFeed.h"

#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace
{
LV2_URID mapUri(const LV2_URID_Map& map, const char* uri)
{
    return map.map(map.handle, uri);
}

// Atoms in a sequence or an object start on 64-bit boundaries. Counted in size_t, so that no size a
// host writes wraps around (LV2's own helper rounds in 32 bits: UINT32_MAX pads to 0).
size_t padded(size_t size)
{
    return (size + 7) & ~static_cast<size_t>(7);
}
} // namespace

Lv2TransportReader::Lv2TransportReader(const LV2_URID_Map& map)
    : atomSequence(mapUri(map, LV2_ATOM__Sequence)), atomObject(mapUri(map, LV2_ATOM__Object)),
      atomBlank(mapUri(map, LV2_ATOM__Blank)), atomInt(mapUri(map, LV2_ATOM__Int)),
      atomLong(mapUri(map, LV2_ATOM__Long)), atomFloat(mapUri(map, LV2_ATOM__Float)),
      atomDouble(mapUri(map, LV2_ATOM__Double)), atomBeatTime(mapUri(map, LV2_ATOM__beatTime)),
      timePosition(mapUri(map, LV2_TIME__Position)), timeFrame(mapUri(map, LV2_TIME__frame)),
      timeSpeed(mapUri(map, LV2_TIME__speed)), timeBar(mapUri(map, LV2_TIME__bar)),
      timeBarBeat(mapUri(map, LV2_TIME__barBeat)), timeBeat(mapUri(map, LV2_TIME__beat)),
      timeBeatUnit(mapUri(map, LV2_TIME__beatUnit)), timeBeatsPerBar(mapUri(map, LV2_TIME__beatsPerBar)),
      timeBeatsPerMinute(mapUri(map, LV2_TIME__beatsPerMinute))
{
}

void Lv2TransportReader::read(const LV2_Atom_Sequence& sequence, uint32_t numSamples,
                              TransportFeed& feed) const
{
    feed.clear();
    if (sequence.atom.type != atomSequence || sequence.atom.size < sizeof(LV2_Atom_Sequence_Body))
        return;

    // Events timed in beats carry no sample offset: they count from the block's start.
    const bool framesTimed = sequence.body.unit != atomBeatTime;
    const int64_t lastSample = numSamples > 0 ? static_cast<int64_t>(numSamples) - 1 : 0;

    // The host's buffer holds the sequence's header and atom.size bytes after it, and nothing more
    // is ours to read. LV2's iteration macros check only where an event starts, so an event whose
    // size runs past the end (a host's bug, or a torn buffer) would be read from memory beyond it.
    // Each event's header and body must lie inside; after one that does not, nothing further can be
    // trusted to be an event, so the reading stops there.
    const auto* body = reinterpret_cast<const uint8_t*>(&sequence.body);
    const size_t size = sequence.atom.size;
    for (size_t at = sizeof(LV2_Atom_Sequence_Body); at + sizeof(LV2_Atom_Event) <= size;)
    {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(body + at);
        const size_t eventSize = event->body.size;
        if (eventSize > size - at - sizeof(LV2_Atom_Event))
            return;
        at += padded(sizeof(LV2_Atom_Event) + eventSize);

        auto report = readPosition(event->body);
        if (!report)
            continue;
        const int64_t frames = framesTimed ? event->time.frames : 0;
        report->offset = static_cast<uint32_t>(std::clamp<int64_t>(frames, 0, lastSample));
        feed.add(*report);
    }
}

std::optional<TransportReport> Lv2TransportReader::readPosition(const LV2_Atom& atom) const
{
    if ((atom.type != atomObject && atom.type != atomBlank) || atom.size < sizeof(LV2_Atom_Object_Body))
        return std::nullopt;
    const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
    if (object.body.otype != timePosition)
        return std::nullopt;

    const LV2_Atom* frame = nullptr;
    const LV2_Atom* speed = nullptr;
    const LV2_Atom* bar = nullptr;
    const LV2_Atom* barBeat = nullptr;
    const LV2_Atom* beat = nullptr;
    const LV2_Atom* beatUnit = nullptr;
    const LV2_Atom* beatsPerBar = nullptr;
    const LV2_Atom* beatsPerMinute = nullptr;
    const std::pair<LV2_URID, const LV2_Atom**> wanted[] = {{timeFrame, &frame},
                                                            {timeSpeed, &speed},
                                                            {timeBar, &bar},
                                                            {timeBarBeat, &barBeat},
                                                            {timeBeat, &beat},
                                                            {timeBeatUnit, &beatUnit},
                                                            {timeBeatsPerBar, &beatsPerBar},
                                                            {timeBeatsPerMinute, &beatsPerMinute}};

    // The properties, each read only when its header and value lie inside the object (which the
    // caller has found inside the sequence), for the reason the sequence's events are: LV2's query
    // trusts every size it meets. The properties before one that does not fit still count.
    const auto* body = reinterpret_cast<const uint8_t*>(&object.body);
    const size_t size = object.atom.size;
    for (size_t at = sizeof(LV2_Atom_Object_Body); at + sizeof(LV2_Atom_Property_Body) <= size;)
    {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(body + at);
        const size_t valueSize = property->value.size;
        if (valueSize > size - at - sizeof(LV2_Atom_Property_Body))
            break;
        at += padded(sizeof(LV2_Atom_Property_Body) + valueSize);
        for (const auto& [key, found] : wanted)
            if (property->key == key && *found == nullptr)
                *found = &property->value;
    }

    TransportReport report;
    auto& info = report.info;

    const auto numerator = integer(beatsPerBar);
    const auto denominator = integer(beatUnit);
    const auto fitsMeter = [](std::optional<int64_t> part)
    { return part && *part >= -maximumMeterValue && *part <= maximumMeterValue; };
    if (fitsMeter(numerator) && fitsMeter(denominator))
        info.setTimeSignature(
            HostPosition::TimeSignature{static_cast<int>(*numerator), static_cast<int>(*denominator)});
    if (const auto bpm = number(beatsPerMinute))
        info.setBpm(*bpm);
    // A host that sends no speed is taken as stopped, as JUCE's play head takes it.
    info.setIsPlaying(number(speed).value_or(0.0) != 0.0);
    if (const auto barNumber = integer(bar))
        info.setBarCount(*barNumber);
    if (const auto sample = integer(frame))
        info.setTimeInSamples(*sample);
    // Where the beats are written as the LV2 time vocabulary defines them, they place the report inside
    // its bar. Where they are not, they would place it anywhere: the frame, the tempo and the bar then
    // say where the host stands, and the tracker follows those alone.
    if (!beatsAsBarStart(integer(bar), number(barBeat), number(beat), number(beatsPerBar)))
    {
        if (const auto position = number(beat))
            info.setPpqPosition(*position);
        if (const auto beatInBar = number(barBeat))
            report.barBeat = *beatInBar;
    }
    return report;
}

bool Lv2TransportReader::beatsAsBarStart(std::optional<int64_t> bar, std::optional<double> barBeat,
                                         std::optional<double> beat, std::optional<double> beatsPerBar)
{
    // Qtractor writes time:barBeat as the first beat of the bar, counted from the session's start (0,
    // 4, 8, ... in 4/4), and time:beat as the beat in the bar counted from 1, in a report at the first
    // block after each beat. No position a conforming host reports looks like that: its beat in the bar
    // is 0 at a bar's line, and lies inside the bar after it.
    if (!bar || !barBeat || !beat || !beatsPerBar || !(*beatsPerBar > 0.0) || *bar < 0)
        return false;
    const double barStart = static_cast<double>(*bar) * *beatsPerBar;
    return *barBeat == barStart && *beat >= 1.0 && *beat < *beatsPerBar + 1.0;
}

std::optional<double> Lv2TransportReader::number(const LV2_Atom* atom) const
{
    if (atom == nullptr)
        return std::nullopt;
    if (atom->type == atomInt && atom->size >= sizeof(int32_t))
        return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    if (atom->type == atomLong && atom->size >= sizeof(int64_t))
        return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    if (atom->type == atomFloat && atom->size >= sizeof(float))
        return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    if (atom->type == atomDouble && atom->size >= sizeof(double))
        return reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    return std::nullopt;
}

std::optional<int64_t> Lv2TransportReader::integer(const LV2_Atom* atom) const
{
    if (atom != nullptr && atom->type == atomLong && atom->size >= sizeof(int64_t))
        return reinterpret_cast<const LV2_Atom_Long*>(atom)->body;
    // A floating-point value is truncated, as JUCE's play head does; one that no integer can hold
    // (NaN, infinite, huge) counts as not sent rather than as an undefined conversion.
    const auto value = number(atom);
    if (!value || !std::isfinite(*value) || std::abs(*value) >= 9.0e18)
        return std::nullopt;
    return static_cast<int64_t>(*value);
}
