#include "../support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// Components, fonts and images need JUCE's GUI initialised; the editors are never put on a screen.
// The processors save presets and favourites, so the program runs in a temporary home folder, also
// when started by hand rather than through ctest.
int main(int argc, char** argv)
{
    TemporaryHome home("brimvale-editor-tests");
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
