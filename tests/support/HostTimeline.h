#pragma once

#include "Common/MusicalContextStruct.h"
#include "Common/TransportStateStruct.h"

#include <vector>

// Plays the role of a host for the musical-time modules: blocks of `blockSize` samples, each with the
// tempo and the quarter-note position of its first sample, optionally cut into slices at the given
// offsets. run() calls `slice(context, transport, offset, n, firstSampleOfSlice)` per slice.
struct HostTimeline
{
    double tempo = 120.0;
    double sampleRate = 44100.0;
    double startPosition = 0.0;
    bool playing = true;
    unsigned long blockSize = 512;
    // Slice starts within a block after 0, ascending; empty = one slice per block.
    std::vector<unsigned long> cuts;

    double beatsPerSample() const { return tempo / 60.0 / sampleRate; }

    template <typename SliceFunction> void run(unsigned long totalSamples, SliceFunction slice) const
    {
        for (unsigned long block = 0; block * blockSize < totalSamples; ++block)
        {
            const unsigned long blockStart = block * blockSize;
            MusicalContextStruct context;
            context.tempo = tempo;
            context.positionInQuarterNotes =
                startPosition + static_cast<double>(blockStart) * beatsPerSample();
            TransportStateStruct transport;
            transport.playing = playing;

            std::vector<unsigned long> starts = {0};
            for (unsigned long cut : cuts)
            {
                if (cut < blockSize)
                    starts.push_back(cut);
            }
            starts.push_back(blockSize);
            for (unsigned long s = 0; s + 1 < starts.size(); ++s)
                slice(context, transport, starts[s], starts[s + 1] - starts[s], blockStart + starts[s]);
        }
    }
};
