#include "InternalTransport.h"

#include <algorithm>
#include <cmath>

void InternalTransport::prepare(double newSampleRate)
{
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;
    // A new device or rate: the next block starts again from bar 1 if the transport plays.
    rolling = false;
}

void InternalTransport::setTempo(double bpm)
{
    if (!std::isnan(bpm))
        tempo.store(std::clamp(bpm, slowestBpm, fastestBpm), std::memory_order_relaxed);
}

void InternalTransport::setBeatsPerBar(int beats)
{
    beatsPerBar.store(std::clamp(beats, fewestBeatsPerBar, mostBeatsPerBar), std::memory_order_relaxed);
}

InternalTransport::PositionInfo InternalTransport::nextBlock(uint64_t numSamples)
{
    const bool playing = playRequested.load(std::memory_order_relaxed);
    const double bpm = tempo.load(std::memory_order_relaxed);

    // The same expression as a host's timeline at one tempo: samples since the anchor times the
    // quarter notes per sample.
    const auto positionAt = [this](int64_t at)
    {
        return anchorPosition +
               static_cast<double>(at - anchorSample) * (rollingTempo / 60.0 * (1.0 / sampleRate));
    };

    if (playing && !rolling)
    {
        anchorSample = sample;
        anchorPosition = 0.0;
        rollingTempo = bpm;
    }
    else if (playing && bpm != rollingTempo)
    {
        anchorPosition = positionAt(sample);
        anchorSample = sample;
        rollingTempo = bpm;
    }
    rolling = playing;

    PositionInfo info;
    info.setIsPlaying(playing);
    info.setBpm(playing ? rollingTempo : bpm);
    info.setPpqPosition(playing ? positionAt(sample) : 0.0);
    info.setTimeSignature(HostPosition::TimeSignature{getBeatsPerBar(), 4});
    sample += static_cast<int64_t>(numSamples);
    return info;
}
