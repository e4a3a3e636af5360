// Every built-in preset rendered at 64- and 512-sample blocks, with MIDI notes, automation, a
// pressed Trigger and transport jumps, compared with renders stored before the processor's and
// the engine's audio path were made faster: those changes must not change a single output bit.
//
// Each case is stored as a 64-bit hash of the exact bits of all four outputs (main and Output 2),
// and, per output channel, its peak and mean absolute value. The optimised GCC build must match the
// hash. Other builds (sanitizers at another optimisation level, another compiler) may round a
// library call or a vector tail differently without a fault; they compare the peaks and means
// within 1e-6 of full scale instead, and say so. The kick runs its exact arithmetic here; its fast
// arithmetic, the plug-in's own, is held against the exact one in KickArithmeticTests.cpp.
//
// To store new references after an intended change of the sound:
//   BRIMVALE_WRITE_REFERENCE_RENDERS=/path/to/ReferenceRenders.txt
//       brimvale_plugin_tests --gtest_filter='ReferenceRenders.*'
#include "ScriptedRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef BRIMVALE_REFERENCE_EXACT
#define BRIMVALE_REFERENCE_EXACT 0
#endif

namespace
{
using scriptedrender::kChannels;
using scriptedrender::kRenderLength;
constexpr double kTolerance = 1.0e-6;

struct Fingerprint
{
    uint64_t hash = 0;
    std::array<double, kChannels> peak{};
    std::array<double, kChannels> meanAbs{};
};

// One case: the scripted render, fingerprinted.
Fingerprint render(const juce::String& presetName, int blockSize)
{
    Fingerprint result;
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    std::array<double, kChannels> sumAbs{};
    scriptedrender::render(presetName, blockSize,
                           [&](const juce::AudioBuffer<float>& buffer, int64_t, int n)
                           {
                               for (int c = 0; c < kChannels; ++c)
                               {
                                   const float* channel = buffer.getReadPointer(c);
                                   for (int i = 0; i < n; ++i)
                                   {
                                       uint32_t bits = 0;
                                       std::memcpy(&bits, &channel[i], sizeof bits);
                                       for (int byte = 0; byte < 4; ++byte)
                                       {
                                           hash ^= (bits >> (8 * byte)) & 0xffu;
                                           hash *= 1099511628211ull;
                                       }
                                       const double magnitude = std::fabs(static_cast<double>(channel[i]));
                                       result.peak[static_cast<std::size_t>(c)] =
                                           std::max(result.peak[static_cast<std::size_t>(c)], magnitude);
                                       sumAbs[static_cast<std::size_t>(c)] += magnitude;
                                   }
                               }
                           });
    result.hash = hash;
    for (std::size_t c = 0; c < kChannels; ++c)
        result.meanAbs[c] = sumAbs[c] / kRenderLength;
    return result;
}

std::string caseKey(const juce::String& preset, int blockSize)
{
    return preset.toStdString() + "\t" + std::to_string(blockSize);
}

// The stored table: "preset<TAB>block<TAB>hash<TAB>peak x4<TAB>mean x4".
std::map<std::string, Fingerprint> readReferences(const std::string& path)
{
    std::map<std::string, Fingerprint> table;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string preset, block, hash;
        std::getline(fields, preset, '\t');
        std::getline(fields, block, '\t');
        std::getline(fields, hash, '\t');
        Fingerprint print;
        print.hash = std::stoull(hash, nullptr, 16);
        for (auto& value : print.peak)
            fields >> value;
        for (auto& value : print.meanAbs)
            fields >> value;
        table[preset + "\t" + block] = print;
    }
    return table;
}

std::string formatLine(const std::string& key, const Fingerprint& print)
{
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(print.hash));
    std::string line = key + "\t" + hash + "\t";
    char number[40];
    for (const auto value : print.peak)
    {
        std::snprintf(number, sizeof number, "%.12g ", value);
        line += number;
    }
    for (const auto value : print.meanAbs)
    {
        std::snprintf(number, sizeof number, "%.12g ", value);
        line += number;
    }
    line.pop_back();
    return line;
}

} // namespace

TEST(ReferenceRenders, EveryPresetAtSmallAndLargeBlocksSoundsAsBefore)
{
    const auto references = readReferences(BRIMVALE_REFERENCE_RENDERS);
    const char* writePath = std::getenv("BRIMVALE_WRITE_REFERENCE_RENDERS");

    // The stored renders are those of the kick's exact arithmetic.
    const scriptedrender::KickArithmeticScope exact(AnalogKick::Arithmetic::Exact);

    const auto presetNames = scriptedrender::builtInPresets();
    ASSERT_EQ(presetNames.size(), 31u); // DEFAULT and the factory presets

    std::vector<std::string> written;
    int inexact = 0;
    for (const auto& preset : presetNames)
    {
        for (const int blockSize : {64, 512})
        {
            const auto key = caseKey(preset, blockSize);
            const auto print = render(preset, blockSize);
            written.push_back(formatLine(key, print));
            // A render that is silent everywhere would make every comparison below trivial.
            EXPECT_GT(print.peak[0], 0.01) << key;

            const auto stored = references.find(key);
            if (stored == references.end())
            {
                ADD_FAILURE() << "no reference for " << key;
                continue;
            }
            if (stored->second.hash == print.hash)
                continue;
            EXPECT_FALSE(BRIMVALE_REFERENCE_EXACT) << key << ": output bits differ from the reference";
            ++inexact;
            for (std::size_t c = 0; c < kChannels; ++c)
            {
                EXPECT_NEAR(print.peak[c], stored->second.peak[c], kTolerance) << key << " channel " << c;
                EXPECT_NEAR(print.meanAbs[c], stored->second.meanAbs[c], kTolerance)
                    << key << " channel " << c;
            }
        }
    }
    if (inexact > 0)
        std::printf("[ reference ] %d of %zu cases not bit-exact in this build; compared within %g\n",
                    inexact, written.size(), kTolerance);

    if (writePath != nullptr)
    {
        std::ofstream out(writePath);
        out << "# preset\tblock size\tFNV-1a 64 of the output bits\tpeak of main L, R, Output 2 L, R"
               "\tmean absolute value of the same\n";
        for (const auto& line : written)
            out << line << "\n";
        std::printf("[ reference ] wrote %zu cases to %s\n", written.size(), writePath);
    }
}
