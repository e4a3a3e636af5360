#include "PresetFileName.h"

namespace
{
bool forbiddenInFileNames(juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || juce::CharPointer_ASCII("<>:\"/\\|?*").indexOf(c) >= 0;
}

// The characters an escape may stand for: the forbidden ones, '%' itself, and the letters and digits
// of the device names (only their first character is ever escaped, but any of them may be first).
bool escapable(juce::juce_wchar c)
{
    return forbiddenInFileNames(c) || c == '%' || juce::CharPointer_ASCII("CPANLcpanl").indexOf(c) >= 0;
}

int upperHexDigit(juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A') + 10;
    return -1;
}

// The character the escape at `i` stands for, or 0 where there is none: "%XX" (upper-case hex) of
// an escapable character.
juce::juce_wchar escapeAt(const juce::String& text, int i)
{
    if (i + 2 >= text.length() || text[i] != '%')
        return 0;
    const int high = upperHexDigit(text[i + 1]);
    const int low = upperHexDigit(text[i + 2]);
    if (high < 0 || low < 0)
        return 0;
    const auto c = static_cast<juce::juce_wchar>(high * 16 + low);
    return c != 0 && escapable(c) ? c : 0;
}

juce::String escaped(juce::juce_wchar c)
{
    return "%" + juce::String::toHexString(static_cast<int>(c)).toUpperCase().paddedLeft('0', 2);
}

// Windows refuses a file whose name up to its first dot (trailing spaces aside) is a device's.
bool isDeviceName(const juce::String& fileName)
{
    const auto stem = fileName.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    return stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}
} // namespace

juce::String PresetFileName::fromPresetName(const juce::String& presetName)
{
    juce::String fileName;
    fileName.preallocateBytes(presetName.getNumBytesAsUTF8() + 8);
    for (int i = 0; i < presetName.length(); ++i)
    {
        const juce::juce_wchar c = presetName[i];
        if (forbiddenInFileNames(c) || (c == '%' && escapeAt(presetName, i) != 0) ||
            (i == 0 && isDeviceName(presetName)))
            fileName << escaped(c);
        else
            fileName << juce::String::charToString(c);
    }
    return fileName;
}

juce::String PresetFileName::toPresetName(const juce::String& fileName)
{
    juce::String presetName;
    presetName.preallocateBytes(fileName.getNumBytesAsUTF8());
    for (int i = 0; i < fileName.length(); ++i)
    {
        if (const juce::juce_wchar c = escapeAt(fileName, i); c != 0)
        {
            presetName << juce::String::charToString(c);
            i += 2;
        }
        else
        {
            presetName << juce::String::charToString(fileName[i]);
        }
    }
    return presetName;
}
