#include "StandaloneTransport.h"

StandaloneTransport::StandaloneTransport()
{
    stretchMidi.ensureSize(4096);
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
    report.setTimeSignature(juce::AudioPlayHead::TimeSignature{internal.getBeatsPerBar(), 4});
    return report;
}

void StandaloneTransport::finishBlock(const PositionInfo& lastReport, int lastLength, int numSamples)
{
    const bool playing = lastReport.getIsPlaying();
    const double tempo = lastReport.getBpm().orFallback(120.0);
    double position = lastReport.getPpqPosition().orFallback(0.0);
    if (playing)
        position += static_cast<double>(lastLength) * tempo / 60.0 / sampleRate;
    shownPlaying.store(playing, std::memory_order_relaxed);
    shownPosition.store(position, std::memory_order_relaxed);
    shownTempo.store(getSource() == Source::midiClock && clock.getTempo() > 0.0 ? clock.getTempo() : tempo,
                     std::memory_order_relaxed);
    blockStart += numSamples;
}
