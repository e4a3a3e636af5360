// The kick's fast arithmetic (the plug-in's own) held against its exact arithmetic, the one the stored
// reference renders are made with: every built-in preset through the whole processor at 64- and
// 512-sample blocks with notes, automation, a Trigger press and transport jumps. Every sample of
// every output must stay within -90 dBFS of the exact render, and every kick must start on the same
// sample. The worst difference of each case is printed.
#include "ScriptedRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using scriptedrender::kChannels;

constexpr double kTolerance = 3.2e-5; // -90 dBFS

using Outputs = std::vector<std::vector<float>>;

Outputs renderWith(AnalogKick::Arithmetic arithmetic, const juce::String& preset, int blockSize)
{
    const scriptedrender::KickArithmeticScope scope(arithmetic);
    Outputs outputs(kChannels);
    scriptedrender::render(preset, blockSize,
                           [&](const juce::AudioBuffer<float>& buffer, int64_t, int n)
                           {
                               for (int c = 0; c < kChannels; ++c)
                               {
                                   const float* channel = buffer.getReadPointer(c);
                                   outputs[static_cast<std::size_t>(c)].insert(
                                       outputs[static_cast<std::size_t>(c)].end(), channel, channel + n);
                               }
                           });
    return outputs;
}

// Samples where the kick alone (Output 2) leaves silence.
std::vector<std::size_t> kickStarts(const std::vector<float>& kick)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < kick.size(); ++i)
    {
        if (kick[i] != 0.0f && (i == 0 || kick[i - 1] == 0.0f))
            starts.push_back(i);
    }
    return starts;
}
} // namespace

TEST(KickArithmetic, FastStaysWithinMinus90DecibelsOfExactOnEveryPreset)
{
    const auto presets = scriptedrender::builtInPresets();
    ASSERT_FALSE(presets.empty());
    double worstOverall = 0.0;
    for (const auto& preset : presets)
    {
        for (const int blockSize : {64, 512})
        {
            const auto name = preset.toStdString() + " at " + std::to_string(blockSize);
            const auto exact = renderWith(AnalogKick::Arithmetic::Exact, preset, blockSize);
            const auto fast = renderWith(AnalogKick::Arithmetic::Fast, preset, blockSize);

            double worst = 0.0;
            std::size_t worstAt = 0;
            int worstChannel = 0;
            for (int c = 0; c < kChannels; ++c)
            {
                const auto& e = exact[static_cast<std::size_t>(c)];
                const auto& f = fast[static_cast<std::size_t>(c)];
                ASSERT_EQ(e.size(), f.size()) << name;
                for (std::size_t i = 0; i < e.size(); ++i)
                {
                    // A NaN on either side counts as the worst difference.
                    const double difference =
                        std::fabs(static_cast<double>(f[i]) - static_cast<double>(e[i]));
                    if (!(difference <= worst))
                    {
                        worst = std::isnan(difference) ? INFINITY : difference;
                        worstAt = i;
                        worstChannel = c;
                    }
                }
            }
            std::printf("[ kick math ] %-24s worst difference %.3g (%.1f dBFS) at sample %zu of output %d\n",
                        name.c_str(), worst, 20.0 * std::log10(std::max(worst, 1e-12)), worstAt,
                        worstChannel);
            EXPECT_LE(worst, kTolerance) << name << ", output " << worstChannel << ", sample " << worstAt;
            worstOverall = std::max(worstOverall, worst);

            // Output 2 carries the kick alone: its starts out of silence must agree sample for sample.
            const auto starts = kickStarts(exact[2]);
            EXPECT_FALSE(starts.empty()) << name;
            EXPECT_EQ(kickStarts(fast[2]), starts) << name;
        }
    }
    // Bits equal everywhere would mean the switch chose the same arithmetic twice.
    EXPECT_GT(worstOverall, 0.0) << "the fast and exact renders are identical";
    std::printf("[ kick math ] worst of all cases %.3g (%.1f dBFS)\n", worstOverall,
                20.0 * std::log10(std::max(worstOverall, 1e-12)));
}
