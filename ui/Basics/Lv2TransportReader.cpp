/*
 * Turns the time:Position events an LV2 host sends in one block into timed transport reports on a
 * feed. The constructor maps every URI once through the host's map, so later reads compare integer
 * ids only. read clears the feed, walks the block's sequence, has readPosition decode each event,
 * pins its offset inside the block and adds the report. readPosition queries the object's time
 * properties and copies those present into a report, through number and integer, which accept any
 * of four numeric atom types. Between calls only the mapped ids and the sample rate are kept.
 */
#include "Lv2TransportReader.h"

#include "TransportFeed.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>

namespace
{
// The host's id for uri, taken from its map feature.
LV2_URID mapUri(const LV2_URID_Map& map, const char* uri)
{
    return map.map(map.handle, uri);
}
} // namespace

Lv2TransportReader::Lv2TransportReader(const LV2_URID_Map& map, double rate)
    : sampleRate(rate), atomSequence(mapUri(map, LV2_ATOM__Sequence)),
      atomObject(mapUri(map, LV2_ATOM__Object)), atomBlank(mapUri(map, LV2_ATOM__Blank)),
      atomInt(mapUri(map, LV2_ATOM__Int)), atomLong(mapUri(map, LV2_ATOM__Long)),
      atomFloat(mapUri(map, LV2_ATOM__Float)), atomDouble(mapUri(map, LV2_ATOM__Double)),
      atomBeatTime(mapUri(map, LV2_ATOM__beatTime)), timePosition(mapUri(map, LV2_TIME__Position)),
      timeFrame(mapUri(map, LV2_TIME__frame)), timeSpeed(mapUri(map, LV2_TIME__speed)),
      timeBar(mapUri(map, LV2_TIME__bar)), timeBarBeat(mapUri(map, LV2_TIME__barBeat)),
      timeBeat(mapUri(map, LV2_TIME__beat)), timeBeatUnit(mapUri(map, LV2_TIME__beatUnit)),
      timeBeatsPerBar(mapUri(map, LV2_TIME__beatsPerBar)),
      timeBeatsPerMinute(mapUri(map, LV2_TIME__beatsPerMinute))
{
}

void Lv2TransportReader::read(const LV2_Atom_Sequence& sequence, uint32_t numSamples,
                              TransportFeed& feed) const
{
    // Cleared first, so a block whose sequence is malformed or empty carries no reports from the
    // block before.
    feed.clear();
    // Anything that is not a sequence atom, or too small to hold the sequence body, is refused
    // before body.unit is read.
    if (sequence.atom.type != atomSequence || sequence.atom.size < sizeof(LV2_Atom_Sequence_Body))
        return;

    // Events timed in beats carry no sample offset: they count from the block's start.
    const bool framesTimed = sequence.body.unit != atomBeatTime;
    // The largest offset inside the block: 63 for 64 samples, and 0 for an empty block.
    const int64_t lastSample = numSamples > 0 ? static_cast<int64_t>(numSamples) - 1 : 0;

    LV2_ATOM_SEQUENCE_FOREACH(&sequence, event)
    {
        auto report = readPosition(event->body);
        if (!report)
            continue;
        const int64_t frames = framesTimed ? event->time.frames : 0;
        // Offsets outside the block are pinned to its edges: an event at frame 70 in a 64-sample
        // block reports 63, and a negative frame reports 0.
        report->offset = static_cast<uint32_t>(std::clamp<int64_t>(frames, 0, lastSample));
        feed.add(*report);
    }
}

std::optional<TransportReport> Lv2TransportReader::readPosition(const LV2_Atom& atom) const
{
    // Object and blank atoms both carry an object body; the size check keeps the cast below from
    // reading past a short atom.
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
    // One pass over the object's properties fills each pointer whose key matches; a property the
    // host left out leaves its pointer null.
    LV2_Atom_Object_Query query[] = {{timeFrame, &frame},
                                     {timeSpeed, &speed},
                                     {timeBar, &bar},
                                     {timeBarBeat, &barBeat},
                                     {timeBeat, &beat},
                                     {timeBeatUnit, &beatUnit},
                                     {timeBeatsPerBar, &beatsPerBar},
                                     {timeBeatsPerMinute, &beatsPerMinute},
                                     LV2_ATOM_OBJECT_QUERY_END};
    lv2_atom_object_query(&object, query);

    TransportReport report;
    auto& info = report.info;

    const auto numerator = integer(beatsPerBar);
    const auto denominator = integer(beatUnit);
    const auto fitsMeter = [](std::optional<int64_t> part)
    { return part && *part >= -maximumMeterValue && *part <= maximumMeterValue; };
    // The meter is set only when both parts are present and in range, so a host that sends
    // beatsPerBar alone sets no time signature, and the casts to int stay defined.
    if (fitsMeter(numerator) && fitsMeter(denominator))
        info.setTimeSignature(
            juce::AudioPlayHead::TimeSignature{static_cast<int>(*numerator), static_cast<int>(*denominator)});
    if (const auto bpm = number(beatsPerMinute))
        info.setBpm(*bpm);
    if (const auto position = number(beat))
        info.setPpqPosition(*position);
    // A host that sends no speed is taken as stopped, as JUCE's play head takes it.
    info.setIsPlaying(number(speed).value_or(0.0) != 0.0);
    if (const auto barNumber = integer(bar))
        info.setBarCount(*barNumber);
    if (const auto sample = integer(frame))
    {
        // The seconds follow from the frame count and the rate given at construction: 96000 frames
        // at 48000 Hz give 2 s.
        info.setTimeInSamples(*sample);
        info.setTimeInSeconds(static_cast<double>(*sample) / sampleRate);
    }
    if (const auto beatInBar = number(barBeat))
        report.barBeat = *beatInBar;
    return report;
}

std::optional<double> Lv2TransportReader::number(const LV2_Atom* atom) const
{
    // A missing property reads as not sent.
    if (atom == nullptr)
        return std::nullopt;
    // Each type counts only when the atom's size covers its body, so a truncated atom also reads
    // as not sent.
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
    // A long is returned exactly, without the trip through double that would lose precision above
    // 2^53.
    if (atom != nullptr && atom->type == atomLong && atom->size >= sizeof(int64_t))
        return reinterpret_cast<const LV2_Atom_Long*>(atom)->body;
    // A floating-point value is truncated, as JUCE's play head does; one that no integer can hold
    // (NaN, infinite, huge) counts as not sent rather than as an undefined conversion.
    const auto value = number(atom);
    if (!value || !std::isfinite(*value) || std::abs(*value) >= 9.0e18)
        return std::nullopt;
    return static_cast<int64_t>(*value);
}
