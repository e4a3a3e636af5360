// The built LV2 and VST3 inside Ardour 7, headless, as a user would meet them: a stereo track with the
// plug-in on it in a 48 kHz session, exported, or played in real time. The kick must land on Ardour's
// beat grid, follow tempo and meter changes, loops and locates, duck a noise track, stay out of the
// main output when ghosted, and the plug-in's settings must survive a saved and reopened session.

#include "ArdourHarness.h"
#include "Onsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace ArdourHarness;

namespace ArdourHarness
{
void PrintTo(Format format, std::ostream* out)
{
    *out << nameOf(format);
}
} // namespace ArdourHarness

namespace
{

constexpr double kSampleRate = 48000.0;
// A kick starts where the signal rises above this after at least kSilence quieter samples. The
// default kick is exactly silent again some 310 ms after it starts, before the next beat even at
// 140 BPM; its first sample after the start is about 2e-4.
constexpr float kThreshold = 1.0e-6f;
constexpr int kSilence = 480;

// First sample of every hit: the loudest channel above the threshold after kSilence samples below it.
std::vector<int64_t> onsets(const AudioFile& audio)
{
    std::vector<float> level(audio.length(), 0.0f);
    for (const auto& channel : audio.channels)
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = std::max(level[i], std::abs(channel[i]));
    const auto found = ::onsets(level, kThreshold, kSilence);
    return {found.begin(), found.end()};
}

// Root mean square over [begin, end) of every channel together, in decibels.
double rmsDb(const AudioFile& audio, int64_t begin, int64_t end)
{
    begin = std::clamp<int64_t>(begin, 0, static_cast<int64_t>(audio.length()));
    end = std::clamp<int64_t>(end, begin, static_cast<int64_t>(audio.length()));
    double sum = 0.0;
    int64_t count = 0;
    for (const auto& channel : audio.channels)
    {
        for (auto i = begin; i < end; ++i)
            sum += static_cast<double>(channel[static_cast<size_t>(i)]) * channel[static_cast<size_t>(i)];
        count += end - begin;
    }
    return count == 0 ? -200.0 : 10.0 * std::log10(std::max(sum / static_cast<double>(count), 1.0e-20));
}

double rmsDb(const AudioFile& audio)
{
    return rmsDb(audio, 0, static_cast<int64_t>(audio.length()));
}

float peakOf(const AudioFile& audio, int64_t begin, int64_t end)
{
    float peak = 0.0f;
    for (const auto& channel : audio.channels)
        for (auto i = std::max<int64_t>(begin, 0);
             i < std::min<int64_t>(end, static_cast<int64_t>(channel.size())); ++i)
            peak = std::max(peak, std::abs(channel[static_cast<size_t>(i)]));
    return peak;
}

// How far a kick may start from its beat: one sample, and what the grid's arithmetic rounds.
constexpr double kOnGrid = 1.0 + 1.0e-6;

// Ardour 7.3's export now and then starts its file with the last process cycle before the range
// (272 samples with 1024-sample cycles, seen in about one run in five, with or without the plug-in's
// help), which moves the whole render later by that cycle's length. Such a render has most kicks at
// one and the same offset from their beats: that offset, or nothing. (The kick on the first beat may
// differ: in such a run it falls in the pre-roll, where the host's sample count stands still.)
std::optional<double> wholeRenderShift(const AudioFile& audio, const std::vector<double>& grid)
{
    const auto found = onsets(audio);
    if (found.empty() || found.size() != grid.size())
        return std::nullopt;
    std::vector<double> offsets;
    for (size_t beat = 0; beat < grid.size(); ++beat)
        offsets.push_back(static_cast<double>(found[beat]) - grid[beat]);
    auto sorted = offsets;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const double shift = sorted[sorted.size() / 2];
    if (std::abs(shift) <= kOnGrid)
        return std::nullopt;
    const auto withShift =
        std::count_if(offsets.begin(), offsets.end(),
                      [shift](double offset) { return std::abs(offset - shift) <= kOnGrid; });
    return withShift * 2 > static_cast<std::ptrdiff_t>(offsets.size()) ? std::optional<double>(shift)
                                                                       : std::nullopt;
}

// Every expected beat must have a kick starting within ±1 sample of it, and no kick may start
// anywhere else. Prints each hit's offset from the grid, so a failing run shows how far off it is.
void expectKicksOnGrid(const AudioFile& audio, const std::vector<double>& grid, const std::string& label)
{
    const auto found = onsets(audio);
    std::string table = label + ": kick onsets against Ardour's beat grid (samples)\n";
    int missing = 0;
    int offGrid = 0;
    for (size_t beat = 0; beat < grid.size(); ++beat)
    {
        const double expected = grid[beat];
        // The onset nearest this beat, if one lies within half a beat of it.
        const double halfBeat =
            (beat + 1 < grid.size() ? grid[beat + 1] - expected : expected - grid[beat - 1]) / 2;
        const auto nearest = std::min_element(found.begin(), found.end(),
                                              [&](int64_t a, int64_t b)
                                              { return std::abs(a - expected) < std::abs(b - expected); });
        char line[160];
        if (nearest == found.end() || std::abs(static_cast<double>(*nearest) - expected) >= halfBeat)
        {
            ++missing;
            std::snprintf(line, sizeof(line), "  beat %2zu at %9.1f: no kick\n", beat, expected);
        }
        else
        {
            const double offset = static_cast<double>(*nearest) - expected;
            if (std::abs(offset) > kOnGrid)
                ++offGrid;
            std::snprintf(line, sizeof(line), "  beat %2zu at %9.1f: onset %8lld, offset %+6.1f\n", beat,
                          expected, static_cast<long long>(*nearest), offset);
        }
        table += line;
    }
    std::printf("%s", table.c_str());
    EXPECT_EQ(missing, 0) << label << ": beats without a kick (table above)";
    EXPECT_EQ(offGrid, 0) << label << ": kicks more than 1 sample off the grid (table above)";
    EXPECT_EQ(found.size(), grid.size()) << label << ": kicks found, against beats";
}

std::string caseName(Format format, const std::string& name)
{
    return std::string(nameOf(format)) + "_" + name;
}

// ---------------------------------------------------------------------------------------------------
// Kicks on Ardour's beat grid: a silent track and the default preset, whose kick falls on every beat.

struct GridCase
{
    std::string name;
    // What the session script takes: the tempo map ("BPM@QUARTER", a ramp "BPM>ENDBPM@QUARTER"), the
    // meters ("N/D@QUARTER"), and the range, from quarter note `from` for `quarters` beats. The script
    // ends the range half a beat after the last beat, so every kick in it belongs to one of them.
    std::string tempo;
    std::string meters;
    double from;
    int quarters;
};

void PrintTo(const GridCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const GridCase kGridCases[] = {
    {"128bpm", "128@0", "", 0.0, 32},
    {"97bpm", "97@0", "", 0.0, 32},
    // At 120 BPM bar 3 starts at 192000 samples, inside one of Ardour's blocks.
    {"120to140AtBar3", "120@0,140@8", "", 0.0, 24},
    // Played from a bar after a tempo change, as pressing play there does.
    {"FromBar4After120to140", "120@0,140@8", "", 12.0, 16},
    {"FromBar5Beat3After140to120", "140@0,120@8", "", 18.0, 16},
    // Ardour's ramped tempo, from 100 to 140 BPM over 4 bars; played through, and from inside it.
    {"Ramp100to140", "100@0,100>140@4,140@20", "", 0.0, 28},
    {"FromInsideARamp", "100@0,100>140@4,140@20", "", 10.0, 16},
    // 4/4, two bars of 7/8 from bar 3, 4/4 again from bar 5 (quarter 15); played through, and from
    // bar 6.
    {"MeterChanges", "120@0", "4/4@0,7/8@8,4/4@15", 0.0, 24},
    {"FromBar6AfterMeterChanges", "120@0", "4/4@0,7/8@8,4/4@15", 19.0, 12},
};

class ArdourGrid : public ::testing::TestWithParam<std::tuple<Format, GridCase>>
{
};

TEST_P(ArdourGrid, KicksFollowTheBeatGrid)
{
    const auto& [format, testCase] = GetParam();
    ArdourHome home;
    ASSERT_TRUE(home.isReady());

    const auto label = caseName(format, testCase.name);
    juce::String range = "kicks=" + juce::String(testCase.from) + ":" + juce::String(testCase.quarters) +
                         ":" + juce::String(testCase.tempo);
    if (!testCase.meters.empty())
        range << ":" << juce::String(testCase.meters);
    constexpr int attempts = 4;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        const auto run = home.run("kicks", format, {range});
        ASSERT_TRUE(run.succeeded()) << run.summary();
        std::printf("%s: Ardour ran for %.1f s\n", label.c_str(), run.seconds);

        // The beats' samples on Ardour's own tempo map, from the range's start, as the script printed
        // them.
        int64_t length = 0;
        std::vector<double> grid;
        for (const auto& line : juce::StringArray::fromLines(run.output))
        {
            const auto tokens = juce::StringArray::fromTokens(line.trim(), " ", "");
            if (tokens.size() == 4 && tokens[0] == "BRIMVALE" && tokens[1] == "LENGTH")
                length = tokens[3].getLargeIntValue();
            if (tokens.size() == 5 && tokens[0] == "BRIMVALE" && tokens[1] == "BEAT")
                grid.push_back(tokens[4].getDoubleValue());
        }
        ASSERT_GT(length, 0) << run.summary();
        ASSERT_EQ(grid.size(), static_cast<size_t>(testCase.quarters)) << run.summary();

        // The kicks alone: a silent track has no signal to mark where the range began rolling, so the
        // export is taken as it is.
        const auto kicks = run.exported("kicks", length, Alignment::AsWritten);
        ASSERT_TRUE(kicks.has_value());
        ASSERT_EQ(kicks->audio.sampleRate, kSampleRate);
        // A render that Ardour's export moved as a whole says nothing of the plug-in: run it again,
        // and say so (the last attempt is judged as it is, so a plug-in that shifts every kick still
        // fails).
        if (const auto shift = wholeRenderShift(kicks->audio, grid); shift && attempt < attempts)
        {
            std::printf("%s: Ardour's export moved the whole render by %+.1f samples (%s); running again\n",
                        label.c_str(), *shift, kicks->describe().c_str());
            continue;
        }
        expectKicksOnGrid(kicks->audio, grid, label + ", " + kicks->describe());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourGrid,
                         ::testing::Combine(::testing::Values(Format::LV2, Format::VST3),
                                            ::testing::ValuesIn(kGridCases)),
                         [](const auto& test)
                         { return caseName(std::get<0>(test.param), std::get<1>(test.param).name); });

// ---------------------------------------------------------------------------------------------------
// A noise track, ducked by the kick; with GhostMode the main output carries the ducking only.

class ArdourDucking : public ::testing::TestWithParam<Format>
{
};

TEST_P(ArdourDucking, NoiseIsDuckedAfterEveryKickAndGhostModeKeepsTheKickOut)
{
    const auto format = GetParam();
    ArdourHome home;
    ASSERT_TRUE(home.isReady());

    constexpr double bpm = 128.0;
    constexpr int beats = 8;
    const int64_t beat = static_cast<int64_t>(60.0 / bpm * kSampleRate); // 22500, exact
    const int64_t length = beats * beat;
    const auto run = home.run("duck", format, {juce::String(length), juce::String(bpm)});
    ASSERT_TRUE(run.succeeded()) << run.summary();
    std::printf("%s: Ardour ran for %.1f s\n", nameOf(format), run.seconds);

    const auto dryExport = run.exported("dry", length, Alignment::AsWritten);
    const auto duckedExport = run.exported("duck", length, Alignment::AsWritten);
    const auto ghostExport = run.exported("ghost", length, Alignment::AsWritten);
    ASSERT_TRUE(dryExport && duckedExport && ghostExport);
    const AudioFile* const dry = &dryExport->audio;
    const AudioFile* const ducked = &duckedExport->audio;
    const AudioFile* const ghost = &ghostExport->audio;
    std::printf("%s: exports %s, %s, %s\n", nameOf(format), dryExport->describe().c_str(),
                duckedExport->describe().c_str(), ghostExport->describe().c_str());
    const double dryDb = rmsDb(*dry);
    // The test signal plays at -18 dBFS peak; its level must not depend on the plug-in.
    ASSERT_GT(dryDb, -30.0);
    ASSERT_LT(dryDb, -20.0);

    // The default preset's ducker: threshold -10 dB, ratio 30; the excess of the kick's level over
    // the threshold is divided by the ratio, and the track gets the square of that gain. At the kick's
    // peak this is as deep as the track can go (about -18.5 dB); the kick's peak is brief and the gain
    // slews (10 ms attack), so the track gets at least half of that depth in decibels.
    const auto deepestAllowedDb = [](double kickPeak)
    {
        const double threshold = std::pow(10.0, -10.0 / 20.0);
        const double gain = std::min(1.0, ((kickPeak - threshold) / 30.0 + threshold) / kickPeak);
        return 40.0 * std::log10(gain);
    };
    const auto ms = [](double milliseconds)
    { return static_cast<int64_t>(milliseconds * kSampleRate / 1000.0); };

    std::string table = std::string(nameOf(format)) + ": ghosted noise against the dry noise (dB)\n";
    for (int k = 1; k < beats; ++k)
    {
        const int64_t at = k * beat;
        // Without GhostMode the kick itself is in the main output, on top of the ducked noise (whose
        // peak is 0.13 at most: the law below is then a little deeper than the kick's own).
        const float kickPeak = peakOf(*ducked, at - 2, at + ms(100));
        const double expected = kickPeak > 0.0f ? deepestAllowedDb(kickPeak) : 0.0;
        // The ghosted track's quietest 5 ms in the first 100 ms after the beat...
        double deepest = 0.0;
        for (auto from = at; from < at + ms(100); from += ms(5))
            deepest = std::min(deepest, rmsDb(*ghost, from, from + ms(5)) - dryDb);
        // ... and the track back by the next beat (release 100 ms; a beat lasts 469 ms).
        const double back = rmsDb(*ghost, at + beat - ms(60), at + beat) - dryDb;
        char line[160];
        std::snprintf(line, sizeof(line),
                      "  beat %d: kick peak %.2f, deepest %+6.1f (law %+6.1f), recovered %+5.1f\n", k,
                      kickPeak, deepest, expected, back);
        table += line;
        EXPECT_GT(kickPeak, 0.5f) << "beat " << k << ": no kick";
        EXPECT_GT(deepest, expected - 1.5) << "beat " << k << ": deeper than the ducker's law allows";
        EXPECT_LT(deepest, expected / 2.0) << "beat " << k << ": not ducked as deep as the kick asks";
        EXPECT_GT(back, -1.5) << "beat " << k;
        EXPECT_LT(back, 0.5) << "beat " << k;
    }
    std::printf("%s", table.c_str());

    // No kick in the ghosted output: nothing there is louder than the noise itself.
    EXPECT_LE(peakOf(*ghost, 0, length), peakOf(*dry, 0, length) * 1.01f) << table;
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourDucking, ::testing::Values(Format::LV2, Format::VST3),
                         [](const auto& test) { return std::string(nameOf(test.param)); });

// ---------------------------------------------------------------------------------------------------
// Settings changed through Ardour's automation controls survive save, close and reopen.

class ArdourState : public ::testing::TestWithParam<Format>
{
};

TEST_P(ArdourState, SettingsSurviveAReopenedSession)
{
    const auto format = GetParam();
    ArdourHome home;
    ASSERT_TRUE(home.isReady());

    // Positions on each control's travel (0 = bottom, 1 = top): the lowest kick tuning and the
    // shortest kick decay first; then the make-up gain at its top, +12 dB, alone, so that the level it
    // adds can be measured.
    const juce::StringArray pattern{"KickTune=0", "KickDecay=0"};
    const juce::StringArray makeUp{"CompressorMakeUp=1"};
    const int64_t length = 4 * 22500;
    juce::StringArray arguments{juce::String(length), "128"};
    arguments.addArray(pattern);
    arguments.add("then");
    arguments.addArray(makeUp);
    const auto run = home.run("state", format, arguments);
    ASSERT_TRUE(run.succeeded()) << run.summary();
    std::printf("%s: Ardour ran for %.1f s\n", nameOf(format), run.seconds);

    // What Ardour shows for each control, as set and after the reopening. Ardour 7.3 keeps no value
    // for an LV2's property controls in the session and never takes one back from the plug-in (a
    // freshly inserted LV2 shows 0 for every control as well), so after the reopening its LV2 controls
    // show 0 whatever the plug-in holds: there the sound tells, below.
    const auto set = run.values("set");
    const auto reloaded = run.values("reloaded");
    juce::StringArray settings(pattern);
    settings.addArray(makeUp);
    for (const auto& setting : settings)
    {
        const auto name = setting.upToFirstOccurrenceOf("=", false, false);
        const double wanted = setting.fromFirstOccurrenceOf("=", false, false).getDoubleValue();
        ASSERT_EQ(set.count(name), 1u) << run.summary();
        ASSERT_EQ(reloaded.count(name), 1u) << run.summary();
        std::printf("%s: %s as set %.3f, Ardour shows %.3f after reopening\n", nameOf(format),
                    name.toRawUTF8(), set.at(name), reloaded.at(name));
        EXPECT_NEAR(set.at(name), wanted, 1.0e-3) << name << " as set";
        if (format == Format::VST3)
        {
            EXPECT_NEAR(reloaded.at(name), wanted, 1.0e-3) << name << " after the session was reopened";
        }
    }

    const auto beforeExport = run.exported("before", length, Alignment::AsWritten);
    const auto setExport = run.exported("set", length, Alignment::AsWritten);
    const auto reopenedExport = run.exported("reloaded", length, Alignment::AsWritten);
    ASSERT_TRUE(beforeExport && setExport && reopenedExport);
    const auto& before = beforeExport->audio;
    const auto& afterSet = setExport->audio;
    const auto& reopened = reopenedExport->audio;

    // The make-up gain is applied, and still after the reopening. It applies to the track, not to the
    // kick, so the level is taken in the last 60 ms before each beat, where the short kick has died
    // away and the ducker has let go; the test signal is the same in every export.
    const auto trackDb = [](const AudioFile& audio)
    {
        double power = 0.0;
        for (int k = 1; k <= 4; ++k)
            power += std::pow(10.0, rmsDb(audio, k * 22500 - 2880, k * 22500) / 10.0);
        return 10.0 * std::log10(power / 4.0);
    };
    const double gain = trackDb(afterSet) - trackDb(before);
    const double gainReopened = trackDb(reopened) - trackDb(before);
    std::printf("%s: make-up as set %+.3f dB, after reopening %+.3f dB\n", nameOf(format), gain,
                gainReopened);
    EXPECT_NEAR(gain, 12.0, 0.5) << setExport->describe() << " against " << beforeExport->describe();

    // The same sound from the second beat on: the level of every 100 ms, kick, ducking and track
    // together, so that a lost kick setting shows where the kick sounds (20 Hz against the default
    // 37 Hz moves it by 12 dB). Levels, not samples: Ardour feeds the session's Lua test signal a
    // cycle late in some exports, which moves the noise against the plug-in's timeline (seen here);
    // a 100 ms level of the same noise stays within a few hundredths of a dB. The first beat depends
    // on what ran before the export (the ducker's state, which a reopened plug-in starts afresh).
    double largest = 0.0;
    int64_t where = 0;
    for (int64_t from = 22500; from + 4800 <= length; from += 4800)
    {
        const double difference =
            std::abs(rmsDb(afterSet, from, from + 4800) - rmsDb(reopened, from, from + 4800));
        if (difference > largest)
        {
            largest = difference;
            where = from;
        }
    }
    std::printf("%s: largest difference of a 100 ms level after reopening %.2f dB at sample %lld\n",
                nameOf(format), largest, static_cast<long long>(where));
    EXPECT_LT(largest, 1.5) << "the reopened session sounds different: " << reopenedExport->describe()
                            << " against " << setExport->describe() << ", " << largest
                            << " dB in the 100 ms from sample " << where;
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourState, ::testing::Values(Format::LV2, Format::VST3),
                         [](const auto& test) { return std::string(nameOf(test.param)); });

} // namespace

// ---------------------------------------------------------------------------------------------------
// Loops and locates, played in real time and heard by the onset log after the plug-in (a silent track
// and the default preset: a kick on every beat).

// What the onset log heard: each sound's start, and each cycle that did not continue the last one,
// by Ardour's transport sample and by the samples played since the transport began to roll.
struct Heard
{
    bool onset;
    int64_t sample;
    int64_t played;
};

// The log of each part of a run: a part begins at every "BRIMVALE LOOP" line (or the run's start).
std::vector<std::vector<Heard>> heardParts(const Run& run)
{
    std::vector<std::vector<Heard>> parts(1);
    for (const auto& line : juce::StringArray::fromLines(run.output))
    {
        const auto tokens = juce::StringArray::fromTokens(line.trim(), " ", "");
        if (tokens.size() == 4 && tokens[0] == "BRIMVALE" && tokens[1] == "LOOP" && !parts.back().empty())
            parts.emplace_back();
        if (tokens.size() == 4 && tokens[0] == "BRIMVALE" && (tokens[1] == "ONSET" || tokens[1] == "JUMP"))
            parts.back().push_back(
                {tokens[1] == "ONSET", tokens[2].getLargeIntValue(), tokens[3].getLargeIntValue()});
    }
    return parts;
}

std::string describe(const std::vector<Heard>& heard)
{
    std::string text;
    for (const auto& entry : heard)
        text += std::string(entry.onset ? "  onset" : "  jump ") + " at transport sample " +
                std::to_string(entry.sample) + ", played " + std::to_string(entry.played) + "\n";
    return text;
}

class ArdourPlaying : public ::testing::TestWithParam<Format>
{
};

constexpr double kPlayingBpm = 120.0;
constexpr int64_t kBeat = 24000; // samples of a beat at 120 BPM and 48 kHz

// Loops of whole beats: bars 2-3, bar 2, bars 2 to 3.5, each round three times and a beat. The plug-in's
// kicks then form one regular train in what it played, across every wrap: a flam shows as a short
// gap, a kick lost at the loop's start as a double one. (The first kick of a run comes as Ardour
// starts the transport, by the latency it compensates after the beat: it is not counted.)
TEST_P(ArdourPlaying, LoopsKeepOneKickOnEveryBeatAcrossTheirWraps)
{
    const auto format = GetParam();
    ArdourHome home;
    ASSERT_TRUE(home.isReady());
    struct Loop
    {
        const char* range;
        int beats;
    };
    const Loop loops[] = {{"4:12", 8}, {"4:8", 4}, {"4:10", 6}};
    juce::StringArray arguments{juce::String(kPlayingBpm)};
    for (const auto& loop : loops)
        arguments.add(juce::String(loop.range) + ":3");
    const auto run = home.run("loop", format, arguments);
    ASSERT_TRUE(run.succeeded()) << run.summary();

    const auto parts = heardParts(run);
    ASSERT_EQ(parts.size(), std::size(loops)) << run.summary();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto label = std::string(nameOf(format)) + ", loop " + loops[i].range;
        std::vector<int64_t> kicks;
        int wraps = 0;
        for (const auto& entry : parts[i])
        {
            if (entry.onset)
                kicks.push_back(entry.played);
            else if (entry.played > 0 && entry.sample == parts[i].front().sample)
                ++wraps;
        }
        EXPECT_GE(wraps, 3) << label << ": the loop did not come round three times\n" << describe(parts[i]);
        ASSERT_GE(kicks.size(), 3u * static_cast<size_t>(loops[i].beats)) << label << "\n"
                                                                          << describe(parts[i]);
        for (size_t k = 2; k < kicks.size(); ++k)
            EXPECT_NEAR(kicks[k] - kicks[k - 1], kBeat, 1)
                << label << ": kick " << k << " after the one before it\n"
                << describe(parts[i]);
    }
}

