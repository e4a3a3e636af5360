#include "../../support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// JUCE needs its message manager for parameter trees, plug-in loading and timers; it needs no
// display for any of that. Every processor opens the per-user settings file and the user presets
// folder, so the program runs in a temporary home folder.
int main(int argc, char** argv)
{
    TemporaryHome home("brimvale-plugin-tests");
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
