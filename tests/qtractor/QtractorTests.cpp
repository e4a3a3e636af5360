// The built CLAP and LV2 inside Qtractor, headless, as a user would meet them: each on a silent stereo
// track of a 48 kHz session played on JACK in 256-frame periods. Every kick must start within a sample
// of the beat Qtractor's own metronome marks, from the session's start, after a stop and a new start,
// through a tempo change and after a locate; the plug-in's settings must survive a saved and reopened
// session.

#include "QtractorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace QtractorHarness;

namespace
{

// A kick starts where the signal rises above this after at least kSilence quieter samples (as in the
// Ardour tests: the default kick is silent again long before the next beat).
constexpr float kKickThreshold = 1.0e-6f;
constexpr int kSilence = 480;
// The metronome's clicks start at full level; nothing else plays on its bus.
constexpr float kClickThreshold = 0.25f;
// How far from a beat a kick still belongs to it: far less than a beat at any tempo played here.
constexpr int64_t kNearBeat = 4000;

// The beats of a recording: the metronome's clicks, each with the take it was played in.
struct Beat
{
    int64_t frame;
    size_t take;
};

std::vector<Beat> beatsOf(const Recording& recording)
{
    std::vector<Beat> beats;
    for (const auto click : onsetsOf({&recording.metronome()}, kClickThreshold, 100))
    {
        size_t take = 0;
        for (size_t t = 0; t < recording.takes.size(); ++t)
            if (recording.takes[t].start <= click)
                take = t;
        beats.push_back({click, take});
    }
    return beats;
}

// Every beat must have a kick within ±1 sample of it, and no kick may start anywhere else, but for
// three deviations of today's plug-in in Qtractor, each held to what was measured so that it cannot
// grow unnoticed:
// - Qtractor's first process call after it loaded a CLAP carries no transport at all, so a start there
//   is heard only from the second block: the plug-in fires the downbeat it missed at once, a block
//   late.
// - Qtractor's CLAP song position (in beats) wanders up to some 2.3 samples from its own frames in a
//   saw-tooth, and the tracker follows the host's position: CLAP kicks may lie up to 3 samples off.
// - Qtractor runs no plug-in while it stands, and the first kick of every take starts faded: its
//   first samples stay below the onset threshold for up to 8 samples (at -12 dB), so it is found late.
// Prints a table of each kick's offset from its beat, so that a failing run shows how far off it is.
void expectKicksOnGrid(const Recording& recording, Format format, const std::string& label, int blockSize,
                       size_t fewestBeats)
{
    const auto beats = beatsOf(recording);
    const auto kicks = onsetsOf(recording.channelsOf(format), kKickThreshold, kSilence);
    std::string table = label;
    table.append(" ").append(nameOf(format)).append(": kick onsets against Qtractor's metronome (samples)\n");
    int missing = 0;
    int offGrid = 0;
    size_t lastTake = SIZE_MAX;
    for (size_t b = 0; b < beats.size(); ++b)
    {
        const auto& beat = beats[b];
        const bool takeStart = beat.take != lastTake;
        if (takeStart)
        {
            table.append("  take ").append(std::to_string(beat.take + 1)).append(":");
            lastTake = beat.take;
        }
        const bool sessionStart = b == 0 && format == Format::Clap;
        const int64_t spread = format == Format::Clap ? 3 : 1;
        const int64_t earliest = sessionStart ? blockSize - spread : -spread;
        const int64_t latest = sessionStart ? blockSize + 12 : (takeStart ? 12 : spread);
        const auto nearest = std::min_element(
            kicks.begin(), kicks.end(),
            [&](int64_t a, int64_t c) { return std::abs(a - beat.frame) < std::abs(c - beat.frame); });
        if (nearest == kicks.end() || std::abs(*nearest - beat.frame) > kNearBeat)
        {
            ++missing;
            table.append(" none");
        }
        else
        {
            const auto offset = *nearest - beat.frame;
            if (offset < earliest || offset > latest)
                ++offGrid;
            table.append(" ").append(std::to_string(offset));
        }
        if (b + 1 == beats.size() || beats[b + 1].take != beat.take)
            table.append("\n");
    }
    // A take's first block may go on with the kick the plug-in was playing when Qtractor stopped
    // running it: that is no new kick.
    const auto resumed = [&](int64_t kick)
    {
        return std::any_of(recording.takes.begin(), recording.takes.end(),
                           [&](const Take& take)
                           { return kick >= take.start && kick < take.start + 2 * blockSize; });
    };
    std::string strays;
    for (const auto kick : kicks)
        if (!resumed(kick) &&
            std::none_of(beats.begin(), beats.end(),
                         [&](const Beat& beat) { return std::abs(kick - beat.frame) <= kNearBeat; }))
            strays.append(" ").append(std::to_string(kick));
    std::printf("%s", table.c_str());
    EXPECT_GE(beats.size(), fewestBeats) << label << ": too few metronome clicks recorded\n" << recording.log;
    EXPECT_EQ(missing, 0) << label << " " << nameOf(format) << ": beats without a kick (table above)";
    EXPECT_EQ(offGrid, 0) << label << " " << nameOf(format) << ": kicks off the grid (table above)";
    EXPECT_TRUE(strays.empty()) << label << " " << nameOf(format) << ": kicks on no beat at" << strays;
}

std::string frameAction(const char* action, double frame)
{
    return std::string(action) + ":" + std::to_string(static_cast<int64_t>(std::llround(frame)));
}

double peakOf(const std::vector<const std::vector<float>*>& channels)
{
    float peak = 0.0f;
    for (const auto* channel : channels)
        for (const float sample : *channel)
            peak = std::max(peak, std::abs(sample));
    return peak;
}

} // namespace