// Locates while rolling: forward and back by a bar, by half a beat and by 1 ms. Every kick lands on
// one phase of the beat on Ardour's transport (which leaves out the latency Ardour compensates, the
// same for every kick), and every beat the transport crossed after a landing has its kick.
TEST_P(ArdourPlaying, LocatesKeepTheKicksOnTheGrid)
{
    const auto format = GetParam();
    ArdourHome home;
    ASSERT_TRUE(home.isReady());
    const auto run = home.run("locate", format,
                              {juce::String(kPlayingBpm), "by=0:2.3", "by=4:1.2", "by=-4:1.2", "by=0.5:1.2",
                               "by=-0.5:1.2", "by=0.002:1.2", "by=-0.002:1.2"});
    ASSERT_TRUE(run.succeeded()) << run.summary();
    const auto heard = heardParts(run).front();
    const auto label = std::string(nameOf(format)) + ", locates";
    ASSERT_GE(heard.size(), 2u) << run.summary();

    // The phase of the beat that the kicks fall on, from the second kick (the first comes as the
    // transport starts).
    const auto phaseOf = [](int64_t sample) { return ((sample % kBeat) + kBeat) % kBeat; };
    std::vector<int64_t> kicks;
    for (const auto& entry : heard)
        if (entry.onset)
            kicks.push_back(entry.sample);
    ASSERT_GE(kicks.size(), 10u) << label << "\n" << describe(heard);
    const int64_t phase = phaseOf(kicks[1]);
    for (size_t k = 1; k < kicks.size(); ++k)
    {
        const int64_t off = phaseOf(kicks[k] - phase + kBeat / 2) - kBeat / 2;
        EXPECT_LE(std::abs(off), 1) << label << ": kick at transport sample " << kicks[k] << " is " << off
                                    << " samples off the phase of the others\n"
                                    << describe(heard);
    }

    // Each stretch between jumps: every beat of it, 2 ms clear of its ends, has a kick.
    int jumps = 0;
    for (size_t i = 0; i < heard.size(); ++i)
    {
        if (heard[i].onset)
            continue;
        ++jumps;
        const auto next = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(i) + 1, heard.end(),
                                       [](const Heard& entry) { return !entry.onset; });
        if (next == heard.end())
            continue;
        const int64_t from = heard[i].sample + 96;
        const int64_t to = heard[i].sample + (next->played - heard[i].played) - 96;
        for (int64_t beat = from + phaseOf(phase - from); beat < to; beat += kBeat)
            EXPECT_TRUE(std::any_of(kicks.begin(), kicks.end(),
                                    [beat](int64_t kick) { return std::abs(kick - beat) <= 1; }))
                << label << ": no kick at transport sample " << beat << "\n"
                << describe(heard);
    }
    EXPECT_GE(jumps, 7) << label << ": Ardour did not locate every time\n" << describe(heard);
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourPlaying, ::testing::Values(Format::LV2, Format::VST3),
                         [](const auto& test) { return std::string(nameOf(test.param)); });
