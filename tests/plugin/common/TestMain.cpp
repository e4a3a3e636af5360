#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// JUCE needs its message manager for parameter trees, plug-in loading and timers; it needs no
// display for any of that.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
