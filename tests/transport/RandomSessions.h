#pragma once

// Draws a random session and host from a seed: the same seed gives the same session on every run.

#include "SimulatedHost.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace randomsessions
{

// Set by the program's main from --sessions and --seed.
inline uint64_t& sessionCountSetting()
{
    static uint64_t count = 2000;
    return count;
}
inline uint64_t& firstSeedSetting()
{
    static uint64_t seed = 1;
    return seed;
}
inline bool& allHostsSetting()
{
    static bool all = false;
    return all;
}
// Whether a failing session lists every step and kick as well.
inline bool& traceSetting()
{
    static bool trace = false;
    return trace;
}
// One kind of host alone, by the start of its name ("rounding", "sparse (", ...); empty: none chosen.
inline std::string& hostSetting()
{
    static std::string name;
    return name;
}
inline uint64_t sessionCount()
{
    return sessionCountSetting();
}
inline uint64_t firstSeed()
{
    return firstSeedSetting();
}

// The kinds of host whose every session the tracker is held to. The others are still drawn with
// --all-hosts, to see how far they are from it.
inline std::vector<simulated::HostKind> hostKinds()
{
    using simulated::HostKind;
    const std::vector<HostKind> all{HostKind::Exact,
                                    HostKind::Rounding,
                                    HostKind::Sparse,
                                    HostKind::SparseInQuarters,
                                    HostKind::BarBeatEveryBlock,
                                    HostKind::ManyReports,
                                    HostKind::SampleCount};
    if (!hostSetting().empty())
    {
        std::vector<HostKind> chosen;
        for (const auto kind : all)
            if (std::string(simulated::nameOf(kind)).starts_with(hostSetting()))
                chosen.push_back(kind);
        return chosen.empty() ? all : chosen;
    }
    if (allHostsSetting())
        return all;
    return {HostKind::Exact, HostKind::SampleCount};
}

struct Generated
{
    simulated::Session session;
    simulated::Host host;
};

class Draw
{
public:
    explicit Draw(uint64_t seed) : engine(seed) {}

    // A whole number from `low` to `high`, both included.
    int64_t whole(int64_t low, int64_t high)
    {
        return low + static_cast<int64_t>(engine() % static_cast<uint64_t>(high - low + 1));
    }
    double real(double low, double high)
    {
        return low + (high - low) * static_cast<double>(engine() >> 11) * 0x1.0p-53;
    }
    bool chance(double probability) { return real(0.0, 1.0) < probability; }
    template <typename T> const T& pick(const std::vector<T>& values)
    {
        return values[static_cast<size_t>(whole(0, static_cast<int64_t>(values.size()) - 1))];
    }

private:
    std::mt19937_64 engine;
};

inline Generated generate(uint64_t seed, const std::vector<simulated::HostKind>& kinds)
{
    using namespace simulated;
    Draw draw(seed);

    Host host;
    host.kind = draw.pick(kinds);
    host.ticksPerQuarter = draw.pick<double>({480.0, 960.0, 1920.0, 3840.0, 7680.0, 15360.0});
    const double sampleRate = draw.pick<double>({44100.0, 48000.0, 88200.0, 96000.0, 192000.0});

    // Tempo: steps and ramps, up or down, at whole quarter notes (where hosts put tempo markers).
    const bool oneTempo = host.kind == HostKind::SampleCount;
    std::vector<TempoSection> tempi;
    double quarter = 0.0;
    double bpm = std::round(draw.real(60.0, 200.0) * 10.0) / 10.0;
    const auto sections = oneTempo ? 1 : draw.whole(1, 4);
    for (int64_t i = 0; i < sections; ++i)
    {
        const double next = std::round(draw.real(50.0, 220.0) * 10.0) / 10.0;
        const bool ramp = i + 1 < sections && draw.chance(0.35);
        tempi.push_back({quarter, bpm, ramp ? next : bpm});
        quarter += static_cast<double>(draw.whole(2, 16));
        bpm = next;
    }

    // Meters, changing at bar lines.
    const std::vector<std::pair<int, int>> meterChoices{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4},
                                                        {7, 4}, {5, 8}, {6, 8}, {7, 8}, {12, 8}};
    std::vector<MeterSection> meters;
    int64_t bar = 0;
    const auto meterCount = draw.chance(0.5) ? 1 : draw.whole(2, 3);
    for (int64_t i = 0; i < meterCount; ++i)
    {
        const auto [numerator, denominator] = draw.pick(meterChoices);
        meters.push_back({bar, numerator, denominator});
        bar += draw.whole(1, 4);
    }
    TempoMap map(tempi, meters, sampleRate);

    // Blocks: a fixed size, or sizes that change with every call.
    if (draw.chance(0.6))
        host.blockSizes = {static_cast<uint64_t>(draw.pick<int64_t>(
            {1, 7, 16, 32, 64, 100, 128, 256, 441, 480, 512, 1000, 1024, 2048, 4096, 8192}))};
    else
    {
        host.blockSizes.clear();
        const auto largest = draw.pick<int64_t>({64, 1024, 4096});
        for (int i = 0; i < 37; ++i)
            host.blockSizes.push_back(static_cast<uint64_t>(draw.whole(1, largest)));
    }
    const uint64_t smallest = *std::min_element(host.blockSizes.begin(), host.blockSizes.end());

    // Where it starts: on a step of the grid (a count-in before the session's start too), at a bar
    // line, or anywhere.
    const double grid = 0.25;
    double start = static_cast<double>(draw.whole(-16, 96)) * grid;
    if (draw.chance(0.15))
        start = map.barLine(draw.whole(0, 6));
    else if (draw.chance(0.15))
        start = draw.real(0.0, 24.0);
    double play = draw.real(12.0, 32.0);
    // Blocks of a few samples take long: their sessions are shorter.
    const double longest = smallest < 16 ? 0.6 : 4.0; // seconds
    while (play > 4.0 && map.sampleAt(start + play) - map.sampleAt(start) > longest * sampleRate)
        play *= 0.8;

    std::vector<Action> actions;
    const bool freezes = host.kind == HostKind::Exact || host.kind == HostKind::Rounding;
    const auto actionCount = draw.whole(0, 3);
    for (int64_t i = 0; i < actionCount; ++i)
    {
        Action action{draw.real(0.5, play / 3.0), Action::EndCycle};
        switch (draw.whole(0, 7))
        {
        case 0:
            action.kind = Action::Locate;
            action.quarter = draw.chance(0.5) ? map.barLine(draw.whole(0, 8))
                                              : static_cast<double>(draw.whole(0, 96)) * grid;
            break;
        case 1:
            action.kind = Action::LocateBy;
            action.quarter =
                draw.chance(0.7) ? static_cast<double>(draw.whole(-16, 16)) * grid : draw.real(-4.0, 4.0);
            break;
        case 2:
            action.kind = Action::LocateBySamples;
            action.samples = std::round(draw.real(-0.05, 0.05) * sampleRate);
            break;
        case 3:
            action.kind = Action::Stop;
            action.samples = std::round(draw.real(0.01, 0.3) * sampleRate);
            break;
        case 4:
            action.kind = Action::Bypass;
            action.samples = std::round(draw.real(0.01, 0.3) * sampleRate);
            break;
        case 5:
            if (freezes)
            {
                action.kind = Action::Freeze;
                action.samples = std::round(draw.real(0.01, 0.2) * sampleRate);
            }
            break;
        default:
            break;
        }
        actions.push_back(action);
    }

    double loopStart = 0.0;
    double loopEnd = 0.0;
    if (draw.chance(0.2))
    {
        loopStart = map.barLine(draw.whole(0, 4));
        loopEnd = loopStart + static_cast<double>(draw.whole(8, 48)) * grid;
        start = loopStart - static_cast<double>(draw.whole(0, 8)) * grid;
    }

    // A host that gives only its sample count has none before the session's start: it plays and
    // jumps there only.
    if (host.kind == HostKind::SampleCount)
    {
        start = std::max(start, 0.0);
        for (auto& action : actions)
        {
            action.quarter = std::abs(action.quarter);
            action.samples = std::abs(action.samples);
        }
    }

    // Drawn last, so that every other draw of a seed stays as it was before CLAP's beats were drawn.
    host.clapBeats = host.kind == HostKind::Rounding && draw.chance(0.3);

    Session session{"random session", map, start, play, actions, loopStart, loopEnd};
    return {std::move(session), host};
}

} // namespace randomsessions
