// The CLAP host's main: the plug-ins it creates open the per-user settings file and the user
// presets folder, which live in a throw-away home folder here, never in a real user's.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TemporaryHome home("brimvale-clap-tests");
    if (!home.isReady())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