// 120 BPM for two bars, 97 from bar 3: played from the start (the first play after Qtractor opened the
// session), again after a stop, and from the middle of a beat in bar 4 after a locate there.
TEST(Qtractor, KicksOnTheGridThroughATempoChangeAStopAndALocate)
{
    Rig rig;
    ASSERT_TRUE(rig.isReady());
    SessionPlan plan;
    plan.name = "tempo-change";
    plan.bpm = 120.0;
    plan.changes = {{2, 97.0}};
    const auto session = rig.writeSession(plan);

    const double bar3 = 2.0 * 4.0 * 24000.0;
    const double beat97 = 60.0 / 97.0 * rig.sampleRate();
    const auto recording =
        rig.run(session, {"locate:0", "play:6", "stop:0.3", "locate:0", "play:6", "stop:0.3",
                          frameAction("locate", bar3 + 5.4 * beat97), "play:2.5", "stop:0.3"});
    ASSERT_TRUE(recording.has_value());
    ASSERT_EQ(recording->takes.size(), 3u) << recording->log;
    for (const auto format : kFormats)
        expectKicksOnGrid(*recording, format, "120 to 97 BPM at bar 3", rig.blockSize(), 24);
}

// 97 BPM, whose beat is no whole number of samples, with a changed parameter (KickVolume -12 dB,
// handed to both plug-ins as a saved state): played from the start, after a stop, after a locate into
// the middle of a beat; then saved by Qtractor, closed, and opened again. The plug-ins' own saved state
// must hold the change, and the reopened session must play the same kicks on the grid again.
TEST(Qtractor, KicksOnTheGridAt97AndAChangedParameterSurvivesReopening)
{
    Rig rig;
    ASSERT_TRUE(rig.isReady());
    SessionPlan plan;
    plan.name = "at-97";
    plan.bpm = 97.0;
    plan.parameters = {{"KickVolume", -12.0}};
    const auto session = rig.writeSession(plan);

    const double beat97 = 60.0 / 97.0 * rig.sampleRate();
    const auto first = rig.run(session,
                               {"locate:0", "play:5", "stop:0.3", "locate:0", "play:5", "stop:0.3",
                                frameAction("locate", 6.37 * beat97), "play:2.5", "stop:0.3"},
                               true);
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->takes.size(), 3u) << first->log;
    for (const auto format : kFormats)
        expectKicksOnGrid(*first, format, "97 BPM", rig.blockSize(), 20);

    const auto states = savedStates(session);
    for (const auto format : kFormats)
    {
        const auto saved = states.find(format);
        ASSERT_NE(saved, states.end())
            << nameOf(format) << ": no saved state in " << session.getFullPathName();
        const auto parameters = parametersIn(format, saved->second);
        ASSERT_TRUE(parameters.has_value()) << nameOf(format) << ": unreadable state";
        ASSERT_EQ(parameters->count("KickVolume"), 1u) << nameOf(format);
        EXPECT_DOUBLE_EQ(parameters->at("KickVolume"), -12.0) << nameOf(format);
        // The state is the plug-in's whole state, not the few values it was handed.
        EXPECT_GT(parameters->size(), 30u) << nameOf(format);
    }

    const auto reopened = rig.run(session, {"locate:0", "play:4", "stop:0.3"});
    ASSERT_TRUE(reopened.has_value());
    for (const auto format : kFormats)
    {
        expectKicksOnGrid(*reopened, format, "97 BPM, reopened", rig.blockSize(), 6);
        // The default kick peaks at about 0.5 in the main output of either format; 12 dB less
        // KickVolume was measured to lower that peak by about 6 dB, from the first kick on (Qtractor
        // runs a plug-in only while it plays, so a restored state that glided from the defaults
        // showed here). The reopened plug-in plays the kick the saved one played.
        const double before = peakOf(first->channelsOf(format));
        const double after = peakOf(reopened->channelsOf(format));
        const double defaultPeak = 0.5;
        std::printf("%s: kick peak %.4f before saving, %.4f after reopening\n", nameOf(format), before,
                    after);
        EXPECT_NEAR(20.0 * std::log10(before / defaultPeak), -6.0, 1.5)
            << nameOf(format) << ": the changed KickVolume was not applied";
        EXPECT_NEAR(20.0 * std::log10(after / before), 0.0, 0.2) << nameOf(format);
    }
}
