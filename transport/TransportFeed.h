#pragma once

#include "TransportReport.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <span>
#include <thread>

// The host's transport reports for one block, timed inside the block, for a plug-in format whose
// host sends them as events (LV2's time:Position) that JUCE's play head would reduce to the last one.
//
// The format's wrapper owns a feed per instance, fills it at the start of each block and then runs
// the processor, which reads it on the same thread: a fixed-capacity list, no allocation and no lock
// on the audio thread.
//
// The processor finds its feed when it is made: the wrapper offers the feed for the time it creates
// the processor (Offer), and the processor's constructor claims it (claimOffered). Offers are made
// one at a time, and only the thread that made the offer can claim it, so a processor made at the
// same moment by another wrapper or host thread gets none.
class TransportFeed
{
public:
    // More reports than a block can sensibly hold; the last ones are the ones that count, so a full
    // list keeps the newest report in its last place (see add).
    static constexpr size_t capacity = 32;

    // Audio thread: empties the list at the start of a block.
    void clear() { count = 0; }
    // Audio thread: appends a report. When the list is full the last entry is replaced, so that the
    // block still ends on the host's newest word.
    void add(const TransportReport& report);
    std::span<const TransportReport> reports() const { return {entries.data(), count}; }

    // The processor that claimed this feed, as it gave itself to claimOffered, or null.
    const void* owner() const { return claimedBy; }

    // Offers `feed` to a processor created on this thread while the Offer lives.
    class Offer
    {
    public:
        explicit Offer(TransportFeed& feed);
        ~Offer();
        Offer(const Offer&) = delete;
        Offer& operator=(const Offer&) = delete;
    };

    // The feed offered on this thread, now owned by `processor`, or null when none is offered. A feed
    // is claimed once.
    static TransportFeed* claimOffered(const void* processor);

private:
    std::array<TransportReport, capacity> entries{};
    size_t count = 0;
    const void* claimedBy = nullptr;

    static std::atomic<TransportFeed*> offered;
    static std::atomic<std::thread::id> offeringThread;
};
