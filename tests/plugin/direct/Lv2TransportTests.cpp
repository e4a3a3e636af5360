// The processor's transport from a host that reports it as timed events (an LV2 host's feed) or only
// when it changes: the feed taken over the play head, and the timeline running on through a bypass.
#include "Onsets.h"
#include "ProcessorTestSupport.h"
#include "RecordingProcessor.h"

#include "TransportFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

// A play head that gives its position once, at the start, and nothing after it while it plays on.
class StartOnlyPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!pending)
            return {};
        pending = false;
        return start;
    }

    PositionInfo start;
    mutable bool pending = true;
};

} // namespace

TEST(ProcessorTransport, AClaimedFeedIsReadInsteadOfThePlayHead)
{
    class ConstantPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm(90.0);
            info.setIsPlaying(false);
            return info;
        }
    } playHead;

    TransportFeed feed;
    std::unique_ptr<RecordingProcessor> fed;
    {
        const TransportFeed::Offer offer(feed);
        fed = std::make_unique<RecordingProcessor>();
    }
    RecordingProcessor unfed;

    TransportReport report;
    report.info.setBpm(133.0);
    report.info.setPpqPosition(6.0);
    report.info.setIsPlaying(true);
    feed.add(report);

    for (auto* processor : {static_cast<PluginProcessor*>(fed.get()), static_cast<PluginProcessor*>(&unfed)})
    {
        processor->prepareToPlay(kRate, 64);
        processor->setPlayHead(&playHead);
        juce::AudioBuffer<float> buffer(4, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        processor->setPlayHead(nullptr);
    }

    EXPECT_EQ(fed->getKernel()->musicalContext.tempo, 133.0);
    EXPECT_EQ(fed->getKernel()->musicalContext.positionInQuarterNotes, 6.0);
    EXPECT_TRUE(fed->getKernel()->transportState.playing);
    EXPECT_EQ(unfed.getKernel()->musicalContext.tempo, 90.0);
    EXPECT_FALSE(unfed.getKernel()->transportState.playing);
}

TEST(ProcessorTransport, TheTimelineRunsOnThroughABypassSoTheKicksStayOnTheGrid)
{
    // A host that reports its start and then nothing while it plays (an LV2 host's feed, or a play
    // head with no position after the start) bypasses the plug-in for a stretch that is no whole
    // number of beats; the kicks after it must fall on the host's beats, not late by the bypass. The
    // bypass starts once the last kick has died away: the engine's voice stands still while bypassed.
    const int block = 512;
    const int64_t bypassFrom = 140 * block;
    const int64_t bypassTo = bypassFrom + 122 * block;
    const int64_t end = bypassTo + 300 * block;
    const double beat = 60.0 / 120.0 * kRate;

    for (const bool fed : {true, false})
    {
        SCOPED_TRACE(fed ? "an LV2 host's feed" : "a play head");
        TransportFeed feed;
        std::unique_ptr<PluginProcessor> processor;
        if (fed)
        {
            const TransportFeed::Offer offer(feed);
            processor = processortest::makeProcessor();
        }
        else
            processor = processortest::makeProcessor();
        ASSERT_NE(processor, nullptr);
        // A short kick decays to silence well before the next beat.
        auto* decay = processor->getValueTreeState().getParameter("KickDecay");
        decay->setValueNotifyingHost(decay->convertTo0to1(200.0f));
        processor->prepareToPlay(kRate, block);

        StartOnlyPlayHead playHead;
        playHead.start.setBpm(120.0);
        playHead.start.setPpqPosition(0.0);
        playHead.start.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        playHead.start.setIsPlaying(true);
        TransportReport start;
        start.info.setBpm(120.0);
        start.info.setPpqPosition(0.0);
        start.info.setTimeSignature(HostPosition::TimeSignature{4, 4});
        start.info.setIsPlaying(true);
        if (fed)
            feed.add(start);
        else
            processor->setPlayHead(&playHead);

        const int channels =
            std::max(processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, block);
        juce::MidiBuffer midi;
        std::vector<float> output;
        for (int64_t now = 0; now < end; now += block)
        {
            buffer.clear();
            if (now >= bypassFrom && now < bypassTo)
                processor->processBlockBypassed(buffer, midi);
            else
                processor->processBlock(buffer, midi);
            feed.clear();
            output.insert(output.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
        }
        processor->setPlayHead(nullptr);

        // Every beat outside the bypass, and nothing else: the bypassed blocks pass the silence on.
        std::vector<double> beats;
        for (double at = 0.0; at < static_cast<double>(end); at += beat)
            if (at < static_cast<double>(bypassFrom) || at >= static_cast<double>(bypassTo))
                beats.push_back(at);
        // The first sample of each kick in a render of a silent input.
        const auto kicks = onsets(output, 1.0e-7f, 2000);
        ASSERT_EQ(kicks.size(), beats.size());
        for (size_t k = 0; k < kicks.size(); ++k)
            EXPECT_LE(std::abs(static_cast<double>(kicks[k]) - beats[k]), 1.0) << "kick " << k;
    }
}
