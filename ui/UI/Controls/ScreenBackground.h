#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Graph views draw on a dark rounded "screen": the bounds inset by one line width, corners
// rounded by two. Paints it and returns the inset area the view draws its content in; when that
// area is empty nothing is painted and the caller has nothing to draw.
juce::Rectangle<float> paintScreenBackground(juce::Graphics& g, juce::Rectangle<float> bounds,
                                             float lineWidth);
