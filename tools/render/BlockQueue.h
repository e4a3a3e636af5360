#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace BrimvaleRender
{

// The channels of one rendered block: the input that went in, and the plug-in's two outputs.
struct BlockChannels
{
    const float* const* input = nullptr;
    const float* const* main = nullptr;
    const float* const* kick = nullptr;
};

// Hands rendered blocks to a thread of its own, which consumes them in order (the renderer
// measures them and writes the output files there) while the plug-in processes the next blocks.
// Blocks wait as copies in a fixed ring; when the ring is full, push() waits for the consumer.
//
// push() and finish() belong to one thread (the render's). Whatever the consumer touches belongs to
// the queue's thread until finish() returns.
class BlockQueue : private juce::Thread
{
public:
    // Called for every block; false reports a failure, after which the queue only drains.
    using Consumer = std::function<bool(const BlockChannels& block, int n)>;

    BlockQueue(int inputChannels, int mainChannels, int kickChannels, int maxBlockSize, Consumer consumer);
    ~BlockQueue() override;

    // Copies one block (n <= maxBlockSize) into the queue. False once the consumer has failed.
    bool push(const BlockChannels& block, int n);
    // Waits until every queued block is consumed and stops the thread. False if the consumer failed.
    bool finish();

private:
    void run() override;
    float* channel(int slot, int index);

    const int channelCounts[3];
    const int channels;
    const int blockSize;
    const int slots;
    const int wakeAfter; // blocks waiting before push() wakes the consumer
    Consumer consume;
    std::vector<float> storage; // slots x channels x blockSize
    std::vector<int> lengths;   // samples in each slot
    std::vector<const float*> pointers;
    juce::AbstractFifo fifo;
    juce::WaitableEvent queued;
    juce::WaitableEvent consumed;
    std::atomic<bool> failed{false};
    bool finished = false;
};

} // namespace BrimvaleRender
