// The main of every test program that needs JUCE: its message manager (parameter trees, timers,
// plug-in loading, components and fonts; none of it needs a display) and a throw-away home folder.
// The processors made in these programs open the per-user settings file and the user presets
// folder, which then live in a temporary folder, never in a real user's, also when a program is
// started by hand rather than through ctest.
//
// Each program names its temporary folder with BRIMVALE_TEST_HOME_PREFIX.

#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#ifndef BRIMVALE_TEST_HOME_PREFIX
#error "Define BRIMVALE_TEST_HOME_PREFIX, the name of the program's temporary home folder."
#endif

int main(int argc, char** argv)
{
    TemporaryHome home(BRIMVALE_TEST_HOME_PREFIX);
    if (!home.isReady())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
