// Compares two renders of the same job made by two builds of the plug-in (say, Linux and Windows):
// the main outputs must agree on every sample within a bound, and the kick outputs must start every
// kick on the same sample.
//
//   brimvale_render_compare <main a.wav> <main b.wav> <kick a.wav> <kick b.wav> [bound in dBFS]
//
// Prints the largest difference and the kick onsets; exits 0 when they match, 1 when they do not and
// 2 when a file cannot be read.
#include "AudioFile.h"
#include "Onsets.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

namespace
{
// A kick starts where the kick output rises above this after at least 10 ms below it: the default
// kick is exactly silent again well before the next beat.
constexpr float kThreshold = 1.0e-6f;
constexpr int kSilence = 480;

std::optional<AudioFile> readOrSay(const char* path)
{
    auto audio = AudioFile::read(juce::File(juce::String::fromUTF8(path)));
    if (!audio || audio->channels.empty())
        std::cerr << "cannot read " << path << " as audio\n";
    return audio;
}

std::vector<int> kickOnsets(const AudioFile& kick)
{
    std::vector<float> level(kick.length(), 0.0f);
    for (const auto& channel : kick.channels)
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = std::max(level[i], std::abs(channel[i]));
    return onsets(level, kThreshold, kSilence);
}

std::string list(const std::vector<int>& values)
{
    std::string text;
    for (const int v : values)
    {
        if (!text.empty())
            text += ' ';
        text += std::to_string(v);
    }
    return text;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5 && argc != 6)
    {
        std::cerr << "usage: brimvale_render_compare <main a> <main b> <kick a> <kick b> [bound dBFS]\n";
        return 2;
    }
    const double boundDb = argc == 6 ? std::stod(argv[5]) : -90.0;
    const auto mainA = readOrSay(argv[1]), mainB = readOrSay(argv[2]);
    const auto kickA = readOrSay(argv[3]), kickB = readOrSay(argv[4]);
    if (!mainA || !mainB || !kickA || !kickB || mainA->channels.empty() || mainB->channels.empty() ||
        kickA->channels.empty() || kickB->channels.empty())
        return 2;

    bool same = true;
    if (mainA->channels.size() != mainB->channels.size() || mainA->length() != mainB->length() ||
        mainA->sampleRate != mainB->sampleRate)
    {
        std::cout << "the main outputs differ in shape: " << mainA->channels.size() << " x "
                  << mainA->length() << " at " << mainA->sampleRate << " Hz against "
                  << mainB->channels.size() << " x " << mainB->length() << " at " << mainB->sampleRate
                  << " Hz\n";
        return 1;
    }
    double worst = 0.0, loudest = 0.0;
    size_t worstAt = 0;
    for (size_t c = 0; c < mainA->channels.size(); ++c)
        for (size_t i = 0; i < mainA->length(); ++i)
        {
            const double a = mainA->channels[c][i], b = mainB->channels[c][i];
            loudest = std::max(loudest, std::abs(a));
            if (std::abs(a - b) > worst)
            {
                worst = std::abs(a - b);
                worstAt = i;
            }
        }
    const double worstDb = worst > 0.0 ? 20.0 * std::log10(worst) : -std::numeric_limits<double>::infinity();
    std::cout << "main outputs: " << mainA->length() << " samples, peak " << loudest
              << ", largest difference " << worst << " (" << worstDb << " dBFS) at sample " << worstAt
              << ", bound " << boundDb << " dBFS\n";
    if (loudest < 0.01)
    {
        std::cout << "the main output is silent\n";
        same = false;
    }
    if (worstDb >= boundDb)
        same = false;

    const auto onsetsA = kickOnsets(*kickA), onsetsB = kickOnsets(*kickB);
    std::cout << "kick onsets (" << onsetsA.size() << "): " << list(onsetsA) << "\n";
    if (onsetsA != onsetsB)
    {
        std::cout << "the other's kick onsets (" << onsetsB.size() << "): " << list(onsetsB) << "\n";
        same = false;
    }
    if (onsetsA.empty())
    {
        std::cout << "no kick in the render\n";
        same = false;
    }
    std::cout << (same ? "the renders match\n" : "the renders DIFFER\n");
    return same ? 0 : 1;
}
