#pragma once

#include <juce_core/juce_core.h>

// How a preset's name and the name of its file (without the extension) turn into each other. Names
// may hold characters that some systems forbid in file names (Windows: < > : " / \ | ? * and control
// characters; the device names CON, PRN, AUX, NUL, COM1-9 and LPT1-9, whatever follows their first
// dot): those are written as %XX, the character's code in upper-case hex, so that a preset saved on
// one system can be copied to, and loads with the same name on, every other. Everything else stays
// as typed, '%' included, so that the files saved before names were written this way keep their
// names; a '%' is escaped itself only where it would otherwise read as an escape.
class PresetFileName
{
public:
    // The file name (without the extension) a preset of this name is saved as.
    static juce::String fromPresetName(const juce::String& presetName);
    // The preset name a file name (without the extension) stands for.
    static juce::String toPresetName(const juce::String& fileName);
};
