#pragma once

#include <juce_graphics/juce_graphics.h>

// The browser's layouts compute their parts' bounds in float fractions of their size; each figure
// is cut towards zero (not rounded), the same way in every part of the browser.
inline juce::Rectangle<int> truncated(float x, float y, float w, float h)
{
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}
