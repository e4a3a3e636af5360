// Runs the preset tests in a throw-away home folder: the user presets folder (documents) and the
// settings file (~/.config) then live in a temporary folder, never in a real user's.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string home = "/tmp/brimvale-preset-tests-XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
    {
        home = std::string(tmp) + "/brimvale-preset-tests-XXXXXX";
    }
    if (mkdtemp(home.data()) == nullptr)
    {
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");

    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File(home).deleteRecursively();
    return result;
}
