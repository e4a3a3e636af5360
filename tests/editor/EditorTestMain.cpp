#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// Components, fonts and images need JUCE's GUI initialised; the editors are never put on a screen.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
