// The transport test program's main: gtest's own flags, and two of its own for the random sessions,
// to play as many as time allows by hand:
//
//     brimvale_transport_tests --sessions 100000 --seed 1 --gtest_filter='*RandomSessions*'
//
// --all-hosts draws every kind of host, not only those the tracker is held to yet; --host NAME one
// kind alone, by the start of its name ("rounding", "sparse (", "bar and beat", ...); --trace lists
// every step and kick of a failing session.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        if (flag == "--all-hosts")
            randomsessions::allHostsSetting() = true;
        else if (flag == "--trace")
            randomsessions::traceSetting() = true;
        else if (i + 1 == argc)
            break;
        else if (flag == "--sessions")
            randomsessions::sessionCountSetting() = std::strtoull(argv[++i], nullptr, 10);
        else if (flag == "--host")
            randomsessions::hostSetting() = argv[++i];
        else if (flag == "--seed")
            randomsessions::firstSeedSetting() = std::strtoull(argv[++i], nullptr, 10);
    }
    return RUN_ALL_TESTS();
}
