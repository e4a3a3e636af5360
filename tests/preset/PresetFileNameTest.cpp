#include "Preset/PresetFileName.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Characters no Windows file name may hold, and the device names it refuses before any extension.
bool legalOnWindows(const juce::String& fileName)
{
    for (auto it = fileName.getCharPointer(); !it.isEmpty(); ++it)
    {
        if (*it < 0x20 || juce::String("<>:\"/\\|?*").containsChar(*it))
            return false;
    }
    const auto stem = fileName.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    const juce::StringArray devices{"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                    "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return !devices.contains(stem);
}
} // namespace

// Names and the file names they are saved as; each file name reads back as its name.
TEST(PresetFileName, EscapesWhatSomeSystemsForbidAndKeepsTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Is That Too Much?", "Is That Too Much%3F"},
        {"A:B*C", "A%3AB%2AC"},
        {"<in> \"quoted\" | piped", "%3Cin%3E %22quoted%22 %7C piped"},
        {"Kick.v2", "Kick.v2"},
        {"~kick", "~kick"},
        {"Kick. ", "Kick. "}, // the extension follows: Windows keeps the dot and the space
        {"100% wet", "100% wet"},
        {"%", "%"},
        {"50%3F", "50%253F"}, // a '%' that would read as an escape is escaped itself
        {"%25", "%2525"},
        {"%3f", "%3f"}, // escapes are upper-case hex only
        {"%42", "%42"}, // 'B' is never escaped, so this reads as typed
        {"CON", "%43ON"},
        {"con.v2", "%63on.v2"},
        {"Nul  ", "%4Eul  "},
        {"COM1", "%43OM1"},
        {"lpt9.x", "%6Cpt9.x"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {"A CON", "A CON"},
        {"Grüße ✓", "Grüße ✓"},
    };
    for (const auto& [name, fileName] : cases)
    {
        const auto nameText = juce::String::fromUTF8(name);
        const auto fileText = juce::String::fromUTF8(fileName);
        EXPECT_EQ(PresetFileName::fromPresetName(nameText), fileText) << name;
        EXPECT_EQ(PresetFileName::toPresetName(fileText), nameText) << fileName;
        EXPECT_TRUE(legalOnWindows(fileText)) << fileName;
    }
}

// Every short name over the characters that meet in escapes is saved under a name Windows accepts
// and reads back as itself, so no two names share a file.
TEST(PresetFileName, EveryNameRoundTripsThroughALegalFileName)
{
    const juce::String alphabet = "%253FCOMN?:1. a";
    std::set<juce::String> fileNames;
    int names = 0;
    for (int length = 1; length <= 4; ++length)
    {
        std::vector<int> digits(static_cast<size_t>(length), 0);
        while (true)
        {
            juce::String name;
            for (const int d : digits)
                name << juce::String::charToString(alphabet[d]);
            const auto fileName = PresetFileName::fromPresetName(name);
            ASSERT_EQ(PresetFileName::toPresetName(fileName), name) << fileName;
            ASSERT_TRUE(legalOnWindows(fileName)) << name;
            fileNames.insert(fileName);
            ++names;
            size_t i = 0;
            while (i < digits.size() && ++digits[i] == alphabet.length())
                digits[i++] = 0;
            if (i == digits.size())
                break;
        }
    }
    EXPECT_EQ(fileNames.size(), static_cast<size_t>(names));
}
