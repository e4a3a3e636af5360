#include "../support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// Components, fonts and images need JUCE's GUI initialised; nothing here opens a window, so no
// display is needed. The processors made here open the per-user settings file and the user presets
// folder, so the program runs in a temporary home folder.
int main(int argc, char** argv)
{
    TemporaryHome home("brimvale-ui-tests");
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
