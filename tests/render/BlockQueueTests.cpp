// The queue that carries rendered blocks from the render loop to the thread that measures them and
// writes the files.
#include "BlockQueue.h"

#include <gtest/gtest.h>

#include <vector>

using BrimvaleRender::BlockChannels;
using BrimvaleRender::BlockQueue;

namespace
{
// Sample i of channel c of block b: every value tells where it came from.
float sampleValue(int block, int channel, int i)
{
    // The value encodes where the sample came from, so any mix-up shows in the number: block 3,
    // channel 2, sample 5 gives 3205. The largest value, 499463 for block 499, is far below 2^24,
    // so every value is exact as a float.
    return static_cast<float>(block * 1000 + channel * 100 + i);
}
} // namespace

TEST(BlockQueue, HandsEveryBlockOverInOrderWithAllItsChannels)
{
    // The five channels sit in one pointer array in the order input, main, kick, which is how the
    // push below splits them.
    constexpr int kInput = 1, kMain = 2, kKick = 2, kChannels = kInput + kMain + kKick;
    constexpr int kBlocks = 500;
    struct Seen
    {
        int n;
        std::vector<std::vector<float>> channels;
    };
    // The consumer fills this vector, and it is read only after the inner scope has closed, after
    // finish and after the queue is gone.
    std::vector<Seen> seen;
    {
        BlockQueue queue(kInput, kMain, kKick, 64,
                         [&](const BlockChannels& block, int n)
                         {
                             // The consumer copies the n samples of each channel, because the
                             // caller overwrites the same buffers before its next push.
                             Seen s{n, {}};
                             for (int c = 0; c < kInput; ++c)
                                 s.channels.emplace_back(block.input[c], block.input[c] + n);
                             for (int c = 0; c < kMain; ++c)
                                 s.channels.emplace_back(block.main[c], block.main[c] + n);
                             for (int c = 0; c < kKick; ++c)
                                 s.channels.emplace_back(block.kick[c], block.kick[c] + n);
                             seen.push_back(std::move(s));
                             return true;
                         });
        std::vector<std::vector<float>> data(kChannels, std::vector<float>(64));
        std::vector<const float*> pointers;
        for (auto& channel : data)
            pointers.push_back(channel.data());
        // Many more blocks than the ring holds, some of them short.
        for (int b = 0; b < kBlocks; ++b)
        {
            // Every seventh block, that is blocks 6, 13, 20 and so on, is 13 samples long instead
            // of 64.
            const int n = b % 7 == 6 ? 13 : 64;
            for (int c = 0; c < kChannels; ++c)
                for (int i = 0; i < n; ++i)
                    data[static_cast<size_t>(c)][static_cast<size_t>(i)] = sampleValue(b, c, i);
            // Main starts kInput pointers in, at 1, and kick starts kInput + kMain in, at 3.
            ASSERT_TRUE(
                queue.push({pointers.data(), pointers.data() + kInput, pointers.data() + kInput + kMain}, n));
        }
        ASSERT_TRUE(queue.finish());
    }

    ASSERT_EQ(seen.size(), static_cast<size_t>(kBlocks));
    for (int b = 0; b < kBlocks; ++b)
    {
        const auto& s = seen[static_cast<size_t>(b)];
        ASSERT_EQ(s.n, b % 7 == 6 ? 13 : 64) << "block " << b;
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < s.n; ++i)
                ASSERT_EQ(s.channels[static_cast<size_t>(c)][static_cast<size_t>(i)], sampleValue(b, c, i))
                    << "block " << b << ", channel " << c << ", sample " << i;
    }
}

TEST(BlockQueue, AFailedConsumerIsCalledNoMoreAndFailsThePushesAndTheFinish)
{
    int calls = 0;
    // The consumer returns true on its first two calls and false on the third, so there must never
    // be a fourth call.
    BlockQueue queue(0, 1, 0, 16, [&](const BlockChannels&, int) { return ++calls < 3; });
    const std::vector<float> samples(16, 0.5f);
    const float* main[] = {samples.data()};
    bool refused = false;
    // The limit of 100000 only ends the loop if pushes never start to fail.
    for (int b = 0; b < 100000 && !refused; ++b)
        refused = !queue.push({nullptr, main, nullptr}, 16);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(queue.finish());
    EXPECT_EQ(calls, 3);
}
