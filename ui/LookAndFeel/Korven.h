#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's palette and its two fonts. Every drawn element takes its colours from here, so
// a section, a control and the popup menus of one product always agree.
namespace Korven
{
inline const juce::Colour blue{0, 184, 248};
inline const juce::Colour orange{255, 166, 0};
inline const juce::Colour yellow{255, 204, 0};
inline const juce::Colour green{84, 189, 97};
inline const juce::Colour red{255, 103, 89};
inline const juce::Colour mauve{151, 123, 228};
inline const juce::Colour background{29, 29, 29};
inline const juce::Colour white{238, 226, 223};
inline const juce::Colour blackScreen{0, 0, 0};

// Oswald Light and Oswald Bold from the embedded font data (FontData). Each typeface is built
// once, on first use, by a thread-safe static; callers get a copy they may resize freely.
juce::Font getFontLight();
juce::Font getFontBold();
} // namespace Korven
