#include "BlockQueue.h"

#include <algorithm>

namespace BrimvaleRender
{

namespace
{
// The ring holds about this many samples per channel: over half a second at 48 kHz, enough to
// ride out a slow write without holding up the plug-in, yet a small, fixed amount of memory.
constexpr int kQueuedSamples = 32768;
} // namespace

BlockQueue::BlockQueue(int inputChannels, int mainChannels, int kickChannels, int maxBlockSize,
                       Consumer consumer)
    : juce::Thread("brimvale-render measure and write"), channelCounts{inputChannels, mainChannels,
                                                                       kickChannels},
      channels(inputChannels + mainChannels + kickChannels), blockSize(std::max(1, maxBlockSize)),
      // One slot of an AbstractFifo always stays empty: at least two blocks can wait.
      slots(std::clamp(kQueuedSamples / blockSize, 3, 64)), wakeAfter(std::max(1, slots / 4)),
      consume(std::move(consumer)),
      storage(static_cast<size_t>(slots) * static_cast<size_t>(channels) * static_cast<size_t>(blockSize)),
      lengths(static_cast<size_t>(slots), 0), pointers(static_cast<size_t>(channels), nullptr), fifo(slots)
{
    startThread();
}

BlockQueue::~BlockQueue()
{
    finish();
}

float* BlockQueue::channel(int slot, int index)
{
    return storage.data() +
           (static_cast<size_t>(slot) * static_cast<size_t>(channels) + static_cast<size_t>(index)) *
               static_cast<size_t>(blockSize);
}

bool BlockQueue::push(const BlockChannels& block, int n)
{
    jassert(!finished && n <= blockSize);
    while (fifo.getFreeSpace() == 0)
    {
        if (failed.load())
            return false;
        consumed.wait(10);
    }
    {
        const auto scope = fifo.write(1);
        const float* const* groups[3] = {block.input, block.main, block.kick};
        int index = 0;
        for (int g = 0; g < 3; ++g)
            for (int c = 0; c < channelCounts[g]; ++c)
                std::copy(groups[g][c], groups[g][c] + n, channel(scope.startIndex1, index++));
        lengths[static_cast<size_t>(scope.startIndex1)] = n;
    }
    // Waking the consumer costs a context switch: let a few blocks gather first (it also looks by
    // itself every few milliseconds).
    if (fifo.getNumReady() >= wakeAfter)
        queued.signal();
    return !failed.load();
}

void BlockQueue::run()
{
    for (;;)
    {
        // Read the stop request before looking at the queue: every block queued before the
        // request is then seen and consumed.
        const bool stopping = threadShouldExit();
        if (fifo.getNumReady() == 0)
        {
            if (stopping)
                return;
            queued.wait(5);
            continue;
        }
        {
            const auto scope = fifo.read(1);
            for (int c = 0; c < channels; ++c)
                pointers[static_cast<size_t>(c)] = channel(scope.startIndex1, c);
            const BlockChannels block{pointers.data(), pointers.data() + channelCounts[0],
                                      pointers.data() + channelCounts[0] + channelCounts[1]};
            // After a failure the queue is still emptied, so that push() never waits forever.
            if (!failed.load() && !consume(block, lengths[static_cast<size_t>(scope.startIndex1)]))
                failed.store(true);
        }
        consumed.signal();
    }
}

bool BlockQueue::finish()
{
    if (!finished)
    {
        finished = true;
        signalThreadShouldExit();
        queued.signal();
        waitForThreadToExit(-1);
    }
    return !failed.load();
}

} // namespace BrimvaleRender
