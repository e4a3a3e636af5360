/*
 * Passes a feed from a wrapper to the processor it creates: an Offer locks a process-wide mutex
 * for its lifetime and publishes the feed and its thread; claimOffered, on that thread only, takes
 * the feed.
 */
#include "TransportFeed.h"

#include <mutex>

namespace
{
// Serialises offers: a second wrapper instance being made on another thread waits for the first.
std::mutex& offerMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

std::atomic<TransportFeed*> TransportFeed::offered{nullptr};
std::atomic<std::thread::id> TransportFeed::offeringThread{};

void TransportFeed::add(const TransportReport& report)
{
    if (count < capacity)
        entries[count++] = report;
    else
        entries[capacity - 1] = report;
}

TransportFeed::Offer::Offer(TransportFeed& feed)
{
    offerMutex().lock();
    offeringThread.store(std::this_thread::get_id());
    offered.store(&feed);
}

TransportFeed::Offer::~Offer()
{
    offered.store(nullptr);
    offeringThread.store(std::thread::id{});
    offerMutex().unlock();
}

TransportFeed* TransportFeed::claimOffered(const void* processor)
{
    if (offeringThread.load() != std::this_thread::get_id())
        return nullptr;
    // Exchanging with null means a second claim under the same Offer gets none.
    auto* feed = offered.exchange(nullptr);
    if (feed != nullptr)
        feed->claimedBy = processor;
    return feed;
}
