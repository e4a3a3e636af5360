#include "StandaloneTransport.h"

StandaloneTransport::StandaloneTransport()
{
    stretchMidi.ensureSize(midiRoomBytes);
}

void StandaloneTransport::prepare(double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    internal.prepare(sampleRate);
    clock.prepare(sampleRate);
    blockStart = 0;
}

StandaloneTransport::PositionInfo StandaloneTransport::startStretch(int offset, int maxLength,
                                                                    bool followClock)
{
    if (!followClock)
        return internal.nextBlock(static_cast<uint64_t>(maxLength));

    const int64_t sample = blockStart + offset;
    clock.checkLoss(sample);
    auto report = clock.positionAt(sample, maxLength, internal.getTempo());
    report.setTimeSignature(HostPosition::TimeSignature{internal.getBeatsPerBar(), 4});
    return report;
}

void StandaloneTransport::finishBlock(const PositionInfo& lastReport, int lastLength, int numSamples,
                                      bool followedClock)
{
    const bool playing = lastReport.getIsPlaying();
    const double tempo = lastReport.getBpm().value_or(120.0);
    double position = lastReport.getPpqPosition().value_or(0.0);
    if (playing)
        position += static_cast<double>(lastLength) * tempo / 60.0 / sampleRate;
    shownPlaying.store(playing, std::memory_order_relaxed);
    shownPosition.store(position, std::memory_order_relaxed);
    // Following a clock, its fitted tempo rather than the report's, which steers the position onto the
    // clock's beats; otherwise the tempo the block played at (the internal transport's, or the one a
    // clock without a usable tempo stands in with). The block's own source decides: read again here,
    // a switch during the block would show one source's tempo as the other's.
    shownTempo.store(followedClock && clock.getTempo() > 0.0 ? clock.getTempo() : tempo,
                     std::memory_order_relaxed);
    blockStart += numSamples;
}
